#include "platform/ScreenSaverInhibitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QGuiApplication>

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
constexpr quint32 kXSuspendCookie = 0xFFFFFFFFu; // the bus never hands out this one
constexpr int kCallTimeoutMs = 2000;

class SystemInhibitor final : public ScreenSaverInhibitor
{
public:
    explicit SystemInhibitor(const QDBusConnection &bus) : m_bus(bus) {}
    ~SystemInhibitor() override
    {
        if (m_display)
            XCloseDisplay(m_display);
    }

    std::optional<quint32> inhibit(const QString &reason, QString *error) override
    {
        if (m_bus.isConnected()) {
            QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Inhibit"));
            call << QStringLiteral("Ombrel") << reason;
            const QDBusReply<quint32> reply = m_bus.call(call, QDBus::BlockWithGui, kCallTimeoutMs);
            if (reply.isValid() && reply.value() != kXSuspendCookie)
                return reply.value();
            if (error)
                *error = reply.error().message();
        }
        if (Display *display = xDisplay()) {
            int event = 0;
            int errorBase = 0;
            if (XScreenSaverQueryExtension(display, &event, &errorBase)) {
                XScreenSaverSuspend(display, True);
                XFlush(display);
                return kXSuspendCookie;
            }
        }
        if (error && error->isEmpty())
            *error = QStringLiteral("no screensaver to hold off");
        return std::nullopt;
    }

    void release(quint32 cookie) override
    {
        if (cookie == kXSuspendCookie) {
            if (Display *display = xDisplay()) {
                XScreenSaverSuspend(display, False);
                XFlush(display);
            }
            return;
        }
        QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("UnInhibit"));
        call << cookie;
        m_bus.asyncCall(call);
    }

private:
    Display *xDisplay()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return nullptr;
        if (!m_display)
            m_display = XOpenDisplay(nullptr);
        return m_display;
    }

    QDBusConnection m_bus;
    Display *m_display = nullptr;
};

} // namespace

std::unique_ptr<ScreenSaverInhibitor> makeSystemScreenSaverInhibitor(const QDBusConnection &bus)
{
    return std::make_unique<SystemInhibitor>(bus);
}
