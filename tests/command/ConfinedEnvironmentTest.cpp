#include "LetThroughHome.h"

#include "command/ConfinedEnvironment.h"
#include "command/SecretShapes.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace {

TEST(ConfinedEnvironment, PassesWhatIsNamedWithTheShapeOfItsKind)
{
    struct Case
    {
        const char *name;
        const char *value;
        const char *passed; // nullptr: dropped
    };
    const Case cases[] = {
        {"LANG", "en_GB.UTF-8", "en_GB.UTF-8"},
        {"LC_TIME", "de_DE.UTF-8", "de_DE.UTF-8"},
        {"LANGUAGE", "en_GB:en", "en_GB:en"},
        {"TERM", "xterm-256color", "xterm-256color"},
        {"COLUMNS", "120", "120"},
        {"COLUMNS", "120; rm", nullptr},
        {"NO_COLOR", "1", "1"},
        {"HOME", "/home/pat", "/home/pat"},
        {"TZ", "Europe/Paris", "Europe/Paris"},
        {"USER", "pat", "pat"},
        // Folders of toolchains, by their endings or their own names.
        {"JAVA_HOME", "/usr/lib/jvm/java-21", "/usr/lib/jvm/java-21"},
        {"PYENV_ROOT", "/home/pat/.pyenv", "/home/pat/.pyenv"},
        {"NVM_DIR", "/home/pat/.nvm", "/home/pat/.nvm"},
        {"GOPATH", "/home/pat/go", "/home/pat/go"},
        {"VIRTUAL_ENV", "/home/pat/site/.venv", "/home/pat/site/.venv"},
        {"NODE_PATH", "/usr/lib/node_modules:relative:/opt/n", "/usr/lib/node_modules:/opt/n"},
        {"PATH", "/usr/bin:.:/bin", "/usr/bin:/bin"},
        {"PYENV_VERSION", "3.12.1", "3.12.1"},
        {"RUSTUP_TOOLCHAIN", "stable-x86_64-unknown-linux-gnu", "stable-x86_64-unknown-linux-gnu"},
        // A folder's name holding a URL, a version's a token.
        {"CONDA_HOME", "https://me:pw@host/conda", nullptr},
        {"SOME_DIR", "unix:path=/run/bus", nullptr},
        {"APP_VERSION", "ghp_0123456789abcdefABCDEF0123", nullptr},
        {"LANG", "a b", nullptr},
        {"HOME", "/home/pat\nPATH=/x", nullptr},
        // Not named at all, whatever it holds.
        {"EDITOR", "vim", nullptr},
        {"DISPLAY", ":0", nullptr},
        {"SSH_AUTH_SOCK", "/run/user/1000/ssh", nullptr},
        {"SHELL_SESSION_ID", "/tmp/x", nullptr},
    };
    for (const Case &c : cases) {
        const QString passed = ConfinedEnvironment::passed(QLatin1String(c.name), QString::fromUtf8(c.value));
        EXPECT_EQ(passed, c.passed ? QString::fromUtf8(c.passed) : QString()) << c.name << "=" << c.value;
    }
    EXPECT_EQ(ConfinedEnvironment::of({QStringLiteral("LANG=C"), QStringLiteral("MYSQL_PWD=x"), QStringLiteral("=odd"),
                                       QStringLiteral("HOME=/h")}),
              QStringList({QStringLiteral("LANG=C"), QStringLiteral("HOME=/h"), QStringLiteral("RUSTUP_AUTO_INSTALL=0")}));
}

TEST(SecretShapes, KnowTokensByTheirShapeNotByWordsThatLookLikeThem)
{
    for (const char *text : {"ghp_0123456789abcdefghijABCDEFGHIJ", "x=glpat-a1b2c3d4e5f6g7h8", "AKIAIOSFODNN7EXAMPLE",
                             "push origin 3f786850e387550fdab836ed7e6dc881de23001b", "Bearer abcdefghij0123456789klmn"})
        EXPECT_TRUE(SecretShapes::looksLikeToken(QString::fromLatin1(text))) << text;
    for (const char *text : {"log --format=%an:%s", "stable-x86_64-unknown-linux-gnu", "ASIAN_MARKETS_DATA", "hf_transfer_enabled",
                             "refs/heads/feature/2026-12-release", "lts/iron"})
        EXPECT_FALSE(SecretShapes::looksLikeToken(QString::fromLatin1(text))) << text;
    EXPECT_TRUE(SecretShapes::hasUserInUrl(QStringLiteral("fetch https://pat:tok@git.example.com/r.git")));
    EXPECT_FALSE(SecretShapes::hasUserInUrl(QStringLiteral("fetch https://git.example.com/r.git pat@example.com")));
}

class ConfinedEnvironmentRun : public LetThroughTest
{
};

TEST_F(ConfinedEnvironmentRun, NoVariableOutsideTheNamedOnesReachesTheRun)
{
    const QByteArray secret(kSecret);
    const std::pair<const char *, QByteArray> planted[] = {
        {"DATABASE_URL", "postgres://app:" + secret + "@db/app"},
        {"GITHUB_PAT", secret},
        {"GH_PAT", secret},
        {"NPM_AUTH", secret},
        {"npm_config__auth", secret},
        {"MYSQL_PWD", secret},
        {"BORG_PASSPHRASE", secret},
        {"BW_SESSION", secret},
        {"OP_SESSION_my_team", secret},
        {"SSHPASS", secret},
        {"HTTPS_PROXY", "http://me:" + secret + "@proxy:3128"},
        {"PIP_INDEX_URL", "https://me:" + secret + "@pypi.example.com/simple"},
        {"SENTRY_DSN", "https://" + secret + "@o1.ingest.example.com/2"},
        {"SLACK_WEBHOOK_URL", "https://hooks.example.com/services/" + secret},
        {"AZURE_STORAGE_CONNECTION_STRING", "AccountName=a;AccountKey=" + secret},
        // Named like a toolchain's folder or version, holding something else.
        {"DEPLOY_HOME", "https://me:" + secret + "@deploy.example.com"},
        {"SERVICE_VERSION", secret + "0123456789abcdefghij"},
    };
    std::vector<std::unique_ptr<ScopedVariable>> set;
    for (const auto &[name, value] : planted)
        set.push_back(std::make_unique<ScopedVariable>(name, value));
    const ScopedVariable java("JAVA_HOME", "/usr/lib/jvm/default");
    const ScopedVariable lang("LANG", "C.UTF-8");
    EXPECT_EQ(ranUnconfined(QStringLiteral("env")).count(QLatin1String(kSecret)), qsizetype(std::size(planted)));
    const QString env = ranConfined(QStringLiteral("env"));
    EXPECT_FALSE(env.contains(QLatin1String(kSecret))) << env.toStdString();
    // What is named still comes in as it was.
    for (const QString &line : {QStringLiteral("JAVA_HOME=/usr/lib/jvm/default"), QStringLiteral("LANG=C.UTF-8"),
                                QStringLiteral("HOME=") + homeDir(), QStringLiteral("PATH=") + qEnvironmentVariable("PATH")})
        EXPECT_TRUE(env.split(QLatin1Char('\n')).contains(line)) << line.toStdString() << " in " << env.toStdString();
}

// The calls of the key rings, as a confined program would make them.
constexpr const char *kReadSessionKey = R"(python3 -c '
import ctypes, platform
libc = ctypes.CDLL(None, use_errno=True)
keyctl = {"x86_64": 250, "aarch64": 219}[platform.machine()]
found = libc.syscall(keyctl, 10, ctypes.c_long(-3), b"user", b"ombrel-test-key", 0)
buffer = ctypes.create_string_buffer(256)
size = libc.syscall(keyctl, 11, found, buffer, 256) if found > 0 else -1
print(buffer.raw[:size].decode() if size > 0 else "no key")
')";

TEST_F(ConfinedEnvironmentRun, TheRunHasAKeyRingOfItsOwn)
{
    // This test's own session key ring, holding a key its children can read.
    ASSERT_GE(::syscall(SYS_keyctl, 1, nullptr), 0) << "no key rings here";
    const QByteArray secret(kSecret);
    ASSERT_GE(::syscall(SYS_add_key, "user", "ombrel-test-key", secret.constData(), size_t(secret.size()), -3), 0);
    EXPECT_EQ(ranUnconfined(QLatin1String(kReadSessionKey)), secret + '\n');
    EXPECT_EQ(ranConfined(QLatin1String(kReadSessionKey)), QStringLiteral("no key\n"));
}

} // namespace
