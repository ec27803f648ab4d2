#include "platform/FileReveal.h"
#include "platform/PhoneShare.h"

#include "platform/UrlOpener.h"

#include "FakeFileManager.h"
#include "FakeUrlOpener.h"
#include "PrivateBus.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QFile>
#include <QObject>
#include <QVariantMap>

#include <optional>

#include <gtest/gtest.h>

namespace {

// KDE Connect's daemon with one paired phone and that phone's share plugin.
class FakeKdeConnectDaemon final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.kdeconnect.daemon")

public Q_SLOTS:
    QVariantMap deviceNames(bool, bool) { return {{QStringLiteral("a1b2c3"), QStringLiteral("Pixel")}}; }
};

class FakeSharePlugin final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.kdeconnect.device.share")

public:
    QStringList shared;

public Q_SLOTS:
    void shareUrl(const QString &url) { shared.append(url); }
};

TEST(FileReveal, ShowsFilesThroughTheFileManagerElseOpensTheFolder)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
    FakeUrlOpener opener;
    QDBusConnection appBus = bus.connection(QStringLiteral("app"));
    auto reveal = makeSystemFileReveal(opener, appBus);

    EXPECT_TRUE(reveal->reveal({QStringLiteral("/tmp/some folder/a b.pdf")}));
    ASSERT_EQ(opener.opened.size(), 1) << "no file manager on the bus: its folder opens";
    EXPECT_EQ(opener.opened.first().toLocalFile(), "/tmp/some folder");

    QDBusConnection serverBus = bus.connection(QStringLiteral("files"));
    FakeFileManager manager;
    ASSERT_TRUE(serverBus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                                         QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(serverBus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
    EXPECT_TRUE(reveal->reveal({QStringLiteral("/tmp/some folder/a b.pdf")}));
    ASSERT_EQ(manager.shown.size(), 1);
    EXPECT_EQ(manager.shown.first(), QStringList{"file:///tmp/some%20folder/a%20b.pdf"});
    EXPECT_EQ(opener.opened.size(), 1);
}

// With no file manager on the bus, the folder's opener decides: one that finds no program for
// the folder (as xdg-open does on a desktop it does not know) is a failure the person is told of.
class FileRevealFallbackTest : public DataFolderTest
{
protected:
    // An opener in xdg-open's place that notes what it was given and ends with `status`.
    QString opener(int status, const QString &says)
    {
        const QString script = homeDir() + QStringLiteral("/opener-%1").arg(status);
        QFile file(script);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > \"%1\"\necho '%2' >&2\nexit %3\n")
                       .arg(given(), says)
                       .arg(status)
                       .toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return script;
    }
    QString given() const { return homeDir() + QStringLiteral("/given"); }

    // Reveals one file and waits for the opener's answer; the failures the handler was told of.
    int failuresOf(const QString &openerProgram, const QString &file)
    {
        PrivateBus bus;
        EXPECT_TRUE(bus.isRunning()) << bus.error().toStdString();
        auto urls = makeSystemUrlOpener(openerProgram);
        auto reveal = makeSystemFileReveal(*urls, bus.connection(QStringLiteral("app")));
        int failures = 0;
        reveal->setFailureHandler([&failures] { ++failures; });
        QFile::remove(given());
        EXPECT_TRUE(reveal->reveal({file}));
        QDeadlineTimer deadline(10000);
        while (failures == 0 && !QFile::exists(given()) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The opener's end comes back a moment after it wrote its note.
        QDeadlineTimer settle(3000);
        while (failures == 0 && !settle.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return failures;
    }
};

TEST_F(FileRevealFallbackTest, AnOpenerThatFindsNoProgramIsReportedAndLogged)
{
    const QString file = homeDir() + QStringLiteral("/Downloads/report.pdf");
    EXPECT_EQ(failuresOf(opener(0, QString()), file), 0);
    QFile note(given());
    ASSERT_TRUE(note.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(note.readAll()), homeDir() + QStringLiteral("/Downloads")) << "the file's folder";

    logLines.clear();
    EXPECT_EQ(failuresOf(opener(3, QStringLiteral("xdg-open: no method available for opening it")), file), 1);
    ASSERT_FALSE(logLines.isEmpty());
    EXPECT_TRUE(logLines.last().endsWith(QStringLiteral(": xdg-open: no method available for opening it")))
        << logLines.last().toStdString();

    EXPECT_EQ(failuresOf(homeDir() + QStringLiteral("/no-such-opener"), file), 1) << "no opener at all";
}

// An opener that tries fifteen browsers before it gives up says so in one line of the log, and a
// web address goes through the same opener so a failure is known; a checked reveal tells its
// caller and leaves the failure handler be.
TEST_F(FileRevealFallbackTest, AFailedOpenCheckedOrNotIsOneLogLineAndAWebAddressIsCheckedToo)
{
    QStringList tries;
    for (int i = 1; i <= 15; ++i)
        tries.append(QStringLiteral("/usr/bin/xdg-open: 882: browser%1: not found").arg(i));
    auto urls = makeSystemUrlOpener(opener(4, tries.join("\n")));
    logLines.clear();
    std::optional<bool> answer;
    QObject receiver;
    urls->openChecked(QUrl(QStringLiteral("https://example.com/download")), &receiver, [&](bool opened) { answer = opened; });
    QDeadlineTimer deadline(10000);
    while (!answer && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(*answer);
    QFile note(given());
    ASSERT_TRUE(note.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(note.readAll()), "https://example.com/download") << "the address, as it is written";
    const QStringList said = logLines.filter("could not open");
    ASSERT_EQ(said.size(), 1) << logLines.join('\n').toStdString();
    EXPECT_FALSE(said.first().contains('\n'));
    EXPECT_TRUE(said.first().contains("browser1: not found · /usr/bin/xdg-open: 882: browser2")) << said.first().toStdString();

    // An unchecked open (a link tile, a join button) goes the same way: started, and what the
    // opener wrote is one line of the log, not its lines bare on standard error.
    logLines.clear();
    EXPECT_TRUE(urls->open(QUrl(QStringLiteral("https://example.com/tile"))));
    QDeadlineTimer logged(10000);
    while (logLines.filter("could not open").isEmpty() && !logged.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const QStringList unchecked = logLines.filter("could not open");
    ASSERT_EQ(unchecked.size(), 1) << logLines.join('\n').toStdString();
    EXPECT_TRUE(unchecked.first().startsWith("Ombrel: could not open https://example.com/tile: ")) << unchecked.first().toStdString();
    EXPECT_FALSE(unchecked.first().contains('\n'));
    EXPECT_TRUE(unchecked.first().contains("browser1: not found · /usr/bin/xdg-open: 882: browser2")) << unchecked.first().toStdString();

    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
    auto reveal = makeSystemFileReveal(*urls, bus.connection(QStringLiteral("app")));
    int told = 0;
    reveal->setFailureHandler([&told] { ++told; });
    answer.reset();
    reveal->revealChecked({homeDir() + "/Downloads/a.zip"}, &receiver, [&](bool shown) { answer = shown; });
    QDeadlineTimer again(10000);
    while (!answer && !again.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(*answer);
    EXPECT_EQ(told, 0) << "the caller says it";
}

TEST(PhoneShare, ListsPairedPhonesAndSendsThroughTheSharePlugin)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
    QDBusConnection appBus = bus.connection(QStringLiteral("app"));
    auto share = makeSystemPhoneShare(appBus);
    EXPECT_TRUE(share->phones().isEmpty()) << "no daemon: no phones";

    QDBusConnection serverBus = bus.connection(QStringLiteral("kdeconnect"));
    FakeKdeConnectDaemon daemon;
    FakeSharePlugin plugin;
    ASSERT_TRUE(serverBus.registerObject(QStringLiteral("/modules/kdeconnect"), &daemon, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(serverBus.registerObject(QStringLiteral("/modules/kdeconnect/devices/a1b2c3/share"), &plugin,
                                         QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(serverBus.registerService(QStringLiteral("org.kde.kdeconnect")));

    EXPECT_EQ(share->phones(), (QList<PhoneShare::Phone>{{"a1b2c3", "Pixel"}}));
    EXPECT_TRUE(share->send(QStringLiteral("a1b2c3"), {QUrl::fromLocalFile("/tmp/x.pdf"), QUrl::fromLocalFile("/tmp/y z.png")}));
    EXPECT_EQ(plugin.shared, (QStringList{"file:///tmp/x.pdf", "file:///tmp/y%20z.png"}));
    // An id that is not one path element is never put into an object path.
    EXPECT_FALSE(share->send(QStringLiteral("../../evil"), {QUrl::fromLocalFile("/tmp/x.pdf")}));
    EXPECT_EQ(plugin.shared.size(), 2);
}

} // namespace

#include "FileRevealTest.moc"
