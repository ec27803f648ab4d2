/*
 * Reads and changes desktop preferences through the settings portal on D-Bus and through
 * GSettings. Dark mode is read from the portal first and from GSettings when the portal gives no
 * answer; changes are written to GSettings alone. The other preferences use GSettings both ways,
 * by way of open(), which loads GIO on first use and keeps one settings object per schema.
 * appearanceChanged carries no value, so a listener has to call isDark() again.
 */
#include "platform/DesktopSettings.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

#include "platform/gio/Gio.h"

namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalSettings = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kColorScheme = QStringLiteral("color-scheme");
// The portal's other values, 0 for no preference and 2 for light, count as not dark.
constexpr uint kPrefersDark = 1;

// Names one GSettings key. open() remembers its result by schema alone, so the tables below use
// one key per schema; a second key of the same schema would get the first one's result without a
// check of its own.
struct Key
{
    const char *schema;
    const char *key;
};

const Key kInterfaceScheme{"org.gnome.desktop.interface", "color-scheme"};
// GTK 3 and GTK 4 keep separate settings. Reading takes the first that is installed, writing goes
// to both.
const Key kHiddenFiles[] = {{"org.gtk.Settings.FileChooser", "show-hidden"},
                            {"org.gtk.gtk4.Settings.FileChooser", "show-hidden"}};
// The file managers that draw desktop icons and follow a key for it. GNOME's old
// "org.gnome.desktop.background" key is still installed but nothing reads it any more.
const Key kDesktopIcons[] = {{"org.nemo.desktop", "show-desktop-icons"},
                             {"org.mate.background", "show-desktop-icons"}};

// The portal wraps the value in a variant of its own in older versions.
QVariant unwrap(QVariant value)
{
    // Peels off as many layers as there are: a variant holding a variant holding 1 ends as 1, and
    // a plain 1 passes through untouched.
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
        , m_schemaDir(schemaDir)
        , m_keyfile(keyfile)
    {
        if (m_bus.isConnected()) {
            // The whole message: the value's variant type would not match a typed slot.
            m_bus.connect(kPortalService, kPortalPath, kPortalSettings, QStringLiteral("SettingChanged"), this,
                          SLOT(portalSettingChanged(QDBusMessage)));
        }
    }

    ~SystemDesktopSettings() override
    {
        // Without GIO nothing was opened, so there is nothing to release. The null entries in
        // m_open stand for schemas that could not be opened.
        if (!m_gio)
            return;
        for (GSettings *settings : std::as_const(m_open)) {
            if (settings)
                m_gio->objectUnref(settings);
        }
        if (m_backend)
            m_gio->objectUnref(m_backend);
        if (m_source)
            m_gio->schemaSourceUnref(m_source);
    }

    bool isDark() const override
    {
        // An answer of 0 from the portal is still an answer: it gives false here and GSettings is
        // not asked.
        if (const auto portal = portalScheme())
            return *portal == kPrefersDark;
        GSettings *settings = open(kInterfaceScheme);
        if (!settings)
            return false;
        // The returned string belongs to the caller, so it is compared before it is freed and not
        // used after.
        gchar *value = m_gio->settingsGetString(settings, kInterfaceScheme.key);
        const bool dark = value && QByteArray(value) == "prefer-dark";
        m_gio->free(value);
        return dark;
    }

    bool setDark(bool dark) override
    {
        GSettings *settings = open(kInterfaceScheme);
        if (!settings || !m_gio->settingsIsWritable(settings, kInterfaceScheme.key))
            return false;
        const bool ok = m_gio->settingsSetString(settings, kInterfaceScheme.key, dark ? "prefer-dark" : "default");
        // GSettings hands writes over asynchronously; the sync waits until they have gone out.
        m_gio->settingsSync();
        // Without a portal no one else reports the change.
        if (ok && !portalScheme())
            Q_EMIT const_cast<SystemDesktopSettings *>(this)->appearanceChanged();
        return ok;
    }

    bool hiddenFilesShown() const override
    {
        for (const Key &key : kHiddenFiles) {
            // The first schema that opens decides, even when the other one holds a different
            // value.
            if (GSettings *settings = open(key))
                return m_gio->settingsGetBoolean(settings, key.key);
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

    // Nothing means that no known desktop has the key, which differs from icons that are switched
    // off.
    std::optional<bool> desktopIconsShown() const override
    {
        for (const Key &key : kDesktopIcons) {
            if (GSettings *settings = open(key))
                return bool(m_gio->settingsGetBoolean(settings, key.key));
        }
        return std::nullopt;
    }

    bool setDesktopIconsShown(bool shown) override
    {
        for (const Key &key : kDesktopIcons) {
            // Stops at the first schema that opens, the same one desktopIconsShown() reads, and
            // reports failure if that one is not writable.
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
    // Nothing when there is no bus, when the portal fails or takes longer than a second, or when
    // its value is not a number. The wait handles events meanwhile, and setDark() can come through
    // here as well as isDark().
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
        if (!settings || !m_gio->settingsIsWritable(settings, key.key))
            return false;
        const bool ok = m_gio->settingsSetBoolean(settings, key.key, value);
        m_gio->settingsSync();
        return ok;
    }

    // The settings of a schema that is installed and has the key; kept open. GIO and the schemas
    // are opened at the first setting read, not with the app.
    GSettings *open(const Key &key) const
    {
        if (!m_opened) {
            // Set before the attempt, so a GIO that cannot be loaded is not tried again on each
            // read.
            m_opened = true;
            m_gio = Gio::library();
            if (m_gio) {
                GSettingsSchemaSource *base = m_gio->schemaSourceDefault();
                // A given directory is opened with no parent source, so the schemas installed on
                // the system are not found through it. If it cannot be opened, m_source stays null
                // and open() returns null for each key.
                if (!m_schemaDir.isEmpty())
                    m_source = m_gio->schemaSourceFromDirectory(m_schemaDir.toUtf8().constData(), nullptr, TRUE, nullptr);
                else if (base)
                    m_source = m_gio->schemaSourceRef(base);
                if (!m_keyfile.isEmpty())
                    m_backend = m_gio->keyfileBackendNew(m_keyfile.toUtf8().constData(), "/", nullptr);
            }
        }
        const QByteArray id(key.schema);
        // Checked with contains() because null is a remembered result too: a schema found absent
        // is not looked up again.
        if (m_open.contains(id))
            return m_open.value(id);
        GSettings *settings = nullptr;
        if (m_source) {
            if (GSettingsSchema *schema = m_gio->schemaSourceLookup(m_source, key.schema, TRUE)) {
                // GSettings ends the program when asked for a key its schema lacks, so the key is
                // checked before the object is made.
                if (m_gio->schemaHasKey(schema, key.key))
                    settings = m_gio->settingsNewFull(schema, m_backend, nullptr);
                m_gio->schemaUnref(schema);
            }
        }
        m_open.insert(id, settings);
        return settings;
    }

    QDBusConnection m_bus;
    const QString m_schemaDir;
    const QString m_keyfile;
    mutable bool m_opened = false;
    // Filled in by open(), which the const getters call, hence mutable from here down.
    mutable const Gio *m_gio = nullptr;
    mutable GSettingsSchemaSource *m_source = nullptr;
    mutable GSettingsBackend *m_backend = nullptr;
    // Holds one reference to each settings object until the destructor gives it back.
    mutable QHash<QByteArray, GSettings *> m_open;
};

} // namespace

std::unique_ptr<DesktopSettings> makeSystemDesktopSettings(const QDBusConnection &bus, const QString &schemaDir,
                                                           const QString &keyfile)
{
    return std::make_unique<SystemDesktopSettings>(bus, schemaDir, keyfile);
}

#include "DesktopSettings.moc"
