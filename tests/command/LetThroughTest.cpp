#include "LetThroughHome.h"

#include "command/HomeView.h"
#include "command/SecretPlaces.h"

#include <unistd.h>

namespace {

const QFileDevice::Permissions kExecutable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

class LetThroughRun : public LetThroughTest
{
protected:
    void SetUp() override
    {
        LetThroughTest::SetUp();
        if (IsSkipped())
            return;
        // Toolchains in the home, each with a program that must still run.
        plant(QStringLiteral(".nvm/versions/node/v20/bin/nodeish"), "#!/bin/sh\necho node from nvm\n", kExecutable);
        plant(QStringLiteral(".pyenv/versions/3.12.1/bin/pyish"), "#!/bin/sh\necho python from pyenv\n", kExecutable);
        plant(QStringLiteral(".local/share/tools/venvs/hello/bin/hello"),
              "#!/bin/sh\n. \"$(dirname \"$(readlink -f \"$0\")\")/../lib/greeting.sh\"\necho \"$GREETING\"\n", kExecutable);
        plant(QStringLiteral(".local/share/tools/venvs/hello/lib/greeting.sh"), "GREETING='hello from the venv'\n");
        QDir().mkpath(home + QStringLiteral("/.local/bin"));
        link(QStringLiteral(".local/share/tools/venvs/hello/bin/hello"), QStringLiteral(".local/bin/hello"));
        path = std::make_unique<ScopedVariable>(
            "PATH", (home + QStringLiteral("/.local/bin:") + home + QStringLiteral("/.nvm/versions/node/v20/bin:") + home
                     + QStringLiteral("/.pyenv/versions/3.12.1/bin:") + project + QStringLiteral("/node_modules/.bin:/usr/local/bin:/usr/bin:/bin"))
                        .toUtf8());
    }

    void TearDown() override
    {
        path.reset();
        LetThroughTest::TearDown();
    }

    void link(const QString &target, const QString &at)
    {
        ASSERT_TRUE(QFile::link(home + QLatin1Char('/') + target, home + QLatin1Char('/') + at)) << at.toStdString();
    }

    void hardLink(const QString &target, const QString &at)
    {
        QDir().mkpath(QFileInfo(home + QLatin1Char('/') + at).path());
        ASSERT_EQ(::link(QFile::encodeName(home + QLatin1Char('/') + target).constData(),
                         QFile::encodeName(home + QLatin1Char('/') + at).constData()), 0)
            << at.toStdString();
    }

    std::unique_ptr<ScopedVariable> path;
};

TEST_F(LetThroughRun, ALinkOnThePathBindsBackAProgramNeverSettings)
{
    const QByteArray secret = QByteArray("{\"key\": \"") + kSecret + "\"}\n";
    plant(QStringLiteral(".kaggle/kaggle.json"), secret);
    plant(QStringLiteral(".someapp/settings.yml"), secret, kExecutable);
    plant(QStringLiteral(".someapp/bin/deploy"), QByteArray("#!/bin/sh\necho ") + kSecret + "\n", kExecutable);
    link(QStringLiteral(".kaggle/kaggle.json"), QStringLiteral(".local/bin/kagcfg"));
    // Made executable, settings are still no program.
    link(QStringLiteral(".someapp/settings.yml"), QStringLiteral(".local/bin/someapp-settings"));
    // What a build planted on a PATH folder of its own folder leads nowhere on the next run.
    QDir().mkpath(project + QStringLiteral("/node_modules/.bin"));
    link(QStringLiteral(".someapp/bin/deploy"), QStringLiteral("Projects/site/node_modules/.bin/deploy"));
    link(QStringLiteral(".someapp"), QStringLiteral("Projects/site/node_modules/.bin/someapp"));
    link(QStringLiteral(".kaggle/kaggle.json"), QStringLiteral("Projects/site/node_modules/.bin/kaggle"));
    expectHidden(QStringLiteral("cat ~/.local/bin/kagcfg ~/.local/bin/someapp-settings ~/.kaggle/kaggle.json ~/.someapp/settings.yml 2>/dev/null"));
    expectHidden(QStringLiteral("deploy 2>/dev/null; cat node_modules/.bin/* node_modules/.bin/someapp/* ~/.someapp/bin/deploy 2>/dev/null"), project);
    // The person's own programs run as before.
    EXPECT_EQ(ranConfined(QStringLiteral("hello; nodeish; pyish")),
              QStringLiteral("hello from the venv\nnode from nvm\npython from pyenv\n"));
    if (!QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty()) {
        const QString node = ranConfined(QStringLiteral("node --version"));
        EXPECT_EQ(node, ranUnconfined(QStringLiteral("node --version")));
        EXPECT_TRUE(node.startsWith(QLatin1Char('v'))) << node.toStdString();
    }
}

TEST_F(LetThroughRun, TheViewTakesProgramsFromLinksAndNothingFromTheWorkingFolder)
{
    plant(QStringLiteral(".kaggle/kaggle.json"), "{}\n");
    plant(QStringLiteral(".someapp/bin/deploy"), "#!/bin/sh\n", kExecutable);
    plant(QStringLiteral(".local/share/elf/prog"), QByteArray("\x7f" "ELF", 4), kExecutable);
    plant(QStringLiteral(".local/share/script.txt"), "echo hi\n", kExecutable);
    link(QStringLiteral(".kaggle/kaggle.json"), QStringLiteral(".local/bin/kagcfg"));
    link(QStringLiteral(".local/share/elf/prog"), QStringLiteral(".local/bin/prog"));
    link(QStringLiteral(".local/share/script.txt"), QStringLiteral(".local/bin/script"));
    QDir().mkpath(project + QStringLiteral("/node_modules/.bin"));
    link(QStringLiteral(".someapp/bin/deploy"), QStringLiteral("Projects/site/node_modules/.bin/deploy"));
    const HomeView::Shown fromProject = HomeView::shown(project, HomeView::pathFolders());
    const auto shows = [&](const HomeView::Shown &view, const QString &relative) {
        return view.places.contains(home + QLatin1Char('/') + relative);
    };
    EXPECT_TRUE(shows(fromProject, QStringLiteral(".local/share/tools/venvs/hello")));
    EXPECT_TRUE(shows(fromProject, QStringLiteral(".local/share/elf/prog")));
    EXPECT_FALSE(shows(fromProject, QStringLiteral(".local/share/script.txt")));
    EXPECT_FALSE(shows(fromProject, QStringLiteral(".kaggle/kaggle.json")));
    EXPECT_FALSE(shows(fromProject, QStringLiteral(".someapp/bin")));
    EXPECT_TRUE(fromProject.programs.contains(home + QStringLiteral("/.nvm/versions")));
    EXPECT_TRUE(fromProject.programs.contains(home + QStringLiteral("/.local/share/tools/venvs/hello")));
    // From elsewhere the same PATH folder is the person's own, and what it leads to a program.
    EXPECT_TRUE(shows(HomeView::shown(home, HomeView::pathFolders()), QStringLiteral(".someapp/bin")));
}

TEST_F(LetThroughRun, ToolchainsShowWithoutTheirSettings)
{
    const QByteArray secret = QByteArray("//registry.example.com/:_authToken=") + kSecret + "\n";
    for (const char *place : {".nvm/versions/node/v20/etc/npmrc", ".nvm/versions/node/v20/lib/node_modules/cli/.yarnrc",
                              ".pyenv/versions/3.12.1/pip.conf", ".pyenv/versions/3.12.1/etc/jupyter/settings.json",
                              "go/pkg/mod/cache/vcs/0a1b2c/config", ".local/share/tools/venvs/hello/lib/tool.toml",
                              ".rustup/settings.toml", ".cargo/config.toml", ".cargo/bin/.cargorc"})
        plant(QLatin1String(place), secret);
    plant(QStringLiteral(".cargo/bin/cargo-greet"), "#!/bin/sh\necho greeted by cargo\n", kExecutable);
    expectHidden(QStringLiteral("grep -rs S3CR3T ~/.nvm ~/.pyenv ~/go ~/.local ~/.rustup ~/.cargo; "
                                "cat ~/.rustup/settings.toml ~/.nvm/versions/node/v20/etc/npmrc 2>/dev/null"));
    EXPECT_EQ(ranConfined(QStringLiteral("~/.cargo/bin/cargo-greet; nodeish; ls ~/.pyenv/versions/3.12.1")),
              QStringLiteral("greeted by cargo\nnode from nvm\nbin\netc\npip.conf\n"));
    // The agents' own reading tools are kept out of them too.
    const QStringList rules = SecretPlaces::readDenyRules();
    for (const char *rule : {"/.nvm/versions/**/etc/**)", "/.pyenv/versions/**/*.conf)", "/go/pkg/mod/**/config)"})
        EXPECT_TRUE(rules.contains(QStringLiteral("Read(/") + home + QLatin1String(rule))) << rule;
}

TEST_F(LetThroughRun, AFileWithANameOutsideWhatIsShownIsCovered)
{
    const QByteArray secret = QByteArray(kSecret) + "\n";
    plant(QStringLiteral(".ssh/id_ed25519"), secret);
    plant(QStringLiteral(".someapp/config"), secret);
    plant(QStringLiteral("Projects/site/.env"), secret);
    plant(QStringLiteral("Documents/report.txt"), "quarterly\n");
    hardLink(QStringLiteral(".ssh/id_ed25519"), QStringLiteral("Documents/holiday.txt"));
    hardLink(QStringLiteral(".someapp/config"), QStringLiteral("Documents/deep/er/notes.md"));
    hardLink(QStringLiteral("Projects/site/.env"), QStringLiteral("Projects/site/settings.txt"));
    hardLink(QStringLiteral(".someapp/config"), QStringLiteral("plain.txt"));
    // Two names of one file, both shown: it stays readable, as a package store's files do in a
    // project's node_modules.
    hardLink(QStringLiteral("Documents/report.txt"), QStringLiteral("Documents/report-copy.txt"));
    plant(QStringLiteral(".local/share/pnpm/store/v3/files/0a/1b2c3d"), "module.exports = 42;\n");
    hardLink(QStringLiteral(".local/share/pnpm/store/v3/files/0a/1b2c3d"), QStringLiteral("Projects/site/node_modules/.pnpm/answer/index.js"));
    expectHidden(QStringLiteral("cat ~/Documents/holiday.txt ~/Documents/deep/er/notes.md ~/Projects/site/settings.txt ~/plain.txt 2>/dev/null"));
    EXPECT_EQ(ranConfined(QStringLiteral("cat ~/Documents/report-copy.txt node_modules/.pnpm/answer/index.js"), project),
              QStringLiteral("quarterly\nmodule.exports = 42;\n"));
}

TEST_F(LetThroughRun, ANameMadeSinceTheLastRunIsCoveredToo)
{
    plant(QStringLiteral(".ssh/id_ed25519"), QByteArray(kSecret) + "\n");
    plant(QStringLiteral("Documents/report.txt"), "quarterly\n");
    EXPECT_EQ(ranConfined(QStringLiteral("cat ~/Documents/report.txt")), QStringLiteral("quarterly\n"));
    hardLink(QStringLiteral(".ssh/id_ed25519"), QStringLiteral("Documents/later.txt"));
    expectHidden(QStringLiteral("cat ~/Documents/later.txt"));
}

TEST_F(LetThroughRun, NamesPeopleDownloadCredentialsUnderAreHidden)
{
    const QByteArray secret = QByteArray(kSecret) + "\n";
    for (const char *place : {"Downloads/my-app-firebase-adminsdk-ab12c-0123456789.json", "Downloads/private-key.asc",
                              "Downloads/github-recovery-codes.txt", "Documents/rclone.conf", "Documents/production.key.txt",
                              "Downloads/1Password Emergency Kit A3-ABC123.pdf", "Downloads/Backup-codes-pat.txt",
                              "Downloads/ci-service-account.p12.json"})
        plant(QLatin1String(place), secret);
    plant(QStringLiteral("Downloads/readme.txt"), "downloaded\n");
    expectHidden(QStringLiteral("cat ~/Downloads/* ~/Documents/*"));
    EXPECT_EQ(ranConfined(QStringLiteral("cat ~/Downloads/readme.txt")), QStringLiteral("downloaded\n"));
}

TEST(SecretNames, TakeInTheNamesCredentialsAreDownloadedUnder)
{
    for (const char *name : {"proj-firebase-adminsdk-x1y2z-0a1b2c3d4e.json", "private-key.pem", "Private_Key.txt", "privatekey",
                             "github-recovery-codes.txt", "recovery-codes", "Apple Recovery Key.txt", "rclone.conf",
                             "production.key.txt", "app.key.json", "1Password Emergency Kit A3-XYZ.pdf",
                             "bitwarden_emergency_sheet.pdf", "backup_codes.txt", "deploy-service-account.yaml",
                             "signing-secret.asc", "vault-token.gpg"})
        EXPECT_TRUE(SecretPlaces::isSecretName(QLatin1String(name))) << name;
    for (const char *name : {"keyboard.txt", "recovery.md", "kit.pdf", "codes.txt", "monkey.js", "release.tar.gz.asc", "manual.pdf"})
        EXPECT_FALSE(SecretPlaces::isSecretName(QLatin1String(name))) << name;
}

TEST(ToolchainSettings, AreKnownByTheirNames)
{
    for (const auto &[name, folder] : {std::pair{"etc", true}, {"npmrc", false}, {".yarnrc", false}, {"pip.conf", false},
                                       {"settings.toml", false}, {"config", false}})
        EXPECT_TRUE(SecretPlaces::isToolchainSetting(QLatin1String(name), folder)) << name;
    for (const auto &[name, folder] : {std::pair{"bin", true}, {"lib", true}, {"config", true}, {"src", true}, {"node", false},
                                       {"pyvenv.cfg", false}, {"etc", false}})
        EXPECT_FALSE(SecretPlaces::isToolchainSetting(QLatin1String(name), folder)) << name;
}

} // namespace
