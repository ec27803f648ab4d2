#include "platform/FileReveal.h"
#include "platform/PhoneShare.h"

#include "FakeFileManager.h"
#include "FakeUrlOpener.h"
#include "PrivateBus.h"

#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>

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
