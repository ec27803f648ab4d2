#include "TestEnvironment.h"

#include "platform/ProcessRunner.h"

#include "platform/Defaults.h"
#include "platform/Log.h"
#include "store/DataFiles.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QThreadPool>

#include <cstdlib>

namespace {

void makeXdgFolders(const QString &home)
{
    for (const char *sub : {".config", ".local/share", "runtime", "Downloads"})
        QDir().mkpath(home + QLatin1Char('/') + QLatin1String(sub));
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QString noSessionBusAddress(const QString &folder)
{
    return QStringLiteral("unix:path=") + folder + QStringLiteral("/no-session-bus");
}

void pointEnvironmentAt(const QString &home)
{
    makeXdgFolders(home);
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_STATE_HOME", (home + QStringLiteral("/.local/state")).toUtf8());
    qputenv("XDG_RUNTIME_DIR", (home + QStringLiteral("/runtime")).toUtf8());
    qputenv("NotchAIHome", home.toUtf8());
}

} // namespace

std::unique_ptr<QTemporaryDir> prepareTestProcessEnvironment()
{
    qputenv("TZ", "Europe/Berlin");
    qputenv("LC_ALL", "C.UTF-8");
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    auto root = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tolvane-test-XXXXXX"));
    // A bus that is never there: unset, a program on an X display would start a session bus of
    // its own (libdbus's autolaunch) that outlives the test. Tests that need one start theirs.
    qputenv("DBUS_SESSION_BUS_ADDRESS", noSessionBusAddress(root->path()).toUtf8());
    // Every temporary folder of this process and its children (the tests' homes among them)
    // lies inside its own, so what is written there while the process runs goes with it.
    qputenv("TMPDIR", root->path().toUtf8());
    pointEnvironmentAt(root->path());
    tzset();
    return root;
}

DataFolderTest::~DataFolderTest()
{
    ProcessRunner::waitForRunningTools();
}

void DataFolderTest::SetUp()
{
    ASSERT_TRUE(m_home.isValid());
    pointEnvironmentAt(m_home.path());
    m_dataDir = m_home.path() + QStringLiteral("/data");
    Defaults::resetForTesting();
    Defaults::setLaunchArguments({QStringLiteral("-NotchDataDir"), m_dataDir,
                                  QStringLiteral("-NotchDefaultsSuite"), QStringLiteral("OmbrelTests")});
    // What an entry does: the folder it resolved guards the writes.
    DataFolderLock::lockFolder(m_dataDir);
    QDir().mkpath(m_dataDir);
    m_clockScope = std::make_unique<ScopedTestClock>(clock);
    setLogToStandardError(false);
    setLogSink([this](const QString &line) { logLines.append(line); });
}

void DataFolderTest::TearDown()
{
    // Work a test left on the thread pool reads the settings and the clock this takes away.
    QThreadPool::globalInstance()->waitForDone(10000);
    setLogSink({});
    setLogToStandardError(true);
    m_clockScope.reset();
    Defaults::resetForTesting();
    DataFolderLock::lockFolder(QString());
}

void DataFolderTest::setLaunchArguments(const QStringList &pairs)
{
    Defaults::resetForTesting();
    Defaults::setLaunchArguments(QStringList{QStringLiteral("-NotchDataDir"), m_dataDir,
                                             QStringLiteral("-NotchDefaultsSuite"), QStringLiteral("OmbrelTests")}
                                 + pairs);
}

void DataFolderTest::writeFile(const QString &relative, const QByteArray &bytes) const
{
    const QString full = path(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile f(full);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << full.toStdString();
    f.write(bytes);
}

QByteArray DataFolderTest::readFile(const QString &relative) const
{
    QFile f(path(relative));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool DataFolderTest::exists(const QString &relative) const
{
    return QFileInfo::exists(path(relative));
}

QStringList childEnvironment(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/.local/state"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
    env.insert(QStringLiteral("NotchAIHome"), home);
    return env.toStringList();
}

QStringList appEnvironment(const QString &home, const QString &display, const QString &busAddress)
{
    QStringList env;
    for (const QString &entry : childEnvironment(home)) {
        if (!entry.startsWith(QLatin1String("QT_QPA_PLATFORM=")) && !entry.startsWith(QLatin1String("DISPLAY="))
            && !entry.startsWith(QLatin1String("DBUS_SESSION_BUS_ADDRESS=")))
            env.append(entry);
    }
    env << QStringLiteral("DISPLAY=") + display
        << QStringLiteral("DBUS_SESSION_BUS_ADDRESS=")
               + (busAddress.isEmpty() ? noSessionBusAddress(QDir::tempPath()) : busAddress);
    return env;
}

QString ombrelExecutable()
{
    return QStringLiteral(OMBREL_EXE);
}

QString fixturesDir()
{
    return QStringLiteral(OMBREL_FIXTURES_DIR);
}
