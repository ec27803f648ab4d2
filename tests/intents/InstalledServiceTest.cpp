/*
 * Installs the build into a temporary prefix and checks that the installed files name the
 * installed executable and the right object paths. It then runs a private bus over the installed
 * services folder and calls a method on a name that nobody owns yet, so the bus has to start the
 * real process. At the end an app-mode service inside the test takes the name, and the started
 * process must exit.
 */
#include "IntentsFixture.h"

#include "intents/Intents.h"

#include "PrivateBus.h"
#include "intents/IntentsBus.h"
#include "intents/IntentsService.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

// Needs cmake on the PATH and a finished build, since installing only copies what was built.
class InstalledServiceTest : public IntentsTest
{
protected:
    // `cmake --install` of this build into a prefix of its own.
    bool install(const QString &prefix)
    {
        // The executable's folder is passed as the build folder, so this works only while the
        // executable is built where the install script lies.
        QProcess cmake;
        cmake.start(QStringLiteral("cmake"), {QStringLiteral("--install"), QFileInfo(ombrelExecutable()).absolutePath(),
                                              QStringLiteral("--prefix"), prefix});
        // waitForFinished also gives false when cmake couldn't be started. The failure is added by
        // hand because ASSERT macros can't be used in a function that returns a value.
        if (!cmake.waitForFinished(60000) || cmake.exitCode() != 0) {
            ADD_FAILURE() << cmake.readAllStandardError().toStdString();
            return false;
        }
        return true;
    }

    static QString readText(const QString &path)
    {
        QFile file(path);
        // A file that can't be opened gives an empty text, so a file missing from the install
        // fails the checks on its content.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

TEST_F(InstalledServiceTest, TheBusStartsTheInstalledServiceWhichHandsTheNameToTheApp)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    ASSERT_TRUE(install(prefix.path()));
    const QString share = prefix.path() + "/share/";
    const QString exe = prefix.path() + "/bin/ombrel";
    EXPECT_TRUE(QFileInfo(exe).isExecutable());
    EXPECT_TRUE(readText(share + "dbus-1/services/com.velmor.tolvane.service")
                    .contains(QStringLiteral("Name=com.velmor.tolvane\nExec=\"%1\" intents\n").arg(exe)));
    const QString desktopEntry = readText(share + "applications/com.velmor.tolvane.desktop");
    // The line break right after the closing quote matters: it picks the entry's own Exec line, as
    // those of the shortcuts go on with arguments.
    EXPECT_TRUE(desktopEntry.contains(QStringLiteral("Exec=\"%1\"\n").arg(exe)));
    // The ten shortcuts as desktop actions, in the table's order, each starting the app for its number.
    for (qsizetype i = 0; i < appShortcuts().size(); ++i)
        EXPECT_TRUE(desktopEntry.contains(QStringLiteral("[Desktop Action shortcut-%1]\nName=%2\nExec=\"%3\" -NotchShortcut %1\n")
                                              .arg(i + 1)
                                              .arg(appShortcuts().at(i).shortTitle, exe)))
            << i + 1;
    EXPECT_TRUE(readText(share + "gnome-shell/search-providers/com.velmor.tolvane.search-provider.ini")
                    .contains("ObjectPath=/com/velmor/tolvane/SearchProvider"));
    EXPECT_TRUE(readText(share + "krunner/dbusplugins/com.velmor.tolvane.desktop").contains("X-Plasma-DBusRunner-Path=/com/velmor/tolvane/KRunner"));

    // The activated service has only its environment: the data folder of this test's home.
    const QString data = qEnvironmentVariable("XDG_DATA_HOME") + "/Tolvane/";
    // Written relative to the test's data folder, going up and over to the folder that the started
    // process finds through its environment.
    writeFile("../.local/share/Tolvane/workspaces.json", R"([{"id":"Personal","title":"Personal"}])");
    writeList("../.local/share/Tolvane/Workspaces/Personal/todos.json", QList<TodoItem>{todo("Call the bank")});
    // Shows that the relative path and the one from XDG_DATA_HOME meet in the same folder;
    // otherwise the service would work on other data.
    ASSERT_TRUE(QFileInfo::exists(data + "Workspaces/Personal/todos.json"));

    PrivateBus bus(share + "dbus-1/services");
    ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
    registerIntentsBusTypes();
    QDBusConnection client = bus.connection("client");
    QDBusMessage message = QDBusMessage::createMethodCall(kIntentsBusName, kIntentsPath, "com.velmor.tolvane.Intents1", "Perform");
    message.setArguments({QStringLiteral("AddTodoIntent"), QVariantMap{{"text", "Buy milk"}}});
    // A plain block is enough here, because the answer comes from another process. The 20 s
    // include the time the bus takes to start it.
    const QDBusMessage reply = client.call(message, QDBus::Block, 20000);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(reply.arguments().value(0).toString(), "Added \"Buy milk\" to your to-dos.");
    // One to-do was written above and one added by the service, read back from the file the other
    // process saved.
    EXPECT_EQ(readList<TodoItem>("../.local/share/Tolvane/Workspaces/Personal/todos.json").size(), 2);

    // Has to be asked before app.start(), after which the name belongs to this process.
    const uint pid = client.interface()->servicePid(kIntentsBusName).value();
    // Must be fatal: kill with pid 0 addresses the test's own process group, so the loop below
    // would never see it end.
    ASSERT_GT(pid, 0u);
    IntentsService app(bus.connection("app"), IntentsService::Mode::App, dataDir());
    ASSERT_TRUE(app.start());
    // Losing the name ends the headless service.
    QDeadlineTimer deadline(10000);
    // Signal 0 sends nothing and only asks whether the process exists. qWait keeps events running
    // for the app's service meanwhile.
    while (::kill(static_cast<pid_t>(pid), 0) == 0 && !deadline.hasExpired())
        QTest::qWait(50);
    EXPECT_NE(::kill(static_cast<pid_t>(pid), 0), 0) << "the headless service still runs";
}

} // namespace
