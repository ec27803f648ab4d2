#include "intents/IntentsBus.h"
#include "platform/unix/SingleInstance.h"
#include "store/Json.h"
#include "store/Workspace.h"

#include "PrivateBus.h"
#include "TestEnvironment.h"
#include "XvfbDisplay.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QThread>

#include <unistd.h>

namespace {

// The whole app started as the person starts it (no command word), on a display of the test's
// own, with its own home, settings, data folder and session bus.
class AppProcessTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        if (appIsNotWiredYet())
            GTEST_SKIP() << "the executable does not start the app yet";
        ASSERT_TRUE(m_display.isRunning()) << m_display.error().toStdString();
        m_bus = std::make_unique<PrivateBus>();
        ASSERT_TRUE(m_bus->isRunning()) << m_bus->error().toStdString();
    }

    void TearDown() override
    {
        for (QProcess *p : {&first, &second}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
        m_bus.reset();
        DataFolderTest::TearDown();
    }

    QStringList environment(bool withDisplay) const
    {
        QStringList env;
        for (const QString &entry : childEnvironment(homeDir())) {
            if (!entry.startsWith("QT_QPA_PLATFORM=") && !entry.startsWith("DISPLAY=")
                && !entry.startsWith("DBUS_SESSION_BUS_ADDRESS="))
                env.append(entry);
        }
        if (withDisplay)
            env.append("DISPLAY=" + m_display.display());
        if (m_bus)
            env.append("DBUS_SESSION_BUS_ADDRESS=" + m_bus->address());
        return env;
    }

    void start(QProcess &process)
    {
        process.setEnvironment(environment(true));
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(ombrelExecutable(), {"-NotchDataDir", dataDir()});
        ASSERT_TRUE(process.waitForStarted(10000));
    }

    QString socketPath() const
    {
        return homeDir() + "/runtime/ombrel-" + QString::number(::geteuid()) + ".socket";
    }

    // The app answers on its socket once its launch has finished and its event loop runs.
    bool waitUntilRunning(QProcess &process)
    {
        QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired() && process.state() == QProcess::Running) {
            if (SingleInstance::sendReopen(socketPath(), 500))
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    bool appIsNotWiredYet()
    {
        QProcess probe;
        QStringList env = environment(false);
        probe.setEnvironment(env);
        probe.start(ombrelExecutable(), {"-NotchDataDir", dataDir()});
        if (!probe.waitForFinished(20000)) {
            probe.kill();
            probe.waitForFinished();
            return false;
        }
        m_probeStatus = probe.exitCode();
        m_probeError = QString::fromUtf8(probe.readAllStandardError());
        return m_probeError.contains("not built yet");
    }

    XvfbDisplay m_display;
    std::unique_ptr<PrivateBus> m_bus;
    QProcess first;
    QProcess second;
    int m_probeStatus = 0;
    QString m_probeError;
};

TEST_F(AppProcessTest, WithoutADisplayItSaysSoInOneLineAndFails)
{
    EXPECT_NE(m_probeStatus, 0);
    EXPECT_EQ(m_probeError.trimmed().count('\n'), 0) << m_probeError.toStdString();
    EXPECT_TRUE(m_probeError.contains("display")) << m_probeError.toStdString();
}

TEST_F(AppProcessTest, StartsAndStaysUp)
{
    start(first);
    ASSERT_TRUE(waitUntilRunning(first));
    QThread::msleep(1500);
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_TRUE(exists("workspaces.json")); // the launch built the workspace list
}

TEST_F(AppProcessTest, ASecondStartEndsAtOnceAndTheFirstStays)
{
    start(first);
    ASSERT_TRUE(waitUntilRunning(first));
    start(second);
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_TRUE(SingleInstance::sendReopen(socketPath(), 2000));
}

// A running app must not swallow what the person typed: a mistyped verb is refused and the
// version printed by the new process, while option pairs still reach the running app.
TEST_F(AppProcessTest, AMistypedVerbAndTheVersionAreAnsweredBesideTheRunningApp)
{
    start(first);
    ASSERT_TRUE(waitUntilRunning(first));
    struct Case
    {
        QStringList words;
        int status;
        QString out;
        QString errStart;
    };
    const Case cases[] = {
        {{"todoo", "add", "Pay rent"}, 2, {}, "Unknown: notch todoo. notch — "},
        {{"--version"}, 0, "Ombrel ", {}},
        {{"-NotchShortcut", "3"}, 0, {}, {}},
    };
    for (const Case &c : cases) {
        QProcess process;
        process.setEnvironment(environment(true));
        process.start(ombrelExecutable(), QStringList{"-NotchDataDir", dataDir()} + c.words);
        ASSERT_TRUE(process.waitForFinished(15000)) << c.words.join(' ').toStdString();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), c.status) << c.words.join(' ').toStdString();
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        const QString err = QString::fromUtf8(process.readAllStandardError());
        EXPECT_TRUE(c.out.isEmpty() ? out.isEmpty() : out.startsWith(c.out)) << out.toStdString();
        EXPECT_TRUE(c.errStart.isEmpty() ? err.isEmpty() : err.startsWith(c.errStart)) << err.toStdString();
    }
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_TRUE(SingleInstance::sendReopen(socketPath(), 2000));
    QDirIterator files(dataDir(), QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains("Pay rent")) << file.fileName().toStdString();
    }
}

TEST_F(AppProcessTest, TerminationSignalWritesPendingChangesAndExitsZero)
{
    // A timer that ended while the app was closed is taken out at launch; that change is still
    // waiting for its debounced save when the signal comes.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString timers = QStringLiteral(
        R"([{"duration":300,"endsAt":"%1","id":"6F1C3C1E-8D9B-4D0B-9A43-0E4D4C8B7A11","title":"Tea"},)"
        R"({"duration":600,"id":"7A2D4D2F-9EAC-4E1C-8B54-1F5E5D9C8B22","remaining":420,"title":"Paused"}])")
                               .arg(isoDateText(now.addSecs(-60)));
    writeFile("timers.json", timers.toUtf8());

    start(first);
    ASSERT_TRUE(waitUntilRunning(first));
    first.terminate();
    ASSERT_TRUE(first.waitForFinished(15000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);

    const QJsonArray left = QJsonDocument::fromJson(readFile("timers.json")).array();
    ASSERT_EQ(left.size(), 1) << readFile("timers.json").toStdString();
    EXPECT_EQ(left.first().toObject().value("title").toString(), "Paused");
    EXPECT_FALSE(QFile::exists(socketPath()));
}

TEST_F(AppProcessTest, AWorkspaceListOfHalfAMillionEntriesLeavesTheAppAnswering)
{
    // About 50 MB, as a runaway script might leave it.
    constexpr int count = 456000;
    QByteArray list = "[\n";
    list.reserve(count * 110);
    for (int i = 0; i < count; ++i) {
        list += "    {\n        \"id\": \"" + QByteArray::number(i) + "-space\",\n        \"title\": \"Workspace number "
            + QByteArray::number(i) + " of many\"\n    }" + (i + 1 < count ? ",\n" : "\n");
    }
    list += "]\n";
    writeFile("workspaces.json", list);

    first.setEnvironment(environment(true));
    first.setProcessChannelMode(QProcess::SeparateChannels);
    first.start(ombrelExecutable(), {"-NotchDataDir", dataDir()});
    ASSERT_TRUE(first.waitForStarted(10000));
    ASSERT_TRUE(waitUntilRunning(first));

    // The app answers on the bus and a command meanwhile.
    QDBusConnection bus = m_bus->connection("workspaces-probe");
    const QDBusMessage ping = QDBusMessage::createMethodCall(kIntentsBusName, "/", "org.freedesktop.DBus.Peer", "Ping");
    QDBusMessage reply;
    for (QDeadlineTimer onBus(30000); !onBus.hasExpired(); QThread::msleep(200)) {
        reply = bus.call(ping, QDBus::Block, 5000);
        if (reply.type() == QDBusMessage::ReplyMessage)
            break;
    }
    EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    QProcess command;
    command.setEnvironment(environment(false));
    command.start(ombrelExecutable(), {"-NotchDataDir", dataDir(), "todo", "add", "Still here"});
    ASSERT_TRUE(command.waitForFinished(30000));
    EXPECT_EQ(command.exitCode(), 0) << command.readAllStandardError().toStdString();
    EXPECT_TRUE(SingleInstance::sendReopen(socketPath(), 5000));

    // Only the first ones were opened (the reminder alerts open each listed workspace), not one
    // per entry.
    const QStringList folders = QDir(path("Workspaces")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_TRUE(folders.contains("0-space"));
    EXPECT_LE(folders.size(), maxWorkspaces);

    // The signal ends it promptly: its event loop was never held up (a ceiling for a loaded machine).
    QElapsedTimer ending;
    ending.start();
    first.terminate();
    ASSERT_TRUE(first.waitForFinished(15000));
    EXPECT_LT(ending.elapsed(), 6000);
    EXPECT_EQ(first.exitCode(), 0);
    const QString log = QString::fromUtf8(first.readAllStandardError());
    EXPECT_TRUE(log.contains(QStringLiteral("it holds 456000 workspaces; only the first %1 are used").arg(maxWorkspaces)))
        << log.left(2000).toStdString();
}

TEST_F(AppProcessTest, AToDoAddedFromTheTerminalReachesTheRunningApp)
{
    first.setEnvironment(environment(true));
    first.setProcessChannelMode(QProcess::SeparateChannels);
    first.start(ombrelExecutable(), {"-NotchDataDir", dataDir(), "-NotchLogTodos", "YES"});
    ASSERT_TRUE(first.waitForStarted(10000));
    ASSERT_TRUE(waitUntilRunning(first));
    // The app logs its to-dos once when it starts logging them; only then is a change sure to show.
    QByteArray log;
    QDeadlineTimer started(30000);
    while (!started.hasExpired() && !log.contains("Ombrel: to-dos:")) {
        first.waitForReadyRead(100);
        log += first.readAllStandardError();
    }
    ASSERT_TRUE(log.contains("Ombrel: to-dos:")) << log.toStdString();
    log.clear();

    QProcess command;
    command.setEnvironment(environment(false));
    command.start(ombrelExecutable(), {"-NotchDataDir", dataDir(), "todo", "add", "From the terminal"});
    ASSERT_TRUE(command.waitForFinished(20000));
    ASSERT_EQ(command.exitCode(), 0) << command.readAllStandardError().toStdString();

    // The app logs its current workspace's to-dos each time its store changes.
    // A ceiling, not a timing: a sanitized app on a loaded machine can take a while to reload.
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired() && !log.contains("Ombrel: to-dos: From the terminal")) {
        first.waitForReadyRead(100);
        log += first.readAllStandardError();
    }
    EXPECT_TRUE(log.contains("Ombrel: to-dos: From the terminal")) << log.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
}

} // namespace
