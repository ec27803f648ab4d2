/*
 * Tells how long the user has been idle, as counted by the X server's screen-saver extension. Each
 * query picks a display connection, and the first one also settles for good whether the extension
 * can be used. Without a usable display or a successful query there is no value, which callers
 * must keep apart from zero seconds.
 */
#include "platform/IdleTime.h"
#include "platform/GuiApplication.h"

#include "platform/Log.h"

#include <QGuiApplication>

// Xlib's macros (None, Bool, Status) stay inside this file.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace {

class ScreenSaverIdleTime final : public IdleTime
{
public:
    ~ScreenSaverIdleTime() override
    {
        if (m_info)
            XFree(m_info);
        if (m_ownDisplay)
            XCloseDisplay(m_ownDisplay);
    }

    std::optional<double> secondsSinceLastInput() override
    {
        Display *display = this->display();
        if (!display)
            return std::nullopt;
        // Allocated once and refilled by each query; the destructor frees it with XFree, as Xlib
        // allocated it.
        if (!m_info)
            m_info = XScreenSaverAllocInfo();
        if (!m_info || !XScreenSaverQueryInfo(display, DefaultRootWindow(display), m_info))
            return std::nullopt;
        // The server counts milliseconds: 2500 becomes 2.5 seconds.
        return double(m_info->idle) / 1000.0;
    }

private:
    Display *display()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return nullptr;
        if (m_checked)
            return m_usable ? activeDisplay() : nullptr;
        // Set before the outcome is known, so a failure is final too: the log line appears once
        // and later calls return null without trying again.
        m_checked = true;
        Display *display = activeDisplay();
        int eventBase = 0;
        int errorBase = 0;
        m_usable = display && XScreenSaverQueryExtension(display, &eventBase, &errorBase);
        if (!m_usable)
            logLine(QStringLiteral("idle time is unknown: the X server has no screen-saver extension"));
        return m_usable ? display : nullptr;
    }

    // Qt's own connection when it offers one, else a connection of ours to the same display.
    Display *activeDisplay()
    {
        if (auto *x11 = guiApplication() ? guiApplication()->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
            if (Display *display = x11->display())
                return display;
        }
        if (!m_ownDisplay)
            m_ownDisplay = XOpenDisplay(nullptr);
        return m_ownDisplay;
    }

    bool m_checked = false;
    bool m_usable = false;
    // Stays null while Qt's connection serves; this one is ours to close, Qt's is not.
    Display *m_ownDisplay = nullptr;
    XScreenSaverInfo *m_info = nullptr;
};

} // namespace

std::unique_ptr<IdleTime> makeSystemIdleTime()
{
    return std::make_unique<ScreenSaverIdleTime>();
}
