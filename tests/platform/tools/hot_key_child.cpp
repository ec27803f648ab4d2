// On the X display of $DISPLAY: "hold" registers text grab's key, prints what registering said
// ("registered", "taken", "unavailable") and then "pressed" for every press; "press" presses
// Ctrl+Shift+2 once through XTest and prints "sent".
#include "platform/GlobalHotKey.h"

#include <QGuiApplication>
#include <QTextStream>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdio>

namespace {

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

int press()
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    const KeySym keys[] = {XK_Control_L, XK_Shift_L, XK_2};
    for (KeySym key : keys)
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), True, 0);
    for (int i = 2; i >= 0; --i)
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, keys[i]), False, 0);
    XSync(display, False);
    XCloseDisplay(display);
    say("sent");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("press"))
        return press();
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    auto key = makeTextGrabHotKey();
    QObject::connect(key.get(), &GlobalHotKey::pressed, [] { say("pressed"); });
    switch (key->registerKey()) {
    case GlobalHotKey::Result::registered:
        say("registered");
        break;
    case GlobalHotKey::Result::taken:
        say("taken");
        break;
    case GlobalHotKey::Result::unavailable:
        say("unavailable");
        break;
    }
    return app.exec();
}
