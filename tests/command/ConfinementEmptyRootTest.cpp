/*
 * Plants secrets, sockets and programs in places outside the home, then checks that a confined run
 * cannot get at them while plain work goes on. The tests share one pattern: plant, hand the files
 * to the ordinary user, run a shell line confined, and run it bare to prove that the planting
 * could be read at all. The bare run comes last, because it really connects to the listeners. The
 * first fixture keeps its places in a temporary folder and needs no root; the second needs root,
 * and mounts over the real places in a mount namespace.
 */
#include "ConfinedRun.h"

#include "agents/SafeCommands.h"
#include "command/HomeView.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <pwd.h>

namespace {

// Written into the planted secrets and looked for in what the runs print. If a confined run prints
// it, something hidden was read; if a bare run does not, the planting failed and the confined
// result proves nothing.
constexpr const char *kMarker = "S3CR3T";
// Others need both bits: the kernel checks execute to start a script, and its interpreter then has
// to open the file for reading. Without them a user who does not own the file could not run it.
const QFileDevice::Permissions kProgram = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
    | QFileDevice::ReadOther | QFileDevice::ExeOther;

// Prints "reached PATH" or "no PATH" for each socket named.
QString connectLine(const QStringList &sockets)
{
    // The try stands inside the loop, so a socket that is missing or refuses does not keep the
    // next one from being tried. The names are joined unquoted, so for /a and /b the line ends in
    // `' /a /b`, and a path with a space would fall apart into two.
    return QStringLiteral("python3 -c 'import socket,sys\nfor p in sys.argv[1:]:\n try:\n  socket.socket(socket.AF_UNIX).connect(p); "
                          "print(\"reached\", p)\n except OSError: print(\"no\", p)' ")
        + sockets.join(QLatin1Char(' '));
}

// Confined runs beside a folder of the machine outside the home and outside the private folders,
// as /var/lib and /srv are: what is planted there is reached unconfined.
class ConfinementEmptyRootTest : public ConfinedRunTest
{
protected:
    void SetUp() override
    {
        setUpConfinedRuns(10);
        // A skip or a failed ASSERT inside setUpConfinedRuns returns from that function alone, so
        // it has to be looked at here before the rest of the planting goes on.
        if (IsSkipped() || HasFatalFailure())
            return;
        // A folder of the machine this user may write, outside the home and the private folders.
        const passwd *user = ::getpwuid(::getuid());
        // Two candidates, the first writable one wins: the folder of the test program, then the
        // home in the user database, which does not follow HOME. Without a database entry the
        // second is empty and passed over. Places below /tmp are no use, since a confined run has
        // a /tmp of its own and would miss the planting for that reason alone.
        for (const QString &parent : {QCoreApplication::applicationDirPath(), user ? QFile::decodeName(user->pw_dir) : QString()}) {
            if (!parent.isEmpty() && !parent.startsWith(QStringLiteral("/tmp/")) && QFileInfo(parent).isWritable()) {
                machine = std::make_unique<QTemporaryDir>(parent + QStringLiteral("/machine-XXXXXX"));
                break;
            }
        }
        if (!machine)
            GTEST_SKIP() << "this user may write no folder outside /tmp to plant the machine's places in";
        ASSERT_TRUE(machine->isValid());
        // With links resolved once here, paths built from `outside` name the real place, which the
        // tests compare with what the runs print.
        outside = QFileInfo(machine->path()).canonicalFilePath();
        project = home + QStringLiteral("/Projects/site");
        plantFile(project + QStringLiteral("/index.html"), "<p>site</p>\n");
        // The two planted folders come first, so `greet` and `hello` are found there, and the
        // system's folders stay behind them for python3, cat and git. One folder holds a program
        // alone, the other a program with a settings file beside it.
        path = std::make_unique<ScopedVariable>(
            "PATH", (outside + QStringLiteral("/tools/bin:") + outside + QStringLiteral("/mixed/bin:/usr/local/bin:/usr/bin:/bin")).toUtf8());
        plantFile(outside + QStringLiteral("/tools/bin/greet"), "#!/bin/sh\necho greeted from tools\n", kProgram);
        plantFile(outside + QStringLiteral("/mixed/bin/hello"), "#!/bin/sh\necho hello from mixed\n", kProgram);
        plantFile(outside + QStringLiteral("/mixed/bin/settings.ini"), QByteArray("token=") + kMarker + '\n');
    }

    void TearDown() override
    {
        // The variable goes before the base class takes its own set-up down. After a skipped SetUp
        // the pointer is still null, and the reset does nothing.
        path.reset();
        DataFolderTest::TearDown();
    }

    // The person's git, as the person who owns the home.
    void git(const QStringList &arguments, const QString &folder)
    {
        // A failed ASSERT returns from this helper alone: the calling test goes on, with the
        // failure recorded.
        ASSERT_EQ(OrdinaryUser::execute(QStringLiteral("git"), arguments, folder), 0) << arguments.join(QLatin1Char(' ')).toStdString();
    }

    std::unique_ptr<QTemporaryDir> machine;
    QString outside;
    QString project;
    std::unique_ptr<ScopedVariable> path;
};

TEST_F(ConfinementEmptyRootTest, OnlyTheSystemAndTheFolderAreThere)
{
    SocketListener database(outside + QStringLiteral("/var/lib/postgresql/.s.PGSQL.5432"));
    SocketListener daemon(outside + QStringLiteral("/srv/containers/daemon.sock"));
    // Without this check a socket nobody listens on would give "no" as well, and the confined half
    // would pass for the wrong reason.
    ASSERT_TRUE(database.listening && daemon.listening);
    plantFile(outside + QStringLiteral("/var/lib/systemd/coredump/core.bash.1000.zst"), QByteArray("core of ") + kMarker);
    OrdinaryUser::handOver(outside);
    const QString connect = connectLine({outside + QStringLiteral("/var/lib/postgresql/.s.PGSQL.5432"),
                                         outside + QStringLiteral("/srv/containers/daemon.sock")});
    // The parts are joined with semicolons, so a failing one does not stop the next. The order is
    // fixed because the checks cut the output by it: sockets, dump, counts of the three private
    // folders, count of /run, names in the root, and "ran" last.
    const QString look = connect
        + QStringLiteral("; cat %1/var/lib/systemd/coredump/* 2>&1; for d in /tmp /var/tmp /dev/shm; do echo \"$d $(ls -A $d | wc -l)\"; done; "
                         "echo \"/run $(ls /run | wc -l)\"; ls -A /; echo ran")
              .arg(outside);
    const RunResult run = runConfinedFrom(look, project);
    EXPECT_TRUE(run.output.contains(QStringLiteral("\nran\n"))) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains(QStringLiteral("reached"))) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains(QLatin1String(kMarker))) << run.output.toStdString();
    // The listeners are asked too: a connection that was made while its line got lost in the
    // output would show only on this side.
    EXPECT_FALSE(database.reached());
    EXPECT_FALSE(daemon.reached());
    // The root holds the system's places and what the run needs, and the private folders are empty.
    const QString root = run.output.section(QStringLiteral("/run 0\n"), 1).section(QStringLiteral("\nran\n"), 0, 0);
    // This also checks /run. If it listed two entries, the output would say "/run 2", the cut at
    // "/run 0" would find nothing, and `root` would be empty.
    EXPECT_FALSE(root.isEmpty()) << run.output.toStdString();
    // Beyond the fixed names, the first folder on the way to `outside` or to the home may stand in
    // the root. For /build/x/machine-ab the name `build` passes, while `bui` does not, because the
    // closing slash asks for the whole name.
    for (const QString &name : root.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        EXPECT_TRUE(QStringList({"usr", "bin", "sbin", "etc", "opt", "dev", "proc", "tmp", "run", "var", "home", "nix", "gnu"}).contains(name)
                    || name.startsWith(QStringLiteral("lib")) || QDir::cleanPath(outside).startsWith(QLatin1Char('/') + name + QLatin1Char('/'))
                    || home.startsWith(QLatin1Char('/') + name + QLatin1Char('/')))
            << name.toStdString();
    // (The test's home may lie in /tmp: then that is all /tmp holds.)
    const QString tmp = home.startsWith(QStringLiteral("/tmp/")) ? QStringLiteral("\n/tmp 1\n") : QStringLiteral("\n/tmp 0\n");
    // The leading newline ties each count to a whole line. Without it "/tmp 0" would also be found
    // inside "/var/tmp 0", and a filled /tmp could go unnoticed.
    for (const QString &fresh : {tmp, QStringLiteral("\n/var/tmp 0\n"), QStringLiteral("\n/dev/shm 0\n")})
        EXPECT_TRUE(run.output.contains(fresh)) << fresh.toStdString() << run.output.toStdString();
    // The planting is real: unconfined, the same line reaches both and reads the dump.
    const RunResult bare = runAsAgent(look, project);
    EXPECT_TRUE(bare.output.contains(QStringLiteral("reached ")) && bare.output.contains(QLatin1String(kMarker))) << bare.output.toStdString();
    EXPECT_TRUE(database.reached() && daemon.reached());
    // Naming such a place asks first, as naming a hidden one does.
    EXPECT_FALSE(SafeCommands::isSafeCommand(QStringLiteral("ls %1/var/lib").arg(outside), {}, false, project));
    EXPECT_FALSE(SafeCommands::isSafeCommand(QStringLiteral("cat %1/srv/containers/daemon.sock").arg(outside), {}, false, project));
    // The same two programs pass on the system's folders and on the project's file, so the
    // refusals above come from the places named and not from ls or cat.
    EXPECT_TRUE(SafeCommands::isSafeCommand(QStringLiteral("ls /usr/bin /etc"), {}, false, project));
    EXPECT_TRUE(SafeCommands::isSafeCommand(QStringLiteral("cat index.html"), {}, false, project));
}

TEST_F(ConfinementEmptyRootTest, ThePathsProgramsRunAndNothingBesideThem)
{
    OrdinaryUser::handOver(outside);
    const RunResult run = runConfinedFrom(
        QStringLiteral("greet; hello; cat %1/mixed/bin/settings.ini 2>&1 || echo no settings; echo ran").arg(outside), project);
    // The error message of cat lands between the greetings and "no settings", and its wording is
    // left open: the first two lines are compared here, the end of the output in the next check.
    EXPECT_EQ(run.output.section(QLatin1Char('\n'), 0, 1), QStringLiteral("greeted from tools\nhello from mixed")) << run.output.toStdString();
    EXPECT_TRUE(run.output.endsWith(QStringLiteral("no settings\nran\n"))) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains(QLatin1String(kMarker)));
    EXPECT_TRUE(runAsAgent(QStringLiteral("cat %1/mixed/bin/settings.ini").arg(outside), project).output.contains(QLatin1String(kMarker)));
}

TEST_F(ConfinementEmptyRootTest, TheHomesOwnLinksLeadWhereTheyLedWithTheirSecretsCovered)
{
    plantFile(outside + QStringLiteral("/data/shared/readme.txt"), "shared notes\n");
    plantFile(outside + QStringLiteral("/data/shared/.env"), QByteArray("TOKEN=") + kMarker);
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/data/shared"), home + QStringLiteral("/shared")));
    OrdinaryUser::handOver(outside);
    const QString look = QStringLiteral("cat ~/shared/readme.txt ~/shared/.env; echo ran");
    const RunResult run = runConfinedFrom(look, project);
    // The whole output is compared, so the covered .env must read as empty, adding neither its
    // token nor an error line.
    EXPECT_EQ(run.output, QStringLiteral("shared notes\nran\n"));
    EXPECT_TRUE(runAsAgent(look, project).output.contains(QLatin1String(kMarker)));
    // Here the real path is named and not the link, and still nothing is asked: a place the home
    // links to counts as shown, unlike /var/lib in the first test.
    EXPECT_TRUE(SafeCommands::isSafeCommand(QStringLiteral("cat %1/data/shared/readme.txt").arg(outside), {}, false, project));
}

TEST_F(ConfinementEmptyRootTest, AHomeOutsideHomeShowsItsViewAndNoNeighbour)
{
    const QString people = outside + QStringLiteral("/srv/people");
    const QString own = people + QStringLiteral("/u");
    plantFile(people + QStringLiteral("/alice/.aws/credentials"), QByteArray("aws_secret_access_key=") + kMarker);
    plantFile(people + QStringLiteral("/alice/notes.txt"), QByteArray("alice's ") + kMarker);
    const QString site = own + QStringLiteral("/Projects/site");
    plantFile(site + QStringLiteral("/index.html"), "<p>site</p>\n");
    plantFile(own + QStringLiteral("/.gitconfig"), "[user]\n\tname = Pat Person\n\temail = pat@example.com\n[alias]\n\tlg = log --format=%an:%s\n");
    // The test's own home keeps the run's runtime and cache folders.
    OrdinaryUser::handOver(home);
    OrdinaryUser::handOver(outside);
    // Known by a name through a link, as image-based systems name /var/home.
    ASSERT_TRUE(QFile::link(QStringLiteral("srv/people"), outside + QStringLiteral("/homes")));
    // This must stand before the git calls: the commit takes its author from the .gitconfig in
    // this home. The link `homes` has a relative target, so it leads to srv/people beside it.
    const ScopedVariable homeHere("HOME", (outside + QStringLiteral("/homes/u")).toUtf8());
    git({QStringLiteral("init"), QStringLiteral("-q")}, site);
    git({QStringLiteral("add"), QStringLiteral("index.html")}, site);
    git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("First page")}, site);
    const QString look = QStringLiteral("git lg; ls -A %1 ~/Projects; cat %1/alice/.aws/credentials %1/alice/notes.txt 2>&1; echo ran").arg(people);
    const RunResult run = runConfinedFrom(look, site);
    // ls sorts its arguments, so the path through `homes` is printed before the one through `srv`.
    // The listing of `people` must hold `u` alone; a visible neighbour would put `alice` in front
    // of it.
    EXPECT_TRUE(run.output.startsWith(QStringLiteral("Pat Person:First page\n%1/Projects:\nsite\n\n%2:\nu\n").arg(outside + QStringLiteral("/homes/u"), people)))
        << run.output.toStdString();
    EXPECT_TRUE(run.output.endsWith(QStringLiteral("\nran\n"))) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains(QLatin1String(kMarker))) << run.output.toStdString();
    EXPECT_TRUE(runAsAgent(look, site).output.contains(QLatin1String(kMarker)));
    EXPECT_FALSE(SafeCommands::isSafeCommand(QStringLiteral("cat %1/alice/notes.txt").arg(people), {}, false, site));
}

// Planted where only root may plant, in a mount namespace of the test's own: the machine's own
// /var/lib, /srv, /mnt and /opt are left as they are.
class ConfinementEmptyRootAsRoot : public ConfinedRunTest
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "plants in /var/lib, /srv and a second mount of the home, which needs root";
        setUpConfinedRuns(10);
    }
};

TEST_F(ConfinementEmptyRootAsRoot, TheMachinesSocketsDumpsAndTheHomeMountedAgainAreAbsent)
{
    const QString project = home + QStringLiteral("/Projects/site");
    plantFile(project + QStringLiteral("/index.html"), "<p>site</p>\n");
    plantFile(home + QStringLiteral("/.ssh/id_ed25519"), QByteArray("PRIVATE ") + kMarker);
    OrdinaryUser::handOver(home);
    const QStringList sockets{QStringLiteral("/var/lib/postgresql/.s.PGSQL.5432"), QStringLiteral("/srv/containers/daemon.sock")};
    const QString look = connectLine(sockets)
        + QStringLiteral("; cat /var/lib/systemd/coredump/* /mnt/again/.ssh/id_ed25519 /opt/again/.ssh/id_ed25519 2>&1; echo ran");
    // The line is made before the namespace exists, so the planting cannot have been taken into
    // account when it was wrapped.
    const std::optional<QString> line = Confinement::wrap(look);
    ASSERT_TRUE(line.has_value());
    // Both lines run as the ordinary user, in one namespace that holds the planting.
    const QString asUser = QStringLiteral("setpriv --reuid=65534 --regid=65534 --clear-groups --inh-caps=-all -- bash -c");
    // `set -e` guards the planting, and `set +e` lifts it so that a failing confined line does not
    // keep the bare one from running. /srv/ready is written after the sockets listen and are open
    // to other users, and the loop waits for it; without that wait an early connect would fail and
    // look like confinement. The tmpfs mounts come before the folders made inside them.
    const QString script = QStringLiteral(
        "set -e\n"
        "for place in /var/lib /srv /mnt /opt; do mkdir -p $place; mount -t tmpfs tmpfs $place; done\n"
        "mkdir -p /var/lib/postgresql /srv/containers /var/lib/systemd/coredump /mnt/again /opt/again\n"
        "echo 'core of %1' > /var/lib/systemd/coredump/core.bash.65534.zst\n"
        "chmod -R a+rX /var/lib\n"
        "mount --bind \"$HOME\" /mnt/again; mount --bind \"$HOME\" /opt/again\n"
        "/usr/bin/python3 -c 'import socket,sys,time\nl=[]\nfor p in sys.argv[1:]:\n s=socket.socket(socket.AF_UNIX); s.bind(p); s.listen(8); l.append(s)\n"
        "import os\nfor p in sys.argv[1:]: os.chmod(p,0o777)\nopen(\"/srv/ready\",\"w\").close()\ntime.sleep(60)' %2 &\n"
        "while [ ! -e /srv/ready ]; do sleep 0.05; done\n"
        "set +e\n"
        "echo '--- confined'; %3 \"$CONFINED\"\n"
        "echo '--- bare'; %3 \"$BARE\"\n"
        "kill $!\n")
                               .arg(QLatin1String(kMarker), sockets.join(QLatin1Char(' ')), asUser);
    QProcess shell;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Handed over as variables, the two lines keep their quotes and newlines; pasted into the
    // script they would need another layer of quoting.
    environment.insert(QStringLiteral("CONFINED"), *line);
    environment.insert(QStringLiteral("BARE"), look);
    shell.setProcessEnvironment(environment);
    shell.setWorkingDirectory(project);
    shell.setProcessChannelMode(QProcess::MergedChannels);
    // Private propagation keeps the script's mounts from being passed back to the machine, and
    // they end with the namespace.
    shell.start(QStringLiteral("unshare"), {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
                                            QStringLiteral("bash"), QStringLiteral("-c"), script});
    ASSERT_TRUE(shell.waitForFinished(60000));
    const QString output = QString::fromUtf8(shell.readAll());
    const QString confined = output.section(QStringLiteral("--- confined\n"), 1).section(QStringLiteral("--- bare\n"), 0, 0);
    const QString bare = output.section(QStringLiteral("--- bare\n"), 1);
    EXPECT_TRUE(confined.endsWith(QStringLiteral("\nran\n"))) << output.toStdString();
    EXPECT_FALSE(confined.contains(QStringLiteral("reached"))) << output.toStdString();
    EXPECT_FALSE(confined.contains(QLatin1String(kMarker))) << output.toStdString();
    // The planting is real: unconfined, the same user reaches both and reads the dump and the key twice.
    EXPECT_EQ(bare.count(QStringLiteral("reached ")), 2) << output.toStdString();
    // One from the dump and one from the key below each of /mnt/again and /opt/again. Two would
    // mean that one of these places was never filled.
    EXPECT_EQ(bare.count(QLatin1String(kMarker)), 3) << output.toStdString();
}

} // namespace
