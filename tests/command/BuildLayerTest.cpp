#include "TestEnvironment.h"
#include "command/BuildLayer.h"
#include "command/BuildRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

TEST(BuildRulesTest, ToolSettingsAreKnownByTheirKindAndTheWorkOfABuildIsNot)
{
    // Settings of every kind, most of them named nowhere in the rules.
    for (const char *name : {".git", ".GIT", ".github", ".gitattributes", ".gitmodules", ".husky", ".pre-commit-config.yaml",
                             "lefthook.yml", ".npmrc", ".yarnrc.yml", ".yarn", ".pnpmfile.cjs", "pnpm-workspace.yaml",
                             ".cargo", "rust-toolchain.toml", ".envrc", ".env", ".env.local", ".tool-versions",
                             "mise.toml", ".vscode", ".idea", ".zed", ".helix", ".nvim.lua", ".lazy.lua", ".exrc",
                             ".dir-locals.el", ".ycm_extra_conf.py", "app.code-workspace", "site.sublime-project",
                             ".claude", ".mcp.json", ".codex", ".gemini", ".cursor", ".aider.conf.yml", ".windsurfrules",
                             ".continuerc.json", ".goosehints", "AGENTS.md", "CLAUDE.md", ".devcontainer", ".eslintrc.js"}) {
        EXPECT_TRUE(BuildRules::isToolSettings(name) || BuildRules::isRepositoryName(name)) << name;
    }
    for (const char *name : {"src", "index.js", "package.json", "Cargo.toml", "README.md", "target", "node_modules", "dist",
                             ".gitignore", ".gitkeep", ".pytest_cache", ".mypy_cache", ".eslintcache", ".next", ".turbo",
                             ".venv", ".coverage", ".nyc_output", ".bin", ".package-lock.json", ".fingerprint", "HEAD"}) {
        EXPECT_FALSE(BuildRules::isToolSettings(name) || BuildRules::isRepositoryName(name)) << name;
    }
    EXPECT_TRUE(BuildRules::makesRepository(true, false, true, false));
    EXPECT_TRUE(BuildRules::makesRepository(true, false, false, true));
    EXPECT_FALSE(BuildRules::makesRepository(true, false, false, false));
    EXPECT_FALSE(BuildRules::makesRepository(false, true, true, true));
}

TEST(BuildRulesTest, SettingsValuesAreReadAsGitReadsThem)
{
    const QByteArray text = "# mine\n[core]\n\thooksPath = \"hooks here\" ; a comment\n\tFSMonitor=./watch.sh \\\n --all\n"
                            "[include]\n path = ~/shared.inc\n[alias]\n\tst = !GIT_X=tools/x git status\n"
                            "[includeIf \"gitdir:~/work/\"]\n\tpath = work.inc\n[user]\n\tname = Pat # me\n\tbare\n";
    const auto values = BuildRules::settingsValues(text);
    const QList<QPair<QByteArray, QByteArray>> expected{{"core.hookspath", "hooks here"},
                                                        {"core.fsmonitor", "./watch.sh  --all"},
                                                        {"include.path", "~/shared.inc"},
                                                        {"alias.st", "!GIT_X=tools/x git status"},
                                                        {"includeif.path", "work.inc"},
                                                        {"user.name", "Pat"},
                                                        {"user.bare", ""}};
    EXPECT_EQ(values, expected);
    EXPECT_EQ(BuildRules::pathWords("'hooks here'", true), QList<QByteArray>{"hooks here"});
    EXPECT_EQ(BuildRules::pathWords("!GIT_X=tools/x git status", false), QList<QByteArray>{"tools/x"});
    EXPECT_EQ(BuildRules::pathWords("vim -f", true), QList<QByteArray>{"vim"});
    EXPECT_EQ(BuildRules::pathWords("Pat Doe", false), QList<QByteArray>{});
    EXPECT_TRUE(BuildRules::isPathKey("hookspath") && BuildRules::isPathKey("fsmonitor") && BuildRules::isPathKey("path"));
    EXPECT_FALSE(BuildRules::isPathKey("name") || BuildRules::isPathKey("autocrlf"));
}

class BuildLayerTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        root = QFile::encodeName(QFileInfo(homeDir()).canonicalFilePath()) + "/layer-test";
        folder = root + "/project";
        upper = root + "/upper";
        QDir().mkpath(QFile::decodeName(folder));
        QDir().mkpath(QFile::decodeName(upper));
    }

    // Names that are not UTF-8 are beyond QDir's removal.
    void TearDown() override
    {
        QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), QFile::decodeName(root)});
        DataFolderTest::TearDown();
    }

    // Folders and names as bytes: some are not UTF-8.
    static void makeFolders(const QByteArray &path)
    {
        for (qsizetype at = path.indexOf('/', 1); at > 0; at = path.indexOf('/', at + 1))
            ::mkdir(path.left(at).constData(), 0755);
        ::mkdir(path.constData(), 0755);
    }

    static void put(const QByteArray &path, const QByteArray &bytes)
    {
        makeFolders(path.left(path.lastIndexOf('/')));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0) << path.constData();
        ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
        ::close(fd);
    }

    static QByteArray read(const QByteArray &path)
    {
        const int fd = ::open(path.constData(), O_RDONLY);
        if (fd < 0)
            return "(none)";
        char buffer[4096];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        ::close(fd);
        return QByteArray(buffer, got < 0 ? 0 : qsizetype(got));
    }

    static bool there(const QByteArray &path)
    {
        struct stat info{};
        return ::lstat(path.constData(), &info) == 0;
    }

    // What the overlay leaves for a deleted entry; false where this system can't make one.
    static bool whiteout(const QByteArray &path)
    {
        makeFolders(path.left(path.lastIndexOf('/')));
        return ::mknod(path.constData(), S_IFCHR | 0000, makedev(0, 0)) == 0;
    }

    static bool opaque(const QByteArray &path)
    {
        QDir().mkpath(QFile::decodeName(path));
        return ::setxattr(path.constData(), "user.overlay.opaque", "y", 1, 0) == 0;
    }

    // A moment on the file system's clock after everything written so far, as a layer made now
    // would have.
    timespec nextTick() const
    {
        const QByteArray probe = root + "/tick";
        const auto stamp = [&] {
            put(probe, "t");
            struct stat info{};
            ::stat(probe.constData(), &info);
            return info.st_ctim;
        };
        const timespec first = stamp();
        timespec now = first;
        while (now.tv_sec == first.tv_sec && now.tv_nsec == first.tv_nsec)
            now = stamp();
        return now;
    }

    BuildLayer::Carried carry(const QList<QByteArray> &named = {}) const
    {
        return BuildLayer::carry(upper, folder, named, since);
    }

    static QList<QByteArray> left(const BuildLayer::Carried &carried, BuildLayer::Why why)
    {
        QList<QByteArray> paths;
        for (const BuildLayer::Left &l : carried.left) {
            if (l.why == why)
                paths.append(l.path);
        }
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    QByteArray root;
    QByteArray folder;
    QByteArray upper;
    timespec since{};
};

TEST_F(BuildLayerTest, TheWorkIsCarriedAndWhatRunsLaterIsNot)
{
    put(folder + "/index.js", "1\n");
    put(folder + "/.git/HEAD", "ref: refs/heads/main\n");
    put(folder + "/.git/config", "[core]\n");
    put(folder + "/docs/refs/heads/x", "0\n");
    put(folder + "/hooks-here/pre-commit", "mine\n");
    since = nextTick();

    put(upper + "/index.js", "2\n");
    put(upper + "/out/bundle.js", "built\n");
    // A whole new dependency tree arrives with its packages' own files.
    put(upper + "/node_modules/left-pad/index.js", "x\n");
    put(upper + "/node_modules/left-pad/.github/FUNDING.yml", "x\n");
    put(upper + "/node_modules/left-pad/.npmrc", "x\n");
    put(upper + "/node_modules/.bin/left-pad", "x\n");
    // Repositories however they are made, and settings of every kind.
    put(upper + "/.git/hooks/pre-commit", "planted\n");
    put(upper + "/.git/config", "[core]\n\tfsmonitor = planted\n");
    put(upper + "/vendor/lib/.git/config", "planted\n");
    put(upper + "/vendor/lib/lib.c", "work\n");
    put(upper + "/docs/HEAD", "ref: refs/heads/x\n");
    put(upper + "/docs/config", "[core]\n\tworktree = ..\n");
    put(upper + "/a/b/c/d/e/f/g/h/i/deep/HEAD", "ref: x\n");
    put(upper + "/a/b/c/d/e/f/g/h/i/deep/objects/x", "x\n");
    put(upper + "/src/\xff\xfe/.git/config", "planted\n");
    put(upper + "/src/\xff\xfe/ok.c", "work\n");
    put(upper + "/.vscode/tasks.json", "{}\n");
    put(upper + "/tools/.codex/config.toml", "x\n");
    put(upper + "/app.code-workspace", "{}\n");
    put(upper + "/.envrc", "x\n");
    put(upper + "/hooks-here/pre-commit", "planted\n");

    const BuildLayer::Carried carried = carry({folder + "/hooks-here"});
    EXPECT_EQ(read(folder + "/index.js"), "2\n");
    EXPECT_EQ(read(folder + "/out/bundle.js"), "built\n");
    EXPECT_EQ(read(folder + "/node_modules/left-pad/.github/FUNDING.yml"), "x\n");
    EXPECT_EQ(read(folder + "/node_modules/left-pad/.npmrc"), "x\n");
    EXPECT_EQ(read(folder + "/node_modules/.bin/left-pad"), "x\n");
    EXPECT_EQ(read(folder + "/vendor/lib/lib.c"), "work\n");
    EXPECT_EQ(read(folder + "/src/\xff\xfe/ok.c"), "work\n");

    EXPECT_EQ(read(folder + "/.git/config"), "[core]\n");
    EXPECT_FALSE(there(folder + "/.git/hooks"));
    EXPECT_FALSE(there(folder + "/vendor/lib/.git"));
    EXPECT_FALSE(there(folder + "/docs/HEAD")) << "HEAD with the folder's refs makes a repository";
    EXPECT_FALSE(there(folder + "/a/b/c/d/e/f/g/h/i/deep"));
    EXPECT_FALSE(there(folder + "/src/\xff\xfe/.git"));
    EXPECT_EQ(read(folder + "/hooks-here/pre-commit"), "mine\n");
    for (const char *settings : {"/.vscode", "/tools/.codex", "/app.code-workspace", "/.envrc"})
        EXPECT_FALSE(there(folder + settings)) << settings;

    EXPECT_EQ(left(carried, BuildLayer::Why::repository),
              (QList<QByteArray>{".git", "a/b/c/d/e/f/g/h/i/deep", "docs", "src/\xff\xfe/.git", "vendor/lib/.git"}));
    EXPECT_EQ(left(carried, BuildLayer::Why::settings),
              (QList<QByteArray>{".envrc", ".vscode", "app.code-workspace", "tools/.codex"}));
    EXPECT_EQ(left(carried, BuildLayer::Why::named), QList<QByteArray>{"hooks-here"});
    const QString line = BuildLayer::line(carried);
    EXPECT_TRUE(line.startsWith(QStringLiteral("[Not kept from the build"))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("inside a repository (")) && line.contains(QStringLiteral("2 more")))
        << line.toStdString();
    // Names of any bytes are shown on the one line.
    const QString odd = BuildLayer::line({0, {{"src/\xff\n/.git", BuildLayer::Why::repository, {}}}});
    EXPECT_EQ(odd, QStringLiteral("[Not kept from the build, so that nothing it left runs later: inside a repository "
                                  "(src/\\xff\\x0a/.git).]"));

    // Carrying a second time finds nothing more to do: what was carried has left the layer.
    EXPECT_FALSE(there(upper + "/index.js"));
    EXPECT_FALSE(there(upper + "/node_modules"));
}

TEST_F(BuildLayerTest, DeletionsAreCarriedUnderTheSameRules)
{
    put(folder + "/old.txt", "old\n");
    put(folder + "/vendor/lib/.git/config", "[core]\n");
    put(folder + "/vendor/lib/lib.c", "lib\n");
    put(folder + "/dist/a.js", "a\n");
    put(folder + "/dist/.vscode/settings.json", "{}\n");
    put(folder + "/dist/keep/b.js", "b\n");
    put(folder + "/cache/c", "c\n");
    since = nextTick();
    if (!whiteout(upper + "/old.txt") || !whiteout(upper + "/vendor/lib") || !whiteout(upper + "/cache"))
        GTEST_SKIP() << "this system does not let this user make a whiteout: " << std::strerror(errno);
    // A folder made again over its old self hides all that was in it.
    ASSERT_TRUE(opaque(upper + "/dist")) << std::strerror(errno);
    put(upper + "/dist/a.js", "new\n");
    // The person saves a file into the folder while the build runs.
    put(folder + "/cache/mine", "mine\n");

    const BuildLayer::Carried carried = carry();
    EXPECT_FALSE(there(folder + "/old.txt"));
    EXPECT_FALSE(there(folder + "/vendor/lib/lib.c"));
    EXPECT_EQ(read(folder + "/vendor/lib/.git/config"), "[core]\n");
    EXPECT_EQ(read(folder + "/dist/a.js"), "new\n");
    EXPECT_FALSE(there(folder + "/dist/keep"));
    EXPECT_TRUE(there(folder + "/dist/.vscode/settings.json"));
    EXPECT_EQ(read(folder + "/cache/mine"), "mine\n");
    EXPECT_FALSE(there(folder + "/cache/c"));
    EXPECT_EQ(left(carried, BuildLayer::Why::repository), QList<QByteArray>{"vendor/lib/.git"});
    EXPECT_EQ(left(carried, BuildLayer::Why::settings), QList<QByteArray>{"dist/.vscode"});
    EXPECT_EQ(left(carried, BuildLayer::Why::changed), QList<QByteArray>{"cache/mine"});
}

TEST_F(BuildLayerTest, AFolderInsideWhatRunsLaterKeepsNothing)
{
    for (const QByteArray &inside : {folder + "/.git/hooks", folder + "/.vscode", folder + "/hooks-here/more"}) {
        QDir().mkpath(QFile::decodeName(inside));
        put(upper + "/pre-commit", "planted\n");
        const BuildLayer::Carried carried = BuildLayer::carry(upper, inside, {folder + "/hooks-here"}, since);
        EXPECT_FALSE(there(inside + "/pre-commit")) << inside.constData();
        ASSERT_EQ(carried.left.size(), 1) << inside.constData();
        EXPECT_EQ(carried.left.first().path, ".");
    }
}

TEST_F(BuildLayerTest, AWriteToAFileWithOtherLinksStaysInTheLayer)
{
    const QByteArray store = root + "/store/index.js";
    put(store, "shared\n");
    QDir().mkpath(QFile::decodeName(folder + "/node_modules/dep"));
    ASSERT_EQ(::link(store.constData(), (folder + "/node_modules/dep/index.js").constData()), 0);
    since = nextTick();
    put(upper + "/node_modules/dep/index.js", "shared\nplanted\n");

    const BuildLayer::Carried carried = carry();
    EXPECT_EQ(read(store), "shared\n");
    EXPECT_EQ(read(folder + "/node_modules/dep/index.js"), "shared\n");
    EXPECT_EQ(left(carried, BuildLayer::Why::linked), QList<QByteArray>{"node_modules/dep/index.js"});
}

TEST_F(BuildLayerTest, ALayerOnAnotherFileSystemIsCopiedIn)
{
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/layer-XXXXXX"));
    struct stat shm{};
    struct stat here{};
    if (!elsewhere.isValid() || ::stat("/dev/shm", &shm) != 0 || ::stat(folder.constData(), &here) != 0 || shm.st_dev == here.st_dev)
        GTEST_SKIP() << "no second file system here";
    upper = QFile::encodeName(elsewhere.path());
    put(folder + "/index.js", "1\n");
    since = nextTick();
    put(upper + "/index.js", "2\n");
    put(upper + "/target/debug/app", "bin\n");
    ::chmod((upper + "/target/debug/app").constData(), 0755);
    ASSERT_EQ(::symlink("debug/app", (upper + "/target/latest").constData()), 0);

    const BuildLayer::Carried carried = carry();
    EXPECT_TRUE(carried.left.isEmpty()) << BuildLayer::line(carried).toStdString();
    EXPECT_EQ(read(folder + "/index.js"), "2\n");
    EXPECT_EQ(read(folder + "/target/latest"), "bin\n");
    EXPECT_TRUE(QFileInfo(QFile::decodeName(folder + "/target/debug/app")).isExecutable());
    EXPECT_EQ(QDir(QFile::decodeName(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("index.js"), QStringLiteral("target")}))
        << "no temporary file stays behind";
}

TEST_F(BuildLayerTest, NamedPlacesComeFromEveryRepositoryAndThePersonsOwnSettings)
{
    put(folder + "/.git/HEAD", "ref: refs/heads/main\n");
    QDir().mkpath(QFile::decodeName(folder + "/.git/objects"));
    put(folder + "/.git/config", "[core]\n\thooksPath = hooks-here\n[include]\n\tpath = ../conf/git.inc\n");
    // A bare layout deep down, whose settings point at the folder's own files.
    put(folder + "/x/y/docs/HEAD", "ref: refs/heads/main\n");
    QDir().mkpath(QFile::decodeName(folder + "/x/y/docs/refs"));
    put(folder + "/x/y/docs/config", "[core]\n\tworktree = ..\n\tfsmonitor = ../watch.sh\n");
    put(folder + "/\xff/sub/.git", "gitdir: ../../.git/modules/sub\n");
    put(folder + "/.git/modules/sub/config", "[core]\n\tsshCommand = ./ssh-wrapper -v\n");
    // The person's own settings: a relative hooks folder, and a file they include.
    put(QFile::encodeName(homeDir()) + "/.gitconfig", "[core]\n\thooksPath = ci/checks\n[include]\n\tpath = ~/more.inc\n");
    put(QFile::encodeName(homeDir()) + "/more.inc", "[commit]\n\ttemplate = " + folder + "/template.txt\n");

    const QList<QByteArray> named = BuildRules::namedInside(folder);
    for (const QByteArray &expected : {folder + "/hooks-here", folder + "/conf/git.inc", folder + "/x/y/watch.sh",
                                       folder + "/\xff/sub/ssh-wrapper", folder + "/ci/checks", folder + "/x/y/docs/ci/checks",
                                       folder + "/template.txt"}) {
        EXPECT_TRUE(named.contains(expected)) << expected.constData();
    }
    EXPECT_FALSE(named.contains(folder + "/x/y")) << "the folder a repository checks out is not a file it runs";
    EXPECT_FALSE(named.contains(folder));
}

TEST_F(BuildLayerTest, ALayerIsTheUsersOwnAndGoesWhateverItHolds)
{
    QString why;
    std::optional<BuildLayer::Layer> layer = BuildLayer::make(why);
    ASSERT_TRUE(layer) << why.toStdString();
    struct stat info{};
    ASSERT_EQ(::stat(layer->upper.constData(), &info), 0);
    EXPECT_EQ(info.st_uid, ::geteuid());
    EXPECT_EQ(info.st_mode & 077, 0u);
    // The overlay leaves its work folder unreadable.
    QDir().mkpath(QFile::decodeName(layer->work + "/work/x"));
    ::chmod((layer->work + "/work").constData(), 0);
    BuildLayer::remove(*layer);
    EXPECT_FALSE(there(layer->work.left(layer->work.lastIndexOf('/'))));

    // One a run left behind, its lock free, goes with the next one made.
    std::optional<BuildLayer::Layer> left = BuildLayer::make(why);
    ASSERT_TRUE(left);
    const QByteArray leftRoot = left->root;
    ::close(left->lock);
    std::optional<BuildLayer::Layer> next = BuildLayer::make(why);
    ASSERT_TRUE(next);
    EXPECT_FALSE(there(leftRoot));
    EXPECT_TRUE(there(next->root));
    BuildLayer::remove(*next);

    qputenv("XDG_CACHE_HOME", "/proc/no-cache-here");
    EXPECT_FALSE(BuildLayer::make(why));
    EXPECT_TRUE(why.startsWith(QStringLiteral("/proc"))) << why.toStdString();
    qunsetenv("XDG_CACHE_HOME");
}

} // namespace
