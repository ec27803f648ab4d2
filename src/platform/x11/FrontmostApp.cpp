/*
 * Names the application behind the focused window by going from window to process id, to
 * executable, to the desktop entry listing that program. No value means there is no focused window
 * or no X display; an empty FrontmostAppInfo means a window has the focus but its application
 * could not be told.
 */
#include "platform/FrontmostApp.h"

#include "platform/DesktopEntries.h"
#include "platform/WindowFocus.h"
#include "platform/x11/XlibCalls.h"

#include <QFileInfo>
#include <QGuiApplication>

// Xlib's macros stay inside this file.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

class X11FrontmostApp final : public FrontmostApp
{
public:
    ~X11FrontmostApp() override
    {
        if (m_display)
            XCloseDisplay(m_display);
    }

    std::optional<FrontmostAppInfo> frontmost() override
    {
        const auto window = m_focus->focusedWindow();
        Display *display = this->display();
        if (!window || !display)
            return std::nullopt;
        // The window can close between the focus query and this read; without the trap, Xlib's
        // default error handler would end the process.
        Xlib::ErrorTrap trap(display);
        const auto pid = Xlib::longsProperty(display, Window(*window), Xlib::atom(display, "_NET_WM_PID"),
                                             XA_CARDINAL, 1);
        if (trap.failed() || !pid || pid->isEmpty())
            return FrontmostAppInfo{};
        // Resolves the link to the real executable; the result is empty when the process is gone
        // or its link cannot be read.
        const QString program =
            QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid->first())).canonicalFilePath();
        if (program.isEmpty())
            return FrontmostAppInfo{};
        // Read at the first lookup that gets this far, then kept for the object's lifetime:
        // entries installed later are not seen.
        if (!m_entriesRead) {
            m_entries = readDesktopEntries();
            m_entriesRead = true;
        }
        for (const DesktopEntry &entry : m_entries) {
            if (entry.programs.contains(program))
                return FrontmostAppInfo{entry.id, entry.path};
        }
        return FrontmostAppInfo{};
    }

private:
    Display *display()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return nullptr;
        // One attempt per object: a failed open is remembered, not repeated at each query.
        if (!m_display && !m_triedOpening) {
            m_triedOpening = true;
            m_display = XOpenDisplay(nullptr);
        }
        return m_display;
    }

    std::unique_ptr<WindowFocus> m_focus = makeSystemWindowFocus();
    Display *m_display = nullptr;
    bool m_triedOpening = false;
    QList<DesktopEntry> m_entries;
    bool m_entriesRead = false;
};

} // namespace

std::unique_ptr<FrontmostApp> makeSystemFrontmostApp()
{
    return std::make_unique<X11FrontmostApp>();
}
