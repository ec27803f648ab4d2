#include "LetThroughHome.h"

#include "command/GitSettingsCopy.h"

namespace {

using GitSettingsCopy::Whose;

TEST(GitSettingsCopy, KeepsWhatIsNamedAndPlainAliasesOnly)
{
    const QByteArray settings = "# my settings, token ghp_0123456789abcdefghijABCDEFGHIJ\n"
                                "[user]\n\tname = Pat\n\temail = pat@example.com\n"
                                "[core]\n\texcludesfile = ~/.gi\n\tpager = less\n\tsshCommand = ssh -i ~/.ssh/deploy\n"
                                "[init]\n\tdefaultBranch = main\n"
                                "[color \"diff\"]\n\tmeta = yellow\n"
                                "[alias]\n\tst = status\n\tlg = log --format=%an:%s\n"
                                "\tsync = !GH_TOKEN=abc gh repo sync\n"
                                "\tpp = -c http.extraHeader='PRIVATE-TOKEN: abc' push\n"
                                "\tpf = fetch https://pat:abc@git.example.com/r.git\n"
                                "\tpt = push origin glpat0123456789abcdefXYZ\n"
                                "\tlong = log \\\n\t  --oneline\n"
                                "[credential \"https://h\"]\n\thelper = store\n"
                                "[url \"https://pat:tok@h/\"]\n\tinsteadOf = https://h/\n"
                                "[http]\n\textraHeader = Authorization: Bearer tok\n"
                                "[include]\n\tpath = ~/.gitconfig.local\n"
                                "[remote \"origin\"]\n\turl = https://h/r.git\n";
    EXPECT_EQ(GitSettingsCopy::kept(settings, Whose::person),
              QByteArray("[user]\n\tname = Pat\n\temail = pat@example.com\n[core]\n\texcludesfile = ~/.gi\n"
                         "[init]\n\tdefaultBranch = main\n[color \"diff\"]\n\tmeta = yellow\n"
                         "[alias]\n\tst = status\n\tlg = log --format=%an:%s\n\tlong = log \\\n\t  --oneline\n"));
    // A repository's own settings keep what git needs to read it, not what would run or sign in.
    const QByteArray repository = "[core]\n\trepositoryformatversion = 1\n\tbare = false\n\tfsmonitor = ./watch.sh\n"
                                  "\thooksPath = .hooks\n[extensions]\n\tobjectformat = sha256\n"
                                  "[remote \"origin\"]\n\turl = https://pat:tok@h/r.git\n\tfetch = +refs/heads/*:refs/remotes/origin/*\n"
                                  "[branch \"main\"]\n\tremote = origin\n\tmerge = refs/heads/main\n";
    EXPECT_EQ(GitSettingsCopy::kept(repository, Whose::repository),
              QByteArray("[core]\n\trepositoryformatversion = 1\n\tbare = false\n[extensions]\n\tobjectformat = sha256\n"
                         "[remote \"origin\"]\n\tfetch = +refs/heads/*:refs/remotes/origin/*\n"
                         "[branch \"main\"]\n\tremote = origin\n\tmerge = refs/heads/main\n"));
    // An ordinary repository's settings are kept whole, as written.
    const QByteArray plain = "[core]\n\trepositoryformatversion = 0\n\tfilemode = true\n[remote \"origin\"]\n\turl = https://h/r.git\n";
    EXPECT_EQ(GitSettingsCopy::kept(plain, Whose::repository), plain);
    EXPECT_EQ(GitSettingsCopy::kept("[user] name = Pat\n", Whose::person), QByteArray("[user]\n\tname = Pat\n"));
    EXPECT_EQ(GitSettingsCopy::kept("[http]\n\tsslVerify = false\n", Whose::person), QByteArray());
    // The toolchain manager's: its default and profile, nothing else.
    EXPECT_EQ(GitSettingsCopy::kept("version = \"12\"\ndefault_toolchain = \"stable-x86_64-unknown-linux-gnu\"\n"
                                    "registry_token = \"abc\"\nprofile = \"minimal\"\n[overrides]\n\"/home/pat/x\" = \"nightly\"\n",
                                    Whose::toolchains),
              QByteArray("version = \"12\"\ndefault_toolchain = \"stable-x86_64-unknown-linux-gnu\"\nprofile = \"minimal\"\n"));
}

class GitSettingsCopyRun : public LetThroughTest
{
};

TEST_F(GitSettingsCopyRun, AliasesWithTokensStayOutAndPlainOnesWork)
{
    const QByteArray secret(kSecret);
    plant(QStringLiteral(".gitconfig"),
          "[user]\n\tname = Pat Person\n\temail = pat@example.com\n[init]\n\tdefaultBranch = trunk\n"
          "[alias]\n\tlg = log --format=%an:%s\n"
          "\tsync = !GH_TOKEN=" + secret + " gh repo sync\n"
          "\tpush-private = -c http.extraHeader='PRIVATE-TOKEN: " + secret + "' push\n"
          "\tfetch-as = fetch https://pat:" + secret + "@git.example.com/site.git\n"
          "\tmirror = push https://mirror.example.com/" + secret + "0123456789abcdefghijk\n"
          "\tmy-cookie = -c http.cookieFile=/tmp/" + secret + " fetch\n");
    runGit({QStringLiteral("init"), QStringLiteral("-q"), project});
    plant(QStringLiteral("Projects/site/index.html"), "<p>site</p>\n");
    runGit({QStringLiteral("-C"), project, QStringLiteral("add"), QStringLiteral("index.html")});
    runGit({QStringLiteral("-C"), project, QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("First page")});
    // A repository's own aliases are held to the same.
    runGit({QStringLiteral("-C"), project, QStringLiteral("config"), QStringLiteral("alias.deploy"),
         QStringLiteral("!curl -H 'Authorization: Bearer %1' https://deploy.example.com").arg(QLatin1String(kSecret))});
    expectHidden(QStringLiteral("git config --list --show-origin; cat ~/.gitconfig .git/config 2>/dev/null"), project);
    EXPECT_EQ(ranConfined(QStringLiteral("git lg; git config init.defaultBranch"), project), QStringLiteral("Pat Person:First page\ntrunk\n"));
    EXPECT_EQ(ranConfined(QStringLiteral("git log -1 --format=%an%n%ae"), project), QStringLiteral("Pat Person\npat@example.com\n"));
}

} // namespace
