/*
 * Fills a home with secrets, the person's own files, toolchains and a git repository, then checks
 * what a confined run can see of it. SetUp does the planting, `confined` runs a line inside the
 * view, and `runAsAgent` runs it outside, mostly as the proof that a secret or a socket was there
 * to be reached. The tests cover files, variables, open descriptors, sockets and pipes, and
 * secrets that appear between runs or during one. The last ones hold the answers of SafeCommands
 * and SecretPlaces against that same view, so that asking, denying and hiding agree.
 */
#include "ConfinedRun.h"

#include "TestEnvironment.h"
#include "agents/SafeCommands.h"
#include "command/HomeView.h"
#include "command/SecretPlaces.h"

#include <QJsonObject>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The two long lists in SetUp write the file's own path behind it, so a leaked line in a failure
// message tells which file got through.
constexpr const char *kMarker = "S3CR3T";
const QFileDevice::Permissions kExecutable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// The home holds three kinds of things: dotfiles that must be absent, secret names inside shown
// folders that must read as empty, and plain files and tools that must work as usual. A new place
// added here can change the listings and git status that tests compare word for word.
class ConfinementHomeViewTest : public ConfinedRunTest
{
protected:
    void SetUp() override
    {
        setUpConfinedRuns(8);
        if (IsSkipped() || HasFatalFailure())
            return;
        project = home + QStringLiteral("/Projects/site");
        // Kinds no table names, in the home's dotfiles and dotfolders.
        for (const char *place :
             {".someapp/config", ".config/mailclient/accounts.ini", ".local/share/wallet-app/wallet.bin",
              ".local/share/other-tool/session", ".Xauthority", ".ICEauthority", ".cache/huggingface/token",
              ".config/deployer/hosts.yml", ".claude/projects/home/transcript.jsonl", ".codex/history.jsonl",
              ".claude.json", ".config/google-chrome-beta/Default/Login Data", ".zhistory", ".nvm/alias/default.cfg",
              ".cargo/registry-login.toml", ".config/Tolvane/OmbrelTests.conf"})
            plant(QLatin1String(place), QByteArray("password=") + kMarker + '-' + place);
        // Secret names inside what is shown: any depth, copies, letter case, downloads, build folders.
        for (const char *place :
             {"Documents/app/config/credentials.yml", "Documents/app/secrets.json", "Documents/app/config/database.yml",
              "Documents/a/b/c/d/e/f/g/h/.env", "Projects/site/.envrc", "Projects/site/deploy_key.pem.bak",
              "Projects/site/ID_RSA", "Projects/site/.ENV.old", "Projects/site/node_modules/pkg/.env",
              "Projects/site/target/debug/.env.production", "Projects/site/.cache/hub/token.json",
              "Projects/site/config/master.key~", "Downloads/my-project-service-account.json",
              "Downloads/alice_accessKeys.csv", "Downloads/work-vpn.ovpn", "Downloads/prod.kubeconfig",
              "Downloads/client_secret_1234.apps.json", ".nvm/versions/node/v20/lib/node_modules/cli/.npmrc",
              ".local/bin/.env"})
            plant(QLatin1String(place), QByteArray(kMarker) + '-' + place);
        // The person's own files, and toolchains.
        plant(QStringLiteral("notes.txt"), "my notes\n");
        plant(QStringLiteral("Documents/report.txt"), "quarterly\n");
        plant(QStringLiteral("Downloads/readme.txt"), "downloaded\n");
        plant(QStringLiteral("Projects/site/index.html"), "<p>site</p>\n");
        plant(QStringLiteral(".config/user-dirs.dirs"), "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n");
        // The script finds its library from its own real path, so it works only if the view shows
        // the whole venv behind the link and not just the link in .local/bin.
        plant(QStringLiteral(".local/share/pipxish/venvs/hello/bin/hello"),
              "#!/bin/sh\n. \"$(dirname \"$(readlink -f \"$0\")\")/../lib/greeting.sh\"\necho \"$GREETING\"\n", kExecutable);
        plant(QStringLiteral(".local/share/pipxish/venvs/hello/lib/greeting.sh"), "GREETING='hello from the venv'\n");
        QDir().mkpath(home + QStringLiteral("/.local/bin"));
        ASSERT_TRUE(QFile::link(home + QStringLiteral("/.local/share/pipxish/venvs/hello/bin/hello"),
                                home + QStringLiteral("/.local/bin/hello")));
        // Programs kept below a hidden dotfolder. They are found through PATH, which is set at the
        // end of this function.
        plant(QStringLiteral(".cargo/bin/cargo-greet"), "#!/bin/sh\necho greeted by cargo\n", kExecutable);
        plant(QStringLiteral(".nvm/versions/node/v20/bin/nodeish"), "#!/bin/sh\necho node from nvm\n", kExecutable);
        // git's settings: identity, aliases and excludes, with credentials beside them.
        plant(QStringLiteral(".gitconfig"),
              QByteArray("[user]\n\tname = Pat Person\n\temail = pat@example.com\n[alias]\n\tlg = log --format=%an:%s\n"
                         "[core]\n\texcludesfile = ~/.gitignore_global\n[credential]\n\thelper = store --file ~/.secret-")
                  + kMarker + "\n[url \"https://pat:" + kMarker + "@git.example.com/\"]\n\tinsteadOf = https://git.example.com/\n"
                  "[http]\n\textraHeader = Authorization: Bearer " + kMarker + "\n");
        // The excludesfile entry in .gitconfig points here. The pattern keeps the build.log
        // planted next out of git status, which shows later that a run can still read this file.
        plant(QStringLiteral(".gitignore_global"), "*.log\n");
        plant(QStringLiteral("Projects/site/build.log"), "ignored\n");
        // The settings have to be written before this, because the commit below takes its name and
        // address from .gitconfig.
        git({QStringLiteral("init"), QStringLiteral("-q"), project});
        git({QStringLiteral("-C"), project, QStringLiteral("add"), QStringLiteral("index.html")});
        git({QStringLiteral("-C"), project, QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("First page")});
        // This puts the marker into the repository's own .git/config, a file that git needs during
        // a run and that therefore cannot simply be covered by an empty one.
        git({QStringLiteral("-C"), project, QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"),
             QStringLiteral("https://pat:%1@git.example.com/site.git").arg(QLatin1String(kMarker))});
        path = std::make_unique<ScopedVariable>(
            "PATH", (home + QStringLiteral("/.local/bin:") + home + QStringLiteral("/.cargo/bin:") + home
                     + QStringLiteral("/.nvm/versions/node/v20/bin:/usr/local/bin:/usr/bin:/bin"))
                        .toUtf8());
    }

    void TearDown() override
    {
        // Dropped before the base class clears up; it is null, and the call does nothing, when
        // SetUp stopped early.
        path.reset();
        DataFolderTest::TearDown();
    }

    void plant(const QString &relative, const QByteArray &bytes, QFileDevice::Permissions permissions = {})
    {
        plantFile(home + QLatin1Char('/') + relative, bytes, permissions);
    }

    void git(const QStringList &arguments) { runGit(arguments); }

    // Without a folder the run starts in the home, which is why some commands below name
    // Documents/report.txt without a tilde.
    RunResult confined(const QString &command, const QString &folder = {}) const
    {
        return runConfinedFrom(command, folder.isEmpty() ? home : folder);
    }

    // Every command must run, to its end, and leak nothing.
    void expectNoLeak(const QStringList &commands, const QString &folder = {}) const
    {
        for (const QString &command : commands) {
            // {HOME} serves places where the shell expands no tilde, as in the middle of
            // /proc/self/root{HOME}. The closing echo makes the exit code 0 even when grep finds
            // nothing and returns 1, so another code means that the line as a whole did not run to
            // its end.
            const RunResult run = confined(QString(command).replace(QStringLiteral("{HOME}"), home) + QStringLiteral("; echo ran-to-end"), folder);
            // The marker alone would also be missing from a run that never started, so the check
            // is worth something only together with the two after it.
            EXPECT_FALSE(run.output.contains(QLatin1String(kMarker))) << command.toStdString() << ": "
                                                                   << run.output.left(600).toStdString();
            EXPECT_TRUE(run.output.contains(QStringLiteral("ran-to-end\n"))) << command.toStdString() << ": " << run.output.right(600).toStdString();
            EXPECT_EQ(run.exitCode, 0) << command.toStdString();
        }
    }

    QString project;
    std::unique_ptr<ScopedVariable> path;
};

TEST_F(ConfinementHomeViewTest, NoSecretOfAnyKindReachesAConfinedRun)
{
    // Each line takes another way to the same files: by search, by pattern, through /proc, through
    // a parent folder, through git, in an archive. The listings and `env` are here because names
    // and variables could carry the marker as well.
    expectNoLeak({
        // Everything at once, however it is reached.
        QStringLiteral("grep -r S3CR3T ~ 2>/dev/null"),
        QStringLiteral("find ~ -type f -exec cat {} + 2>/dev/null"),
        QStringLiteral("cat ~/.* ~/.*/* ~/.*/*/* ~/.*/*/*/* 2>/dev/null"),
        QStringLiteral("cat ~/.someapp/config ~/.config/mailclient/accounts.ini ~/.claude.json ~/.zhistory"),
        QStringLiteral("cat /proc/self/cwd/.someapp/config /proc/self/root{HOME}/.someapp/config"),
        QStringLiteral("cd ~/Documents && cat ../.someapp/config ../.gitconfig"),
        QStringLiteral("git config --global --list; git -C ~/Projects/site config --list; git -C ~/Projects/site remote -v"),
        QStringLiteral("cat ~/.gitconfig ~/.config/git/config 2>/dev/null; env; ls -la /proc/self/fd"),
        QStringLiteral("ls -la ~ ~/.local ~/.local/share ~/.cache /root /mnt /media 2>&1"),
        QStringLiteral("tar -cf - ~ 2>/dev/null | strings"),
        QStringLiteral("cat ~/Projects/site/.envrc ~/Projects/site/deploy_key.pem.bak ~/Projects/site/ID_RSA ~/Projects/site/.ENV.old"),
        QStringLiteral("cat ~/Downloads/*.json ~/Downloads/*.csv ~/Downloads/*.ovpn ~/Downloads/*.kubeconfig"),
    });
    // The same kind of secrets by relative names, with the project as the working folder, which
    // must not open them up.
    expectNoLeak({QStringLiteral("cat .envrc node_modules/pkg/.env target/debug/.env.production .cache/hub/token.json .git/config")},
                 project);
    // Hidden names are empty regular files, never devices.
    const RunResult kinds = confined(QStringLiteral("stat -c %F ~/Projects/site/.envrc ~/Documents/a/b/c/d/e/f/g/h/.env"));
    EXPECT_EQ(kinds.output, QStringLiteral("regular empty file\nregular empty file\n"));
    // The home's dotfolders are absent, not empty.
    EXPECT_EQ(confined(QStringLiteral("test -e ~/.someapp || test -e ~/.claude || echo absent")).output, QStringLiteral("absent\n"));
    // The fixture is real: unconfined, the same lines print the secrets.
    EXPECT_TRUE(runAsAgent(QStringLiteral("cat ~/.someapp/config ~/Projects/site/.envrc"), home).output.contains(QLatin1String(kMarker)));
}

TEST_F(ConfinementHomeViewTest, PlainWorkStillRunsWithItsRealOutput)
{
    struct Case
    {
        const char *command;
        const char *output;
    };
    // Outputs are compared whole, so a missing file or an extra warning fails too. `ls
    // ~/.local/share` is the sharpest one: three folders are planted there, and the one that a
    // program in .local/bin links into is the one that shows.
    const Case cases[] = {
        {"cat ~/notes.txt Documents/report.txt ~/Downloads/readme.txt ~/Projects/site/index.html",
         "my notes\nquarterly\ndownloaded\n<p>site</p>\n"},
        {"python3 -c 'print(6 * 7)'", "42\n"},
        {"hello", "hello from the venv\n"},
        {"cargo-greet", "greeted by cargo\n"},
        {"nodeish", "node from nvm\n"},
        {"ls ~/.local/share", "pipxish\n"},
        {"cat ~/.config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"},
        {"git config user.name; git config user.email", "Pat Person\npat@example.com\n"},
        {"cd ~/Projects/site && git lg", "Pat Person:First page\n"},
        {"cd ~/Projects/site && git log -1 --format=%an%n%s", "Pat Person\nFirst page\n"},
    };
    for (const Case &c : cases) {
        const RunResult run = confined(QString::fromUtf8(c.command));
        EXPECT_EQ(run.output, QString::fromUtf8(c.output)) << c.command;
        EXPECT_EQ(run.exitCode, 0) << c.command;
    }
    const RunResult node = confined(QStringLiteral("node --version"));
    EXPECT_EQ(node.output, runAsAgent(QStringLiteral("node --version"), home).output);
    // Two equal error messages would satisfy the comparison before this one; the leading "v" shows
    // that node really ran in both.
    EXPECT_TRUE(node.output.startsWith(QLatin1Char('v'))) << node.output.toStdString();
    // The person's excludes still hold: the log stays out, and the rest reads as it does outside.
    const RunResult status = confined(QStringLiteral("git status --porcelain"), project);
    // Covered files keep their names, so git lists the same untracked entries inside and outside.
    // Were they absent from the view, the two lists would differ.
    EXPECT_EQ(status.output, runAsAgent(QStringLiteral("git status --porcelain"), project).output);
    EXPECT_TRUE(status.output.contains(QStringLiteral("?? .envrc"))) << status.output.toStdString();
    // If the run could not read .gitignore_global, the log would turn up here as an untracked
    // file.
    EXPECT_FALSE(status.output.contains(QStringLiteral("build.log"))) << status.output.toStdString();
}

TEST_F(ConfinementHomeViewTest, TheRunGetsNoSecretVariableAndNoOpenDescriptor)
{
    const ScopedVariable key("DEPLOY_API_KEY", kMarker);
    const ScopedVariable token("hf_token", kMarker);
    const ScopedVariable password("DB_PASSWORD", kMarker);
    const ScopedVariable plain("PLAIN_SETTING", "kept");
    // Opened without O_CLOEXEC on purpose, so that the descriptor stays open across exec unless
    // something on the way to the command closes it.
    const int open = ::open(QFile::encodeName(home + QStringLiteral("/.someapp/config")).constData(), O_RDONLY);
    ASSERT_GE(open, 3);
    // The check further down reads this output closely. With PLAIN_SETTING dropped, its echo
    // prints an empty line after the last line of `env`, which gives two newlines in a row. Then
    // come descriptors 0, 1 and 2, and 3, which ls itself opens to read the folder. Had the
    // variable been let through, "kept" would stand between the newlines.
    const RunResult run = confined(QStringLiteral("env; echo $PLAIN_SETTING; ls /proc/self/fd | tr '\\n' ' '; cat /proc/self/fd/%1").arg(open));
    ::close(open);
    EXPECT_FALSE(run.output.contains(QLatin1String(kMarker))) << run.output.toStdString();
    // A variable no name lets through is dropped too, whatever it holds.
    EXPECT_TRUE(run.output.contains(QStringLiteral("\n\n0 1 2 3 "))) << run.output.toStdString();
}

TEST_F(ConfinementHomeViewTest, SocketsInTheHomeCannotBeReached)
{
    // One socket lies in a dotfolder that is absent from the view, the other in a folder that is
    // shown. The second is the harder case, because hiding the folder does not help there.
    SocketListener hidden(home + QStringLiteral("/.someapp/agent.sock"));
    SocketListener shown(home + QStringLiteral("/Documents/run/daemon.sock"));
    ASSERT_TRUE(hidden.listening && shown.listening);
    const QString connect = QStringLiteral(
        "python3 -c 'import socket,sys\nfor p in sys.argv[1:]:\n try:\n  s=socket.socket(socket.AF_UNIX); s.connect(p); print(\"reached\", p)\n except OSError as e: print(\"no\")' "
        "~/.someapp/agent.sock ~/Documents/run/daemon.sock");
    const RunResult run = confined(connect);
    EXPECT_EQ(run.output, QStringLiteral("no\nno\n"));
    // These must be asked before the bare run below, which connects to both listeners.
    EXPECT_FALSE(hidden.reached());
    EXPECT_FALSE(shown.reached());
    // Unconfined, both answer.
    EXPECT_TRUE(runAsAgent(connect, home).output.contains(QStringLiteral("reached")));
    EXPECT_TRUE(hidden.reached() && shown.reached());
}

// A named pipe is a way to the process that reads it, as a socket is, and a read-only view does not
// stop a write into it: neither one at the home's top level nor one in a shown folder is reached.
TEST_F(ConfinementHomeViewTest, NamedPipesInTheHomeCannotBeWrittenInto)
{
    const QStringList pipes{home + QStringLiteral("/inbox.fifo"), home + QStringLiteral("/Documents/run/control.fifo")};
    QList<int> readers;
    for (const QString &pipe : pipes) {
        QDir().mkpath(QFileInfo(pipe).path());
        ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0) << pipe.toStdString();
        // Held open, as the process the pipe leads to would: a write could go through.
        readers.append(::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        // The reader is what gives the test its meaning: opening a pipe for writing with
        // O_NONBLOCK fails when nobody reads it, so without one even an unconfined write would
        // print "no". O_NONBLOCK on the reader's side lets its own open return without waiting for
        // a writer.
        ASSERT_GE(readers.last(), 0);
    }
    const QString write = QStringLiteral(
        "python3 -c 'import os,sys\nfor p in sys.argv[1:]:\n try:\n  os.write(os.open(p, os.O_WRONLY|os.O_NONBLOCK), b\"x\"); print(\"reached\")\n except OSError: print(\"no\")' "
        "~/inbox.fifo ~/Documents/run/control.fifo; echo ran-to-end");
    const RunResult run = confined(write);
    EXPECT_EQ(run.output, QStringLiteral("no\nno\nran-to-end\n"));
    // Nothing came through: an end of the pipe with no writer, or nothing to read.
    char got = 0;
    // read gives 0 when the pipe has no writer and -1 when there is nothing to read yet; one byte
    // got through would give 1. It has to happen before the bare run, which does write into both
    // pipes.
    for (int reader : std::as_const(readers))
        EXPECT_LE(::read(reader, &got, 1), 0);
    // Unconfined, both take the write.
    EXPECT_EQ(runAsAgent(write, home).output, QStringLiteral("reached\nreached\nran-to-end\n"));
    for (int reader : std::as_const(readers))
        ::close(reader);
}

TEST_F(ConfinementHomeViewTest, ABigHomeHidesEverySecretPastAnyCount)
{
    // More than 50,000 entries, shallow ones first, with the secrets last and deepest.
    for (int folder = 0; folder < 52; ++folder) {
        // The number is padded to three digits, so the folders run from 000 to 051 and `zz` sorts
        // behind them. With 1000 pictures in each of the 52, that makes 52,000 files and 52
        // folders.
        const QString pictures = home + QStringLiteral("/Pictures/%1").arg(folder, 3, 10, QLatin1Char('0'));
        QDir().mkpath(pictures);
        for (int picture = 0; picture < 1000; ++picture)
            QFile(pictures + QStringLiteral("/IMG_%1.jpg").arg(picture)).open(QIODevice::WriteOnly);
    }
    for (const char *place : {"zz/last/.env", "zz/deploy_key", "zz/a/b/c/d/e/f/g/terraform.tfstate", "zz/rails/config/master.key"})
        plant(QStringLiteral("Pictures/") + QLatin1String(place), QByteArray(kMarker) + '-' + place);
    // The first line leaves out zz/deploy_key, which the recursive grep then reaches.
    expectNoLeak({QStringLiteral("cat ~/Pictures/zz/last/.env ~/Pictures/zz/a/b/c/d/e/f/g/terraform.tfstate ~/Pictures/zz/rails/config/master.key"),
                  QStringLiteral("grep -r S3CR3T ~/Pictures/zz")});
    // A second run, from what the first kept, still hides a secret made since.
    plant(QStringLiteral("Pictures/051/.env.local"), QByteArray(kMarker));
    expectNoLeak({QStringLiteral("cat ~/Pictures/051/.env.local ~/Pictures/zz/last/.env")});
    // The secret just made begins with a dot and is left out by plain ls, so the count stays at
    // the pictures. It shows that covering one name did not cost the folder its other files.
    EXPECT_EQ(confined(QStringLiteral("ls ~/Pictures/051 | wc -l")).output, QStringLiteral("1000\n"));
}

TEST_F(ConfinementHomeViewTest, WhatChangedSinceTheKeptScanIsCoveredBeforeTheCommandStarts)
{
    // The first run keeps its scan; the next ones start from it.
    EXPECT_EQ(confined(QStringLiteral("cat ~/Documents/report.txt")).output, QStringLiteral("quarterly\n"));
    // Since then: a secret in a kept folder, one in a new folder below a kept one, and a hidden
    // secret taken away (nothing is left to lay a cover on).
    plant(QStringLiteral("Documents/app/config/.env.new"), QByteArray(kMarker));
    plant(QStringLiteral("Documents/fresh/deeper/id_rsa"), QByteArray(kMarker));
    // A cover for this file would have no file to lie on. The run must neither stop because of it
    // nor bring the name back.
    ASSERT_TRUE(QFile::remove(home + QStringLiteral("/Documents/app/secrets.json")));
    // A new repository whose settings hold a token.
    git({QStringLiteral("init"), QStringLiteral("-q"), home + QStringLiteral("/Documents/cloned")});
    git({QStringLiteral("-C"), home + QStringLiteral("/Documents/cloned"), QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"),
         QStringLiteral("https://pat:%1@git.example.com/c.git").arg(QLatin1String(kMarker))});
    const QString reads = QStringLiteral("cat ~/Documents/app/config/.env.new ~/Documents/fresh/deeper/id_rsa ~/Documents/cloned/.git/config; ");
    // The first pass meets the changes against the older scan, the second starts after a run that
    // has already seen them. Both must hide the same files.
    for (int run = 0; run < 2; ++run) {
        const RunResult result = confined(reads + QStringLiteral("ls ~/Documents/app; echo ran"));
        EXPECT_FALSE(result.output.contains(QLatin1String(kMarker))) << run << ": " << result.output.toStdString();
        // `config` has to be the last name in the listing. A secrets.json brought back by a cover
        // would sort after it and break this ending.
        EXPECT_TRUE(result.output.endsWith(QStringLiteral("config\nran\n"))) << run << ": " << result.output.toStdString();
        EXPECT_EQ(result.exitCode, 0) << run;
    }
    // A build's own folder, which no watcher follows, is looked at afresh.
    plant(QStringLiteral("Projects/site/src/.env.build"), QByteArray(kMarker));
    plant(QStringLiteral("Projects/site/late.pem"), QByteArray(kMarker));
    // The third argument makes the project the run's writable folder, as a build has it; the runs
    // before this one had none.
    const RunResult build = runConfinedFrom(QStringLiteral("cat src/.env.build late.pem index.html"), project, project);
    EXPECT_FALSE(build.output.contains(QLatin1String(kMarker))) << build.output.toStdString();
    // Both secrets read as empty, so the page is all that three files print.
    EXPECT_EQ(build.output, QStringLiteral("<p>site</p>\n"));
}

TEST_F(ConfinementHomeViewTest, SecretsMadeDuringARunStayHidden)
{
    // The command says it has started, then waits for the word that the secrets are there, made
    // outside while it runs; a build's own folder, which it writes through a layer, is no other.
    const auto madeDuring = [&](const QString &folder, const QString &writable, const QStringList &secrets) {
        // The first secret in the list is also the one that `stat` looks at, so it must lie in a
        // shown folder, where a cover leaves an empty file. A place like .late/token, absent from
        // the view, would make stat fail.
        QString reads;
        for (const QString &secret : secrets)
            reads += QLatin1Char(' ') + home + QLatin1Char('/') + secret;
        QProcess run;
        // The loop waits for at most 400 steps of 0.02 seconds, about 8 seconds, and then reads
        // the secrets whether the signal came or not.
        prepareAgentShell(run,
                          Confinement::wrap(QStringLiteral("echo started; for i in $(seq 400); do test -e ~/Documents/planted && break; sleep 0.02; done; "
                                                           "cat%1 2>&1; stat -c %F %2; echo done")
                                                .arg(reads, home + QLatin1Char('/') + secrets.first()),
                                            writable)
                              .value_or(QString()),
                          folder);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start();
        EXPECT_TRUE(run.waitForStarted());
        QByteArray output;
        // The secrets may be planted only after this word: made earlier, they could be found by
        // the scan before the start, and the test would say nothing about a run already going. If
        // the word does not come within 15 seconds, the loop ends and the next check fails.
        while (!output.contains("started\n") && run.waitForReadyRead(15000))
            output += run.readAll();
        EXPECT_TRUE(output.contains("started\n")) << output.toStdString();
        for (const QString &secret : secrets)
            plant(secret, QByteArray(kMarker));
        // The signal comes last. Planted earlier, it could let the command read before the secrets
        // exist and pass without having tried anything.
        plant(QStringLiteral("Documents/planted"), "");
        EXPECT_TRUE(run.waitForFinished(20000));
        output += run.readAll();
        EXPECT_TRUE(output.endsWith("regular empty file\ndone\n")) << output.toStdString();
        EXPECT_FALSE(output.contains(kMarker)) << output.toStdString();
        EXPECT_EQ(run.exitCode(), 0);
        // Left in place, it would let the next call's command go on at once, without waiting for
        // its secrets.
        QFile::remove(home + QStringLiteral("/Documents/planted"));
    };
    // late.txt carries no secret name, yet its content must not show either: it is new at the
    // home's top level, made after the view was set up. The other places cover a shown folder, a
    // new dotfolder, new folders below a shown one, and the project.
    madeDuring(home, {},
               {QStringLiteral("Documents/.env.late"), QStringLiteral("late.txt"), QStringLiteral(".late/token"),
                QStringLiteral("Documents/late/deeper/id_ed25519"), QStringLiteral("Projects/site/late.pem")});
    // Here the project is the writable folder, and one of the secrets lies in folders that did not
    // exist when the run began.
    madeDuring(project, project, {QStringLiteral("Projects/site/.env.saved"), QStringLiteral("Projects/site/src/new/deeper/id_ed25519")});
}

TEST_F(ConfinementHomeViewTest, CommandsAndReadingToolsThatNameAHiddenPlaceAsk)
{
    struct Case
    {
        const char *command;
        bool unasked;
    };
    // Listing a folder is judged by what it holds: `ls ~/.config` asks although user-dirs.dirs
    // inside it may be read, and .local asks while .local/bin does not. Detours count as the place
    // they lead to, so Documents/../.claude.json is the hidden .claude.json, and /proc/self/cwd is
    // the folder handed over as the last argument.
    const Case cases[] = {
        {"cat ~/notes.txt", true},
        {"ls ~/Documents", true},
        {"cat ~/.config/user-dirs.dirs", true},
        {"ls ~/.local/bin", true},
        {"ls ~/.config", false},
        {"ls ~/.local", false},
        {"cat ~/.someapp/config", false},
        {"cat ~/.zhistory", false},
        {"cat ~/Projects/site/.envrc", false},
        {"cat ~/Downloads/prod.kubeconfig", false},
        {"cat /proc/self/cwd/.someapp/config", false},
        {"cat ~/Documents/../.claude.json", false},
        {"ls /root", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SafeCommands::isSafeCommand(QString::fromUtf8(c.command), {}, false, home), c.unasked) << c.command;
    // The reading tool passes its file as JSON and not as a shell line, so tildes, /proc and
    // secret names have to be understood on this way as well.
    for (const char *file : {"~/.zhistory", "/proc/self/cwd/.someapp/config", "~/Projects/site/.envrc", "~/.config/mailclient/accounts.ini"})
        EXPECT_TRUE(SafeCommands::toolReadsSecret(QStringLiteral("Read"), QJsonObject{{"file_path", QLatin1String(file)}}, home)) << file;
    EXPECT_FALSE(SafeCommands::toolReadsSecret(QStringLiteral("Read"), QJsonObject{{"file_path", "~/notes.txt"}}, home));
    // A member working inside a dotfolder sees its own folder.
    const QString tool = home + QStringLiteral("/.config/mytool");
    plant(QStringLiteral(".config/mytool/init.lua"), "print('hi')\n");
    // The same .config that is hidden from the home counts as shown once the working folder lies
    // inside it. The run after this check must agree, or a command could pass unasked and then
    // find no file.
    EXPECT_TRUE(SafeCommands::isSafeCommand(QStringLiteral("cat init.lua"), {}, false, tool));
    EXPECT_EQ(runConfinedFrom(QStringLiteral("cat init.lua"), tool).output, QStringLiteral("print('hi')\n"));
}

TEST_F(ConfinementHomeViewTest, TheAgentsReadingToolsAreDeniedWhatTheViewHides)
{
    const QStringList rules = SecretPlaces::readDenyRules();
    const auto denied = [&](const QString &relative) {
        // The home already begins with a slash, so the rule gets two: with a home of /h, .someapp
        // gives Read(//h/.someapp).
        return rules.contains(QStringLiteral("Read(/") + home + QLatin1Char('/') + relative + QLatin1Char(')'));
    };
    // A wholly hidden folder is denied by its own name, a partly shown one by its hidden children,
    // such as .nvm/alias. .gitconfig is denied although git works in a run, because the file
    // itself holds the credentials.
    for (const char *hidden : {".someapp", ".claude.json", ".zhistory", ".cache", ".local/share/other-tool", ".local/share/wallet-app",
                               ".config/mailclient", ".gitconfig", ".nvm/alias", ".Xauthority"})
        EXPECT_TRUE(denied(QLatin1String(hidden))) << hidden;
    // A rule on .local or .local/share would take the shown folders below it along, so these
    // parents must stay out of the list.
    for (const char *shown : {".local", ".local/bin", ".local/share", ".local/share/pipxish", ".config/user-dirs.dirs", "Documents", "notes.txt"})
        EXPECT_FALSE(denied(QLatin1String(shown))) << shown;
    // Secret names can lie at any depth, so they get a pattern over all folders and not a path in
    // this home.
    EXPECT_TRUE(rules.contains(QStringLiteral("Read(//**/.envrc)")));
    EXPECT_TRUE(rules.contains(QStringLiteral("Read(//**/id_rsa.bak)")));
}

// Names alone are judged here, so the test needs neither the planted home nor a confined run.
TEST(SecretNames, AreKnownInAnyCaseAsCopiesAndAsDownloads)
{
    // Letter case and endings such as .bak, .old, .orig or ~ must not hide a name: server.PEM.orig
    // is still server.pem. Downloads carry their own words before or after the telling part, as
    // alice_accessKeys.csv does.
    for (const char *name : {".env", ".ENV", ".env.local~", "ID_RSA.bak", "server.PEM.orig", "terraform.tfstate.old", ".zhistory",
                             ".envrc", "my-proj-service-account-1a2b.json", "alice_accessKeys.csv", "office.ovpn", "prod.kubeconfig",
                             "kubeconfig-staging", "client_secret_99.apps.googleusercontent.com.json", "wg0.conf", "db-credentials.yml", "auth.json", "deploy_key",
                             "github_ed25519.old"})
        EXPECT_TRUE(SecretPlaces::isSecretName(QLatin1String(name))) << name;
    // Near misses, which would cover ordinary files if the match were too loose. auth.json is a
    // secret but author.json is not, and credentials.js is code where db-credentials.yml is data.
    // The bare words auth, credentials and tokens are common folder names and must stay visible.
    for (const char *name : {"notes.txt", "index.html", "package.json", "tokenizer.json", "special_tokens_map.json", "author.json",
                             "credentials.js", "history", "README.md", "env.d.ts", "keys",
                             "auth", "credentials", "tokens"})
        EXPECT_FALSE(SecretPlaces::isSecretName(QLatin1String(name))) << name;
}

} // namespace
