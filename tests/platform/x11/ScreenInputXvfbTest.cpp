// On an X server of the test's own: a real window receives the clicks, wheel steps and keys the
// screen tools post through XTest, also a character off the keyboard map, and the Escape watch
// hears an Escape pressed anywhere.
#include "XvfbDisplay.h"

#include "platform/EscapeWatch.h"
#include "platform/KeySymbols.h"
#include "platform/ScreenInput.h"

#include <QDeadlineTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <unistd.h>

// After gtest: Xlib's None and Bool macros would break its headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

class TestWindow
{
public:
    explicit TestWindow(const QByteArray &display)
    {
        m_display = XOpenDisplay(display.constData());
        if (!m_display)
            return;
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 300, 200, 0, 0, 0);
        XSelectInput(m_display, m_window, ButtonPressMask | KeyPressMask | StructureNotifyMask);
        XMapWindow(m_display, m_window);
        for (;;) {
            XEvent e;
            XNextEvent(m_display, &e);
            if (e.type == MapNotify)
                break;
        }
        XSetInputFocus(m_display, m_window, RevertToParent, CurrentTime);
        XSync(m_display, False);
    }
    ~TestWindow()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }

    bool isOpen() const { return m_display != nullptr; }

    // What the window got within the time, as lines: "button 1 at 50,60", "key a".
    QStringList events(int expected, int ms = 5000)
    {
        QStringList out;
        QDeadlineTimer deadline(ms);
        while (out.size() < expected && !deadline.hasExpired()) {
            if (XPending(m_display) == 0) {
                usleep(5000);
                continue;
            }
            XEvent e;
            XNextEvent(m_display, &e);
            if (e.type == MappingNotify) {
                XRefreshKeyboardMapping(&e.xmapping);
            } else if (e.type == ButtonPress) {
                out << QStringLiteral("button %1 at %2,%3").arg(e.xbutton.button).arg(e.xbutton.x).arg(e.xbutton.y);
            } else if (e.type == KeyPress) {
                KeySym sym = NoSymbol;
                char text[16] = {};
                const int n = XLookupString(&e.xkey, text, sizeof text - 1, &sym, nullptr);
                // Modifier presses name themselves; other keys their keysym and what they type.
                const bool modifier = IsModifierKey(sym);
                out << (modifier ? QStringLiteral("mod ") + QString::fromLatin1(XKeysymToString(sym))
                                 : QStringLiteral("key %1%2").arg(sym, 0, 16).arg((e.xkey.state & ControlMask) ? " ctrl" : ""));
                Q_UNUSED(n);
            }
        }
        return out;
    }

private:
    Display *m_display = nullptr;
    Window m_window = 0;
};

TEST(ScreenInputXvfb, AWindowReceivesTheClicksScrollsAndKeys)
{
    XvfbDisplay x;
    ASSERT_TRUE(x.isRunning()) << x.error().toStdString();
    const QByteArray name = x.display().toLatin1();
    TestWindow window(name);
    ASSERT_TRUE(window.isOpen());
    auto input = makeX11ScreenInput(name);
    ASSERT_TRUE(input->isTrusted());

    input->moveTo(QPointF(50, 60));
    input->button(ScreenInput::Button::left, true);
    input->button(ScreenInput::Button::left, false);
    input->moveTo(QPointF(120, 30));
    input->button(ScreenInput::Button::right, true);
    input->button(ScreenInput::Button::right, false);
    input->warpTo(QPointF(10, 20));
    input->scroll(2);
    input->scroll(-1);
    EXPECT_EQ(window.events(5), (QStringList{"button 1 at 50,60", "button 3 at 120,30", "button 5 at 10,20", "button 5 at 10,20",
                                             "button 4 at 10,20"}));

    // Ctrl+S as the key table gives it, then typed text: shifted, and off the map.
    for (const std::uint32_t k : KeySymbols::modifiers(KeySymbols::commandFlag))
        input->key(k, true);
    input->key('s', true);
    input->key('s', false);
    for (const std::uint32_t k : KeySymbols::modifiers(KeySymbols::commandFlag))
        input->key(k, false);
    for (const QString &c : {QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("é"), QStringLiteral("✓"), QStringLiteral("\r\n")})
        input->typeCharacter(c);
    // One more than expected is waited for: a line break is one Return, not two.
    EXPECT_EQ(window.events(9, 1500), (QStringList{"mod Control_L", "key 73 ctrl", "key 61", "mod Shift_L", "key 41", "key e9",
                                             "key 1002713", "key ff0d"}));
}

TEST(ScreenInputXvfb, TheEscapeWatchHearsEscapeAndNoOtherKey)
{
    XvfbDisplay x;
    ASSERT_TRUE(x.isRunning()) << x.error().toStdString();
    const QByteArray name = x.display().toLatin1();
    auto input = makeX11ScreenInput(name);
    auto watch = makeX11EscapeWatch(name);
    ASSERT_TRUE(watch->isListening());
    QSignalSpy heard(watch.get(), &EscapeWatch::escapePressed);
    input->key(XK_Tab, true);
    input->key(XK_Tab, false);
    EXPECT_FALSE(heard.wait(500));
    input->key(XK_Escape, true);
    input->key(XK_Escape, false);
    EXPECT_TRUE(heard.wait(5000));
}

} // namespace
