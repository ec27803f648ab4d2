#include "platform/DesktopSettings.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

// GIO's headers use "signals" as a field name, which Qt's keyword macro would break.
#undef signals
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>
#define signals Q_SIGNALS

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");
constexpr uint kPrefersDark = 1;

struct Key
{
    const char *schema;
    const char *key;
};

const Key kInterfaceScheme{"org.gnome.desktop.interface", "color-scheme"};
const Key kHiddenFiles[] = {{"org.gtk.Settings.FileChooser", "show-hidden"},
                            {"org.gtk.gtk4.Settings.FileChooser", "show-hidden"}};
// The file managers that draw desktop icons and follow a key for it. GNOME's old
// "org.gnome.desktop.background" key is still installed but nothing reads it any more.
const Key kDesktopIcons[] = {{"org.nemo.desktop", "show-desktop-icons"},
                             {"org.mate.background", "show-desktop-icons"}};

// The portal wraps the value in a variant of its own in older versions.
QVariant unwrap(QVariant value)
{
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

class SystemDesktopSettings final : public DesktopSettings
{
    Q_OBJECT

public:
    SystemDesktopSettings(const QDBusConnection &bus, const QString &schemaDir, const QString &keyfile)
        : m_bus(bus)
    {
        GSettingsSchemaSource *base = g_settings_schema_source_get_default();
        if (!schemaDir.isEmpty()) {
            m_source = g_settings_schema_source_new_from_directory(schemaDir.toUtf8().constData(), nullptr, TRUE, nullptr);
        } else if (base) {
            m_source = g_settings_schema_source_ref(base);
        }
        if (!keyfile.isEmpty())
            m_backend = g_keyfile_settings_backend_new(keyfile.toUtf8().constData(), "/", nullptr);
        if (m_bus.isConnected()) {
            // The whole message: the value's variant type would not match a typed slot.
            m_bus.connect(kPortalService, kPortalPath, kPortalSettings, QStringLiteral("SettingChanged"), this,
                          SLOT(portalSettingChanged(QDBusMessage)));
        }
    }

    ~SystemDesktopSettings() override
    {
        for (GSettings *settings : std::as_const(m_open)) {
            if (settings)
                g_object_unref(settings);
        }
        if (m_backend)
            g_object_unref(m_backend);
        if (m_source)
            g_settings_schema_source_unref(m_source);
    }

    bool isDark() const override
    {
        if (const auto portal = portalScheme())
            return *portal == kPrefersDark;
        GSettings *settings = open(kInterfaceScheme);
        if (!settings)
            return false;
        gchar *value = g_settings_get_string(settings, kInterfaceScheme.key);
        const bool dark = value && QByteArray(value) == "prefer-dark";
        g_free(value);
        return dark;
    }

    bool setDark(bool dark) override
    {
        GSettings *settings = open(kInterfaceScheme);
        if (!settings || !g_settings_is_writable(settings, kInterfaceScheme.key))
            return false;
        const bool ok = g_settings_set_string(settings, kInterfaceScheme.key, dark ? "prefer-dark" : "default");
        g_settings_sync();
        // Without a portal no one else reports the change.
        if (ok && !portalScheme())
            Q_EMIT const_cast<SystemDesktopSettings *>(this)->appearanceChanged();
        return ok;
    }

    bool hiddenFilesShown() const override
    {
        for (const Key &key : kHiddenFiles) {
            if (GSettings *settings = open(key))
                return g_settings_get_boolean(settings, key.key);
        }
        return false;
    }

    bool setHiddenFilesShown(bool shown) override
    {
        bool any = false;
        for (const Key &key : kHiddenFiles)
            any = setBoolean(key, shown) || any;
        return any;
    }

    std::optional<bool> desktopIconsShown() const override
    {
        for (const Key &key : kDesktopIcons) {
            if (GSettings *settings = open(key))
                return bool(g_settings_get_boolean(settings, key.key));
        }
        return std::nullopt;
    }

    bool setDesktopIconsShown(bool shown) override
    {
        for (const Key &key : kDesktopIcons) {
            if (open(key))
                return setBoolean(key, shown);
        }
        return false;
    }

private Q_SLOTS:
    void portalSettingChanged(const QDBusMessage &message)
    {
        const QVariantList args = message.arguments();
        if (args.size() >= 2 && args[0].toString() == kAppearance && args[1].toString() == kColorScheme)
            Q_EMIT appearanceChanged();
    }

private:
    std::optional<uint> portalScheme() const
    {
        if (!m_bus.isConnected())
            return std::nullopt;
        QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kPortalSettings, QStringLiteral("Read"));
        call << kAppearance << kColorScheme;
        const QDBusMessage reply = m_bus.call(call, QDBus::BlockWithGui, 1000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return std::nullopt;
        bool ok = false;
        const uint scheme = unwrap(reply.arguments().constFirst()).toUInt(&ok);
        if (!ok)
            return std::nullopt;
        return scheme;
    }

    bool setBoolean(const Key &key, bool value)
    {
        GSettings *settings = open(key);
        if (!settings || !g_settings_is_writable(settings, key.key))
            return false;
        const bool ok = g_settings_set_boolean(settings, key.key, value);
        g_settings_sync();
        return ok;
    }

    // The settings of a schema that is installed and has the key; kept open.
    GSettings *open(const Key &key) const
    {
        const QByteArray id(key.schema);
        if (m_open.contains(id))
            return m_open.value(id);
        GSettings *settings = nullptr;
        if (m_source) {
            if (GSettingsSchema *schema = g_settings_schema_source_lookup(m_source, key.schema, TRUE)) {
                if (g_settings_schema_has_key(schema, key.key))
                    settings = g_settings_new_full(schema, m_backend, nullptr);
                g_settings_schema_unref(schema);
            }
        }
        m_open.insert(id, settings);
        return settings;
    }

    QDBusConnection m_bus;
    GSettingsSchemaSource *m_source = nullptr;
    GSettingsBackend *m_backend = nullptr;
    mutable QHash<QByteArray, GSettings *> m_open;
};

} // namespace

std::unique_ptr<DesktopSettings> makeSystemDesktopSettings(const QDBusConnection &bus, const QString &schemaDir,
                                                           const QString &keyfile)
{
    return std::make_unique<SystemDesktopSettings>(bus, schemaDir, keyfile);
}

#include "DesktopSettings.moc"
