/*
 * Checks the screensaver inhibitor against a fake service on a private bus, with a separate
 * connection for each side so that calls really cross the bus. An accepted request gives a cookie,
 * which release sends back through UnInhibit. A refused one must give no cookie and pass on the
 * service's own message.
 */
#include "platform/ScreenSaverInhibitor.h"

#include "PrivateBus.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The session's screensaver: hands out cookies, or refuses while `refuse` is set.
class FakeScreenSaver final : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    QStringList reasons;
    QList<uint> released;
    bool refuse = false;

public Q_SLOTS:
    uint Inhibit(const QString &application, const QString &reason)
    {
        // Recorded before the refusal is decided, so refused requests are listed too.
        reasons.append(application + QLatin1Char(':') + reason);
        if (refuse) {
            // Sending the error also marks the reply as handled, so the 0 returned below does not
            // reach the caller as a cookie.
            sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"), QStringLiteral("not now"));
            return 0;
        }
        // The reason is already in the list, so the first cookie is 41 + 1 = 42 and each later one
        // is higher.
        return 41 + uint(reasons.size());
    }
    void UnInhibit(uint cookie) { released.append(cookie); }
};

TEST(ScreenSaverInhibitorTest, InhibitsWithTheReasonAndReleasesTheCookie)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
    QDBusConnection service = bus.connection(QStringLiteral("screensaver"));
    FakeScreenSaver screensaver;
    ASSERT_TRUE(service.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &screensaver,
                                       QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(service.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));

    auto inhibitor = makeSystemScreenSaverInhibitor(bus.connection(QStringLiteral("app")));
    QString error;
    const auto cookie = inhibitor->inhibit(QStringLiteral("Ombrel: Keep Awake"), &error);
    ASSERT_EQ(cookie, 42u) << error.toStdString();
    EXPECT_EQ(screensaver.reasons, QStringList{QStringLiteral("Ombrel:Ombrel: Keep Awake")});
    inhibitor->release(*cookie);
    // UnInhibit may arrive after release has returned, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screensaver.released.isEmpty(); }, 5000));
    EXPECT_EQ(screensaver.released, QList<uint>{42});

    screensaver.refuse = true;
    EXPECT_FALSE(inhibitor->inhibit(QStringLiteral("Ombrel: Keep Awake"), &error)) << "offscreen: no X to fall back on";
    EXPECT_EQ(error, QStringLiteral("not now"));
}

} // namespace

#include "ScreenSaverInhibitorTest.moc"
