/*
 * Runs the package-backed translator against a fake PackageKit on a private bus, so searching and
 * installing go through real D-Bus calls without touching the system's packages. A caller asks
 * CreateTransaction for a path and then calls SearchNames or InstallPackages there; the answers
 * come back as Package, ErrorCode and Finished signals. A successful install creates mode files in
 * the folder that a launch argument names to the engine, and the waiting text can then be
 * translated. FakeDaemonState is shared by the fake objects and the tests, and records the filters
 * and installs they receive.
 */
#include "platform/Apertium.h"
#include "platform/PackageInstaller.h"
#include "tools/translate/Translator.h"

#include "PrivateBus.h"
#include "TestEnvironment.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// PackageKit's daemon as far as the translator uses it: every transaction answers a name search
// with pair packages (one of them an old name), a tool and a metapackage, and an install by
// writing the pair's mode files, or with an error for the French-Catalan package.
struct FakeDaemonState
{
    // The empty name gives a connection that is not connected; SetUp replaces it before a fake
    // object sends through it.
    QDBusConnection bus{QString()};
    QString modes;
    // The flags and package ids of each install request, in order of arrival; a refused request is
    // recorded too.
    QList<std::pair<quint64, QStringList>> installs;
    QList<quint64> searchFilters;
};

// Serves one transaction path. The class info gives the slots the interface name that callers
// address. The slots return nothing, so results leave as signals from m_path.
class FakeTransaction final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.PackageKit.Transaction")

public:
    FakeTransaction(FakeDaemonState &state, QString path, QObject *parent)
        : QObject(parent)
        , m_state(state)
        , m_path(std::move(path))
    {
    }

public Q_SLOTS:
    void SearchNames(quint64 filter, const QStringList &)
    {
        m_state.searchFilters.append(filter);
        package("apertium-eng-spa;0.8;all;debian", "Apertium translation data for the English-Spanish pair");
        package("apertium-en-ca;1.0;all;debian", "Transitional dummy package for apertium-eng-cat");
        package("apertium-fra-cat;1.9;all;debian", "Apertium translation data for the French-Catalan pair");
        package("apertium-lex-tools;0.4;amd64;debian", "Constraint-based lexical selection module");
        package("apertium-all-dev;1.0;all;debian", "Metapackage");
        // Finished goes out last, after the hits it closes. The fake sends 1 when a request
        // succeeded and 3 after an error.
        finished(1);
    }
    void InstallPackages(quint64 flags, const QStringList &ids)
    {
        m_state.installs.append({flags, ids});
        // value(0) gives an empty string for an empty list, so a request without ids takes the
        // success path instead of reading past the end.
        if (ids.value(0).startsWith(QLatin1String("apertium-fra-cat"))) {
            send(QStringLiteral("ErrorCode"), {uint(4), QStringLiteral("Not authorized")});
            finished(3);
            return;
        }
        for (const char *mode : {"eng-spa.mode", "spa-eng.mode"}) {
            QFile file(QDir(m_state.modes).filePath(QString::fromLatin1(mode)));
            // Opening for writing is enough to create an empty file, which closes at the end of
            // the loop body. Both directions are made because one package serves eng-spa and
            // spa-eng.
            file.open(QIODevice::WriteOnly);
        }
        finished(1);
    }

private:
    void package(const char *id, const char *summary)
    {
        send(QStringLiteral("Package"), {uint(1), QString::fromLatin1(id), QString::fromLatin1(summary)});
    }
    void finished(uint exit) { send(QStringLiteral("Finished"), {exit, uint(10)}); }
    void send(const QString &name, const QVariantList &arguments)
    {
        // The signal is built by hand, as the class declares no Qt signals. It carries this
        // transaction's path, so a listener that matches on the path hears only its own results.
        QDBusMessage signal = QDBusMessage::createSignal(m_path, QStringLiteral("org.freedesktop.PackageKit.Transaction"), name);
        signal.setArguments(arguments);
        m_state.bus.send(signal);
    }

    FakeDaemonState &m_state;
    QString m_path;
};

class FakePackageKit final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.PackageKit")

public:
    explicit FakePackageKit(FakeDaemonState &state)
        : m_state(state)
    {
    }

public Q_SLOTS:
    QDBusObjectPath CreateTransaction()
    {
        // The count goes up before use, so the first path is /transaction/1 and the next
        // /transaction/2. A fresh path for each call keeps the signals of two transactions apart.
        const QString path = QStringLiteral("/transaction/%1").arg(++m_count);
        // The transaction is a child of this object and is deleted with it, so it stays registered
        // after it has finished.
        m_state.bus.registerObject(path, new FakeTransaction(m_state, path, this), QDBusConnection::ExportAllSlots);
        return QDBusObjectPath(path);
    }

private:
    FakeDaemonState &m_state;
    int m_count = 0;
};

// Puts the fake daemon on its own bus and prepares the modes folder before each test. Member order
// matters: destruction runs backwards, so kit goes before the state it refers to, and state before
// the bus.
class PackageKitTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
        modes = homeDir() + QStringLiteral("/modes");
        QDir().mkpath(modes);
        // The temporary QFile creates an empty spa-cat.mode and closes at once, so the folder
        // starts with one pair installed.
        QFile(modes + QStringLiteral("/spa-cat.mode")).open(QIODevice::WriteOnly);
        m_path = qgetenv("PATH");
        // The fixtures folder goes first, so its programs are found ahead of installed ones with
        // the same name. The old value is kept for TearDown because the environment belongs to the
        // whole process and would leak into later tests.
        qputenv("PATH", QByteArray(OMBREL_FIXTURES_DIR "/bin:") + m_path);
        setLaunchArguments({"-NotchApertiumModes", modes});
        state.bus = bus.connection(QStringLiteral("packagekit"));
        state.modes = modes;
        kit = std::make_unique<FakePackageKit>(state);
        ASSERT_TRUE(state.bus.registerService(QStringLiteral("org.freedesktop.PackageKit")));
        ASSERT_TRUE(state.bus.registerObject(QStringLiteral("/org/freedesktop/PackageKit"), kit.get(), QDBusConnection::ExportAllSlots));
    }
    void TearDown() override
    {
        qputenv("PATH", m_path);
        DataFolderTest::TearDown();
    }

    PrivateBus bus;
    QString modes;
    FakeDaemonState state;
    std::unique_ptr<FakePackageKit> kit;
    QByteArray m_path;
};

} // namespace

// A pair package is the prefix followed by exactly two language codes. Three-letter codes come
// back as two-letter ones, so eng-spa gives en and es, while oc-ca stays as it is. A tool, a
// single language or an extra suffix gives nullopt.
TEST(PackagedPair, NamesOfPairPackagesOnly)
{
    EXPECT_EQ(packagedPair("apertium-eng-spa"), (std::pair<QString, QString>{"en", "es"}));
    EXPECT_EQ(packagedPair("apertium-oc-ca"), (std::pair<QString, QString>{"oc", "ca"}));
    EXPECT_EQ(packagedPair("apertium-lex-tools"), std::nullopt);
    EXPECT_EQ(packagedPair("apertium-hin"), std::nullopt);
    EXPECT_EQ(packagedPair("apertium-eng-spa-dev"), std::nullopt);
}

// The direction and the code length asked for do not matter, but the result keeps the package's
// own spelling: ca to oc gives apertium-oc-ca, and fr to oc gives apertium-oci-fra. An unknown
// pair or a language paired with itself gives nullopt.
TEST(PackagedPair, TheDistributionsPackageOfAPairEitherWay)
{
    const struct
    {
        const char *from;
        const char *to;
        std::optional<QString> package;
    } cases[] = {
        {"en", "es", QStringLiteral("apertium-eng-spa")},
        {"es", "en", QStringLiteral("apertium-eng-spa")},
        {"spa", "eng", QStringLiteral("apertium-eng-spa")},
        {"ca", "oc", QStringLiteral("apertium-oc-ca")},
        {"fr", "oc", QStringLiteral("apertium-oci-fra")},
        {"nn", "nb", QStringLiteral("apertium-nno-nob")},
        {"de", "en", std::nullopt},
        {"en", "en", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + c.to);
        EXPECT_EQ(pairPackage(QString::fromLatin1(c.from), QString::fromLatin1(c.to)), c.package);
    }
}

// Takes one pair from unsupported through needsDownload and translating to done, then a second one
// to failed. The steps depend on each other: the search results of the first half are what makes
// the second pair available.
TEST_F(PackageKitTest, AMissingPairIsOfferedAndDownloadInstallsItTrustedOnly)
{
    auto engine = makeApertium(makePackageKit(bus.connection(QStringLiteral("app"))));
    // The detector reports no language at all, so the test relies on the source being set by hand.
    Translator translator(engine.get(), [](const QString &) { return std::optional<DetectedLanguage>(); });
    translator.setSource(QStringLiteral("en"));
    translator.setTarget(QStringLiteral("es"));
    translator.setInput(QStringLiteral("hello"));
    translator.schedule(true);
    EXPECT_EQ(translator.state(), Translator::State::unsupported) << "before the package manager has answered";

    translator.loadLanguages();
    // qWaitFor keeps processing events, which this wait needs: the fake daemon lives on the same
    // thread as the translator, and a plain sleep would stop both.
    ASSERT_TRUE(QTest::qWaitFor([&] { return translator.state() == Translator::State::needsDownload; }, 5000));
    // Comparing the whole list also proves that a single search was made.
    EXPECT_EQ(state.searchFilters, QList<quint64>{8}) << "not-installed packages";
    EXPECT_EQ(engine->status("es", "en"), TranslationEngine::Availability::supported) << "a pair package goes both ways";
    EXPECT_EQ(engine->status("en", "ca"), TranslationEngine::Availability::unsupported) << "old names are skipped";
    EXPECT_TRUE(translator.languages().contains(QStringLiteral("fr")));

    translator.download();
    EXPECT_EQ(translator.state(), Translator::State::translating);
    // schedule is not called again: the text entered before the download is translated once the
    // pair has arrived.
    ASSERT_TRUE(QTest::qWaitFor([&] { return translator.state() == Translator::State::done; }, 5000));
    ASSERT_EQ(state.installs.size(), 1);
    EXPECT_EQ(state.installs.first().first, 2u) << "only trusted packages";
    EXPECT_EQ(state.installs.first().second, QStringList{"apertium-eng-spa;0.8;all;debian"});
    EXPECT_EQ(translator.output(), QStringLiteral("eng-spa: HELLO"));

    // A refused install says why and leaves the pair to download.
    translator.setSource(QStringLiteral("fr"));
    translator.setTarget(QStringLiteral("ca"));
    // No wait is needed here, since the earlier search has already found the French-Catalan
    // package.
    EXPECT_EQ(translator.state(), Translator::State::needsDownload);
    translator.download();
    ASSERT_TRUE(QTest::qWaitFor([&] { return translator.state() == Translator::State::failed; }, 5000));
    EXPECT_EQ(translator.failure(), QStringLiteral("Not authorized"));
}

// With the service name gone, both calls must still report back, the search with an empty list and
// the install with a reason. A callback that never came would leave a caller waiting.
TEST_F(PackageKitTest, WithoutThePackageManagerNothingIsOffered)
{
    state.bus.unregisterService(QStringLiteral("org.freedesktop.PackageKit"));
    auto installer = makePackageKit(bus.connection(QStringLiteral("app")));
    QObject receiver;
    // The optional tells "no answer yet" from "answered with an empty list", which the list alone
    // could not.
    std::optional<QList<PackageInstaller::Package>> found;
    installer->searchNames(QStringLiteral("apertium-"), &receiver, [&](const QList<PackageInstaller::Package> &p) { found = p; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return found.has_value(); }, 5000));
    EXPECT_TRUE(found->isEmpty());
    std::optional<QString> error;
    // A success would store an empty string, which ends the wait but then fails the check of the
    // message.
    installer->install({QStringLiteral("x;1;all;debian")}, &receiver, [&](bool ok, const QString &why) { error = ok ? QString() : why; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return error.has_value(); }, 5000));
    EXPECT_TRUE(error->startsWith(QStringLiteral("The package manager is not available")));
}

#include "PackageKitTest.moc"
