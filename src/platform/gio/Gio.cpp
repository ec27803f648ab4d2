#include "platform/gio/Gio.h"

#include "platform/SystemLibrary.h"

const Gio *Gio::library()
{
    static constexpr char so[] = "libgio-2.0.so.0";
    static const Gio calls{OMBREL_SYSTEM_FUNCTION(so, g_free),
                           OMBREL_SYSTEM_FUNCTION(so, g_error_free),
                           OMBREL_SYSTEM_FUNCTION(so, g_object_unref),
                           OMBREL_SYSTEM_FUNCTION(so, g_desktop_app_info_new),
                           OMBREL_SYSTEM_FUNCTION(so, g_app_info_launch),
                           OMBREL_SYSTEM_FUNCTION(so, g_app_info_get_default_for_uri_scheme),
                           OMBREL_SYSTEM_FUNCTION(so, g_app_info_get_id),
                           OMBREL_SYSTEM_FUNCTION(so, g_settings_schema_source_get_default),
                           OMBREL_SYSTEM_FUNCTION(so, g_settings_schema_source_new_from_directory),
                           OMBREL_SYSTEM_FUNCTION(so, g_settings_schema_source_ref),
                           OMBREL_SYSTEM_FUNCTION(so, g_settings_schema_source_unref),
                           OMBREL_SYSTEM_FUNCTION(so, g_settings_schema_source_lookup),
                           OMBREL_SYSTEM_FUNCTION(so, g_settings_schema_has_key),
                           OMBREL_SYSTEM_FUNCTION(so, g_settings_schema_unref),
                           OMBREL_SYSTEM_FUNCTION(so, g_keyfile_settings_backend_new),
                           OMBREL_SYSTEM_FUNCTION(so, g_settings_new_full),
                           OMBREL_SYSTEM_FUNCTION(so, g_settings_get_string),
                           OMBREL_SYSTEM_FUNCTION(so, g_settings_set_string),
                           OMBREL_SYSTEM_FUNCTION(so, g_settings_get_boolean),
                           OMBREL_SYSTEM_FUNCTION(so, g_settings_set_boolean),
                           OMBREL_SYSTEM_FUNCTION(so, g_settings_is_writable),
                           OMBREL_SYSTEM_FUNCTION(so, g_settings_sync)};
    static const bool complete = calls.free && calls.errorFree && calls.objectUnref && calls.desktopAppInfoNew
                                 && calls.appInfoLaunch && calls.appInfoDefaultForUriScheme && calls.appInfoId
                                 && calls.schemaSourceDefault && calls.schemaSourceFromDirectory
                                 && calls.schemaSourceRef && calls.schemaSourceUnref && calls.schemaSourceLookup
                                 && calls.schemaHasKey && calls.schemaUnref && calls.keyfileBackendNew
                                 && calls.settingsNewFull && calls.settingsGetString && calls.settingsSetString
                                 && calls.settingsGetBoolean && calls.settingsSetBoolean && calls.settingsIsWritable
                                 && calls.settingsSync;
    return complete ? &calls : nullptr;
}
