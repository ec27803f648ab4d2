// On the X display of $DISPLAY: "hold" registers text grab's key, prints what registering said
// ("registered", "taken", "unavailable") and then "pressed" for every press; "press" presses
// Ctrl+Shift+2 once through XTest and prints "sent".
// The talk key: "talk" holds hands-free's talk key, prints its label and whether it is held,
// then "down" and "up" for each press and release; "hold-talk" holds Ctrl+Alt+Space itself, as
// another program would; "press-talk [super]" holds Ctrl+Alt(+Super)+Space for 900 ms, long
// enough for the keyboard's auto-repeat, and prints "sent".
#include "platform/GlobalHotKey.h"
#include "team/TalkKey.h"

#include <QGuiApplication>
#include <QTextStream>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <thread>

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

int pressTalk(bool withSuper)
{
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return 1;
    QList<KeySym> keys{XK_Control_L, XK_Alt_L};
    if (withSuper)
        keys.append(XK_Super_L);
    keys.append(XK_space);
    for (KeySym key : keys)
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, key), True, 0);
    XSync(display, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(900));
    for (qsizetype i = keys.size() - 1; i >= 0; --i)
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, keys.at(i)), False, 0);
    XSync(display, False);
    XCloseDisplay(display);
    say("sent");
    return 0;
}

const char *resultWord(GlobalHotKey::Result result)
{
    switch (result) {
    case GlobalHotKey::Result::registered:
        return "registered";
    case GlobalHotKey::Result::taken:
        return "taken";
    case GlobalHotKey::Result::unavailable:
        break;
    }
    return "unavailable";
}

} // namespace

int main(int argc, char **argv)
{
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("press"))
        return press();
    if (mode == QLatin1String("press-talk"))
        return pressTalk(argc > 2 && QByteArray(argv[2]) == "super");
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    if (mode == QLatin1String("hold-talk")) {
        auto plain = makeTalkHotKey(false);
        say(resultWord(plain->registerKey()));
        return app.exec();
    }
    if (mode == QLatin1String("talk")) {
        TalkKey talk;
        QObject::connect(&talk, &TalkKey::pressed, [] { say("down"); });
        QObject::connect(&talk, &TalkKey::released, [] { say("up"); });
        say(talk.label().toUtf8().constData());
        say(talk.registerKey() ? "registered" : "unavailable");
        return app.exec();
    }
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
