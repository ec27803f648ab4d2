#pragma once

// GIO's headers use "signals" as a field name, which Qt's keyword macro would break.
#undef signals
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>
#define signals Q_SIGNALS

// GIO, opened at the first app started by its desktop id or the first desktop setting read, not
// with the app. The functions of GLib and GObject it needs come through it too. Null when the
// library or one of its functions is missing.
struct Gio final
{
    decltype(&g_free) free;
    decltype(&g_error_free) errorFree;
    decltype(&g_object_unref) objectUnref;

    decltype(&g_desktop_app_info_new) desktopAppInfoNew;
    decltype(&g_app_info_launch) appInfoLaunch;
    decltype(&g_app_info_get_default_for_uri_scheme) appInfoDefaultForUriScheme;
    decltype(&g_app_info_get_id) appInfoId;

    decltype(&g_settings_schema_source_get_default) schemaSourceDefault;
    decltype(&g_settings_schema_source_new_from_directory) schemaSourceFromDirectory;
    decltype(&g_settings_schema_source_ref) schemaSourceRef;
    decltype(&g_settings_schema_source_unref) schemaSourceUnref;
    decltype(&g_settings_schema_source_lookup) schemaSourceLookup;
    decltype(&g_settings_schema_has_key) schemaHasKey;
    decltype(&g_settings_schema_unref) schemaUnref;
    decltype(&g_keyfile_settings_backend_new) keyfileBackendNew;
    decltype(&g_settings_new_full) settingsNewFull;
    decltype(&g_settings_get_string) settingsGetString;
    decltype(&g_settings_set_string) settingsSetString;
    decltype(&g_settings_get_boolean) settingsGetBoolean;
    decltype(&g_settings_set_boolean) settingsSetBoolean;
    decltype(&g_settings_is_writable) settingsIsWritable;
    decltype(&g_settings_sync) settingsSync;

    static const Gio *library();
};
