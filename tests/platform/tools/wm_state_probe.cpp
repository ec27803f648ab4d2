// Sets up windows on the X server of DISPLAY the way a window manager and its clients would
// describe them (no window manager runs on the test's server), then prints as JSON what the
// system WindowManagerState reads back. With "--bare" it sets nothing up. With "--notch-geometry" it
// prints the notch geometry of the system's screens instead (launch pairs such as
// "-notchSize 200x32" are taken as settings).
#include "look/NotchGeometry.h"
#include "platform/Defaults.h"
#include "platform/WindowManagerState.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <unistd.h>

namespace {

// The connection that owns the scene's windows; null with "--bare" or when the display cannot be
// opened. It must stay open until the state has been read, because the X server destroys a
// client's windows when its connection closes. The helpers below need it set.
Display *dpy = nullptr;

// False asks the server to create the atom if no one has yet, which matters on a server where no
// window manager has named any.
Atom atom(const char *name)
{
    return XInternAtom(dpy, name, False);
}

// For format 32 Xlib expects an array of C longs, even where a long has 64 bits, so the values
// must be unsigned long and not a 32-bit type. The size passed is the number of items, not bytes.
void setLongs(Window window, const char *property, Atom type, const QList<unsigned long> &values)
{
    XChangeProperty(dpy, window, atom(property), type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(values.constData()), static_cast<int>(values.size()));
}

Window makeWindow(int x, int y, int w, int h, bool map)
{
    const Window window = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), x, y, w, h, 0, 0, 0);
    if (map)
        XMapWindow(dpy, window);
    return window;
}

void setClass(Window window, const char *instance, const char *klass)
{
    // The hint's fields are not const, but XSetClassHint only reads them and writes the text into
    // the window's WM_CLASS property, so the casts change nothing and the strings need not outlive
    // the call.
    XClassHint hint;
    hint.res_name = const_cast<char *>(instance);
    hint.res_class = const_cast<char *>(klass);
    XSetClassHint(dpy, window, &hint);
}

// Each window stands for one case the reader must tell apart. If the display cannot be opened, dpy
// stays null and nothing is set up, as with "--bare".
void buildScene()
{
    dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return;
    const Window root = DefaultRootWindow(dpy);
    const int width = DisplayWidth(dpy, DefaultScreen(dpy));
    const int height = DisplayHeight(dpy, DefaultScreen(dpy));

    // Covers the whole screen and carries this process's own pid, so the pid and the executable
    // reported for it belong to a process that is really running.
    const Window player = makeWindow(0, 0, width, height, true);
    setLongs(player, "_NET_WM_PID", XA_CARDINAL, {static_cast<unsigned long>(::getpid())});
    setClass(player, "player", "Player");
    setLongs(player, "_NET_WM_STATE", XA_ATOM, {atom("_NET_WM_STATE_FULLSCREEN")});
    setLongs(player, "_NET_WM_WINDOW_TYPE", XA_ATOM, {atom("_NET_WM_WINDOW_TYPE_NORMAL")});

    const Window dock = makeWindow(0, 0, width, 30, true);
    setLongs(dock, "_NET_WM_PID", XA_CARDINAL, {4242});
    setLongs(dock, "_NET_WM_WINDOW_TYPE", XA_ATOM, {atom("_NET_WM_WINDOW_TYPE_DOCK")});

    // Mapped on the server, so nothing but the hidden state tells that it is minimised.
    const Window minimised = makeWindow(10, 10, 200, 100, true);
    setLongs(minimised, "_NET_WM_STATE", XA_ATOM, {atom("_NET_WM_STATE_HIDDEN")});

    // The reverse case: it has no state property, and only its not being mapped keeps it off the
    // screen.
    const Window unmapped = makeWindow(10, 10, 200, 100, false);

    // Has no _NET_WM_PID, so it is also the case of a shown window whose process is unknown.
    const Window dialog = makeWindow(100, 150, 300, 200, true);
    // An unknown type first: the first known one decides.
    setLongs(dialog, "_NET_WM_WINDOW_TYPE", XA_ATOM,
             {atom("_KDE_NET_WM_WINDOW_TYPE_OVERRIDE"), atom("_NET_WM_WINDOW_TYPE_DIALOG")});

    // Its id stays in the client list after the window is destroyed, so the reader meets an entry
    // whose queries end in an X error.
    const Window gone = makeWindow(0, 0, 50, 50, true);
    XDestroyWindow(dpy, gone);

    // This list runs from bottom to top, so the player, last here, lies above the others.
    setLongs(root, "_NET_CLIENT_LIST_STACKING", XA_WINDOW, {gone, unmapped, minimised, dock, dialog, player});
    setLongs(root, "_NET_ACTIVE_WINDOW", XA_WINDOW, {player});
    // Waits until the server has carried out every request, so that another connection finds the
    // scene complete.
    XSync(dpy, False);
}

QJsonValue describe(const std::optional<FrontApplication> &app)
{
    if (!app)
        return QJsonValue::Null;
    QJsonObject o{{"wmClass", app->wmClass}, {"wmInstance", app->wmInstance}, {"executable", app->executable}};
    o.insert("pid", app->pid ? QJsonValue(static_cast<double>(*app->pid)) : QJsonValue::Null);
    return o;
}

// Null means the windows could not be told; an empty array means they could and there were none.
// The order of the list is kept.
QJsonValue describe(const std::optional<QList<ShownWindow>> &windows)
{
    if (!windows)
        return QJsonValue::Null;
    QJsonArray list;
    for (const ShownWindow &w : *windows) {
        QJsonObject o{{"active", w.isActive}, {"ordinary", w.isOrdinary}, {"fullScreen", w.isFullScreen}};
        o.insert("pid", w.pid ? QJsonValue(static_cast<double>(*w.pid)) : QJsonValue::Null);
        // Unknown bounds leave the key out, whereas an unknown pid is written as null.
        if (w.bounds)
            o.insert("bounds", QJsonArray{w.bounds->x(), w.bounds->y(), w.bounds->width(), w.bounds->height()});
        list.append(o);
    }
    return list;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (app.arguments().contains(QStringLiteral("--notch-geometry"))) {
        // Must come before the geometry is asked for, so that a pair such as "-notchSize 200x32"
        // is already in force.
        Defaults::setLaunchArguments(app.arguments());
        const ScreenList list = systemScreens();
        QJsonObject out{{"screens", static_cast<int>(list.screens.size())}, {"main", list.mainIndex}};
        if (const auto g = NotchGeometry::current()) {
            out.insert("frame", QJsonArray{g->screenFrame.x(), g->screenFrame.y(), g->screenFrame.width(), g->screenFrame.height()});
            out.insert("notch", QJsonArray{g->notchSize.width(), g->notchSize.height()});
            out.insert("centerX", g->centerX);
            out.insert("hasNotch", g->hasNotch);
            out.insert("islandStyle", g->islandStyle);
            out.insert("displayID", g->displayID ? QJsonValue(static_cast<double>(*g->displayID)) : QJsonValue::Null);
            // Taken from the first screen's name, not the main screen's; a name that gives no
            // number prints 0, while a missing displayID above prints null.
            out.insert("nameDisplayID", static_cast<double>(displayNumber(list.screens.at(0).name).value_or(0)));
            const QRectF p = g->panelFrame();
            out.insert("panel", QJsonArray{p.x(), p.y(), p.width(), p.height()});
        }
        std::fputs(QJsonDocument(out).toJson(QJsonDocument::Compact).constData(), stdout);
        std::fputs("\n", stdout);
        return 0;
    }
    // The scene has to stand before the state object is made and asked.
    if (!app.arguments().contains(QStringLiteral("--bare")))
        buildScene();
    auto state = makeSystemWindowManagerState();
    const QJsonObject out{{"platform", QGuiApplication::platformName()},
                          {"front", describe(state->frontApplication())},
                          {"windows", describe(state->shownWindows())}};
    std::fputs(QJsonDocument(out).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputs("\n", stdout);
    // Closed only after both reads are printed, as this ends the scene's windows.
    if (dpy)
        XCloseDisplay(dpy);
    return 0;
}
