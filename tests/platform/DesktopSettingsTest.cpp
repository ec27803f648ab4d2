/*
 * Runs the system desktop settings on schemas compiled for the test and a keyfile in a temporary
 * folder, instead of the desktop's own store. Two tests pass a bus that is not connected, so the
 * keys alone answer; the third puts a fake settings portal on a private bus and checks that its
 * answer wins and its change signal is passed on. Schemas have to be compiled before the settings
 * object is made, because it is given their folder.
 */
#include "platform/DesktopSettings.h"

#include "PrivateBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The keys the toggles use, in schemas of the test's own.
const char kSchemas[] = R"(<schemalist>
  <enum id="test.ColorScheme">
    <value nick="default" value="0"/>
    <value nick="prefer-dark" value="1"/>
    <value nick="prefer-light" value="2"/>
  </enum>
  <schema id="org.gnome.desktop.interface" path="/org/gnome/desktop/interface/">
    <key name="color-scheme" enum="test.ColorScheme"><default>'default'</default></key>
  </schema>
  <schema id="org.gtk.Settings.FileChooser" path="/org/gtk/settings/file-chooser/">
    <key name="show-hidden" type="b"><default>false</default></key>
  </schema>
  <schema id="org.gtk.gtk4.Settings.FileChooser" path="/org/gtk/gtk4/settings/file-chooser/">
    <key name="show-hidden" type="b"><default>false</default></key>
  </schema>
  NEMO
</schemalist>
)";
// Put in place of the word NEMO in kSchemas, or left out to get a desktop that has no such key.
const char kNemo[] = R"(<schema id="org.nemo.desktop" path="/org/nemo/desktop/">
    <key name="show-desktop-icons" type="b"><default>true</default></key>
  </schema>)";

// The settings portal's Read and its change signal.
class FakePortal final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // The test below expects 1 to read as dark and 2 as not dark. It can be changed while the
    // object is registered, and the next Read returns the new number.
    uint scheme = 1;

public Q_SLOTS:
    QDBusVariant Read(const QString &group, const QString &key)
    {
        Q_UNUSED(group);
        Q_UNUSED(key);
        // Older portals wrap the value twice.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(scheme)));
    }
};

class DesktopSettingsTest : public ::testing::Test
{
protected:
    // Returns the folder that holds the compiled schemas. It uses EXPECT and not ASSERT, because
    // ASSERT needs a function that returns void. The glib-compile-schemas tool must be installed.
    QString compile(bool withNemo)
    {
        QByteArray xml(kSchemas);
        xml.replace("NEMO", withNemo ? QByteArray(kNemo) : QByteArray());
        // The tool picks up files by their ending, so .gschema.xml has to stay.
        QFile file(m_dir.filePath(QStringLiteral("test.gschema.xml")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(xml);
        // Closed before the tool starts, or part of the text could still sit in the buffer of this
        // process.
        file.close();
        EXPECT_EQ(QProcess::execute(QStringLiteral("glib-compile-schemas"), {m_dir.path()}), 0);
        return m_dir.path();
    }
    QString keyfile() const { return m_dir.filePath(QStringLiteral("keyfile")); }
    // A keyfile that does not exist yet reads as empty, so a test can look for text in it at any
    // time.
    QByteArray stored() const
    {
        QFile file(keyfile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_dir;
};

TEST_F(DesktopSettingsTest, WritesTheDesktopKeysWithoutAPortal)
{
    // No connection named "none" was ever opened, so this one is not connected and no portal can
    // be asked.
    auto settings = makeSystemDesktopSettings(QDBusConnection(QStringLiteral("none")), compile(true), keyfile());
    QSignalSpy appearance(settings.get(), &DesktopSettings::appearanceChanged);
    EXPECT_FALSE(settings->isDark());
    ASSERT_TRUE(settings->setDark(true));
    EXPECT_TRUE(settings->isDark());
    EXPECT_EQ(appearance.count(), 1);
    // Looks into the file itself, which shows that the value was stored and not just remembered by
    // the object. Strings stand there in single quotes.
    EXPECT_TRUE(stored().contains("color-scheme='prefer-dark'"));

    EXPECT_FALSE(settings->hiddenFilesShown());
    ASSERT_TRUE(settings->setHiddenFilesShown(true));
    EXPECT_TRUE(settings->hiddenFilesShown());
    // The group is the schema's path without its outer slashes: /org/gtk/settings/file-chooser/
    // becomes [org/gtk/settings/file-chooser].
    EXPECT_TRUE(stored().contains("[org/gtk/settings/file-chooser]"));
    EXPECT_TRUE(stored().contains("[org/gtk/gtk4/settings/file-chooser]")) << "both file choosers follow";

    // Nothing has been written yet, so this is the default of true from kNemo.
    EXPECT_EQ(settings->desktopIconsShown(), true);
    ASSERT_TRUE(settings->setDesktopIconsShown(false));
    EXPECT_EQ(settings->desktopIconsShown(), false);
}

TEST_F(DesktopSettingsTest, WithoutADesktopIconsKeyThereIsNoneToSwitch)
{
    auto settings = makeSystemDesktopSettings(QDBusConnection(QStringLiteral("none")), compile(false), keyfile());
    // No value is different from false: false would mean the icons can be switched and are off.
    EXPECT_FALSE(settings->desktopIconsShown().has_value());
    EXPECT_FALSE(settings->setDesktopIconsShown(true));
}

TEST_F(DesktopSettingsTest, ThePortalTellsTheSchemeAndItsChanges)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
    // The portal and the settings get separate connections to the same bus, as two programs would
    // have.
    QDBusConnection service = bus.connection(QStringLiteral("portal"));
    FakePortal portal;
    // The object is registered before the service name is taken, so whoever sees the name also
    // finds the object.
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portal,
                                       QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    auto settings = makeSystemDesktopSettings(bus.connection(QStringLiteral("app")), compile(true), keyfile());
    // The keyfile is still empty and the key's default reads as not dark, so true can come only
    // from the portal.
    EXPECT_TRUE(settings->isDark()) << "the portal's answer wins over the key";
    portal.scheme = 2;
    // No signal was sent for this change, so the answer has to be asked for again and not kept
    // from the first call.
    EXPECT_FALSE(settings->isDark());

    QSignalSpy appearance(settings.get(), &DesktopSettings::appearanceChanged);
    // D-Bus does not keep signals for late listeners, so the event loop runs for a moment before
    // one is sent.
    QTest::qWait(100);
    QDBusMessage changed = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                      QStringLiteral("org.freedesktop.portal.Settings"),
                                                      QStringLiteral("SettingChanged"));
    // The explicit uint gives the variant the same unsigned type that Read returns; a plain 1
    // would go out as a signed int. Here the value is wrapped once.
    changed << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
            << QVariant::fromValue(QDBusVariant(uint(1)));
    ASSERT_TRUE(service.send(changed));
    EXPECT_TRUE(appearance.wait(5000));
}

} // namespace

#include "DesktopSettingsTest.moc"
