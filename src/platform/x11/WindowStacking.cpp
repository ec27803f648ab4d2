/*
 * Puts Qt's windows in order on X11, answers which of two is higher, and reports when that order
 * may have changed. X stacks only siblings against each other, so the functions work on children
 * of the root, found by climbing from a window through its parents. They run their requests under
 * an ErrorTrap, since a window can vanish midway, and do nothing without Qt's X11 display. The
 * watch is separate: an event filter that folds a burst of window events into one queued callback.
 */
#include "platform/WindowStacking.h"
#include "platform/GuiApplication.h"

#include "platform/x11/XlibCalls.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QPointer>
#include <QWindow>

#include <utility>

// Xlib's macros (None, Bool, Status) stay inside this file.
#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace {

// The child of the root that holds `window`: its frame under a window manager, else itself.
Window topLevelOf(Display *display, Window window)
{
    const Window root = DefaultRootWindow(display);
    // Climbs one parent at a time. For a client 30 inside a frame 20 on the root, the first round
    // moves from 30 to 20, and the second sees the root as parent and returns 20. A failed query
    // gives 0, and so does starting at the root, whose parent is 0.
    for (Window w = window; w;) {
        Window rootReturn = 0;
        Window parent = 0;
        Window *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, w, &rootReturn, &parent, &children, &count))
            return 0;
        if (children)
            XFree(children);
        if (parent == root)
            return w;
        w = parent;
    }
    return 0;
}

// Where two children of the root lie in the stacking order, bottom first; -1 for one not found.
std::pair<int, int> stackingPlaces(Display *display, Window a, Window b)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return {-1, -1};
    int aAt = -1, bAt = -1;
    // XQueryTree lists children from bottom to top, so the index is the height: for children {7,
    // 4, 9}, a = 9 and b = 7 give {2, 0}.
    for (unsigned int i = 0; i < count; ++i) {
        if (children[i] == a)
            aAt = int(i);
        else if (children[i] == b)
            bAt = int(i);
    }
    if (children)
        XFree(children);
    return {aAt, bAt};
}

} // namespace

void stackBelow(QWindow *window, QWindow *above)
{
    Display *display = window && above ? Xlib::qtDisplay() : nullptr;
    if (!display)
        return;
    // The trap has to stand before the first query, because either window may already be gone on
    // the server.
    Xlib::ErrorTrap trap(display);
    const Window sibling = topLevelOf(display, static_cast<Window>(above->winId()));
    const Window own = static_cast<Window>(window->winId());
    if (!sibling || sibling == own)
        return;
    XWindowChanges changes{};
    changes.sibling = sibling;
    changes.stack_mode = Below;
    XConfigureWindow(display, own, CWSibling | CWStackMode, &changes);
    XSync(display, False);
}

void keepBelow(QWindow *window, quintptr anchor)
{
    Display *display = window && anchor ? Xlib::qtDisplay() : nullptr;
    if (!display)
        return;
    Xlib::ErrorTrap trap(display);
    const Window own = static_cast<Window>(window->winId());
    // Goes on only for a window that sits directly on the root. One inside a frame has another top
    // level, and a failed climb gives 0, so both end here.
    if (topLevelOf(display, own) != own || own == anchor)
        return;
    const auto [ownAt, anchorAt] = stackingPlaces(display, own, static_cast<Window>(anchor));
    // A window already below the anchor is left alone: own at 3 and anchor at 5 sends nothing, own
    // at 6 is moved. Restacking raises a configure event, so a caller that answers the watch by
    // calling this again would otherwise keep triggering itself.
    if (ownAt < 0 || anchorAt < 0 || ownAt < anchorAt)
        return;
    XWindowChanges changes{};
    changes.sibling = static_cast<Window>(anchor);
    changes.stack_mode = Below;
    XConfigureWindow(display, own, CWSibling | CWStackMode, &changes);
    XSync(display, False);
}

bool liesAbove(QWindow *window, QWindow *other)
{
    Display *display = window && other ? Xlib::qtDisplay() : nullptr;
    if (!display)
        return false;
    Xlib::ErrorTrap trap(display);
    const Window top = topLevelOf(display, static_cast<Window>(window->winId()));
    const Window otherTop = topLevelOf(display, static_cast<Window>(other->winId()));
    // Two windows inside the same frame share one place among the root's children, so neither
    // counts as above the other.
    if (!top || !otherTop || top == otherTop)
        return false;
    const auto [at, otherAt] = stackingPlaces(display, top, otherTop);
    return at >= 0 && otherAt >= 0 && at > otherAt;
}

namespace {

// Sees Qt's own X11 events before Qt handles them: the notices of its windows being mapped and
// configured (restacking is a configuration) come to it there.
class OwnStackingWatch final : public QObject, public QAbstractNativeEventFilter
{
public:
    explicit OwnStackingWatch(std::function<void()> changed)
        : m_changed(std::move(changed))
    {
        qGuiApp->installNativeEventFilter(this);
    }

    ~OwnStackingWatch() override
    {
        // The application object may already be gone when the watch is destroyed during shutdown.
        if (qGuiApp)
            qGuiApp->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t" || m_pending)
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        // The top bit marks an event sent by another client, as window managers do with configure
        // notices. Clearing it turns 150 into 22, so sent and real events are matched alike.
        const int type = event->response_type & ~0x80;
        if (type != XCB_MAP_NOTIFY && type != XCB_CONFIGURE_NOTIFY && type != XCB_REPARENT_NOTIFY)
            return false;
        // Once for a batch, after Qt has handled it.
        m_pending = true;
        QPointer<OwnStackingWatch> self(this);
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (!self)
                    return;
                // Cleared before the callback runs, so events that follow from the callback's own
                // changes can queue another round.
                self->m_pending = false;
                self->m_changed();
            },
            Qt::QueuedConnection);
        // Returning true would keep the event from Qt, which needs it for its own window state.
        return false;
    }

private:
    std::function<void()> m_changed;
    bool m_pending = false;
};

} // namespace

std::unique_ptr<QObject> watchOwnStacking(std::function<void()> changed)
{
    // Off xcb the caller still gets an object to hold, but the callback is never called.
    if (!guiApplication() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return std::make_unique<QObject>();
    return std::make_unique<OwnStackingWatch>(std::move(changed));
}
