#include "platform/ScreenInput.h"
#include "platform/GuiApplication.h"

#include "platform/KeySymbols.h"
#include "platform/x11/XlibCalls.h"

#include <QGuiApplication>
#include <QList>
#include <QScreen>
#include <QStringView>

#include <algorithm>
#include <cmath>

// Xlib's macros (None, Bool, Status) stay inside this file.
#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

namespace {

// A burst of wheel steps stops here: X has no event for many lines at once, and a runaway
// number would hold the desktop's input for minutes.
constexpr int kMostWheelSteps = 1000;

class X11ScreenInput final : public ScreenInput
{
public:
    explicit X11ScreenInput(QByteArray displayName, bool own)
        : m_displayName(std::move(displayName))
        , m_ownConnection(own)
    {
    }

    ~X11ScreenInput() override
    {
        if (!m_display)
            return;
        // The spare key codes borrowed for typing go back to empty.
        for (const Spare &spare : m_spares) {
            if (spare.keysym != 0) {
                KeySym none[2] = {NoSymbol, NoSymbol};
                XChangeKeyboardMapping(m_display, spare.keycode, 2, none, 1);
            }
        }
        XCloseDisplay(m_display);
    }

    bool isTrusted() override { return open(); }

    void moveTo(const QPointF &point) override
    {
        if (!open())
            return;
        const QPoint at = native(point);
        XTestFakeMotionEvent(m_display, -1, at.x(), at.y(), CurrentTime);
        XFlush(m_display);
    }

    void warpTo(const QPointF &point) override
    {
        if (!open())
            return;
        const QPoint at = native(point);
        XWarpPointer(m_display, 0L, DefaultRootWindow(m_display), 0, 0, 0, 0, at.x(), at.y());
        XFlush(m_display);
    }

    void button(Button which, bool down) override
    {
        if (!open())
            return;
        XTestFakeButtonEvent(m_display, which == Button::right ? Button3 : Button1, down ? True : False, CurrentTime);
        XFlush(m_display);
    }

    void scroll(int lines) override
    {
        if (!open() || lines == 0)
            return;
        const unsigned int wheel = lines > 0 ? Button5 : Button4;
        const int steps = std::min(std::abs(static_cast<long long>(lines)), static_cast<long long>(kMostWheelSteps));
        for (int i = 0; i < steps; ++i) {
            XTestFakeButtonEvent(m_display, wheel, True, CurrentTime);
            XTestFakeButtonEvent(m_display, wheel, False, CurrentTime);
        }
        XFlush(m_display);
    }

    void key(std::uint32_t keysym, bool down) override
    {
        if (!open())
            return;
        const KeyCode code = XKeysymToKeycode(m_display, keysym);
        if (code == 0)
            return;
        XTestFakeKeyEvent(m_display, code, down ? True : False, CurrentTime);
        XFlush(m_display);
    }

    void typeCharacter(const QString &character) override
    {
        if (!open())
            return;
        // A character made of several code points (an emoji with its joiners) sends each of
        // them; a key carries one keysym.
        // A Windows line break is one character and one Return.
        const QString text = character == QLatin1String("\r\n") ? QStringLiteral("\n") : character;
        for (const char32_t codePoint : text.toUcs4())
            typeKeysym(KeySymbols::forCodePoint(codePoint));
        XFlush(m_display);
    }

private:
    struct Spare
    {
        KeyCode keycode = 0;
        KeySym keysym = 0;
    };

    bool open()
    {
        if (m_display)
            return true;
        if (m_tried)
            return false;
        m_tried = true;
        m_display = m_ownConnection ? Xlib::openOwnConnection() : XOpenDisplay(m_displayName.constData());
        if (!m_display)
            return false;
        int event = 0;
        int error = 0;
        int major = 0;
        int minor = 0;
        if (!XTestQueryExtension(m_display, &event, &error, &major, &minor)) {
            XCloseDisplay(m_display);
            m_display = nullptr;
            return false;
        }
        findSpares();
        return true;
    }

    QPoint native(const QPointF &point) const
    {
        QPointF origin;
        double ratio = 1.0;
        if (guiApplication() && m_ownConnection) {
            if (const QScreen *screen = QGuiApplication::primaryScreen()) {
                origin = screen->geometry().topLeft();
                ratio = screen->devicePixelRatio();
            }
        }
        // A screen keeps its native origin; only lengths within it are scaled.
        const QPointF at = origin + point * ratio;
        return QPoint(static_cast<int>(std::lround(at.x())), static_cast<int>(std::lround(at.y())));
    }

    // Key codes the keyboard map leaves empty; characters off the map borrow them in turn, so a
    // program still reading the previous character's map finds its own key unchanged.
    void findSpares()
    {
        int low = 0;
        int high = 0;
        XDisplayKeycodes(m_display, &low, &high);
        int perCode = 0;
        KeySym *map = XGetKeyboardMapping(m_display, static_cast<KeyCode>(low), high - low + 1, &perCode);
        if (!map)
            return;
        for (int code = high; code >= low && m_spares.size() < 8; --code) {
            const KeySym *syms = map + (code - low) * perCode;
            if (std::all_of(syms, syms + perCode, [](KeySym s) { return s == NoSymbol; }))
                m_spares.append(Spare{static_cast<KeyCode>(code), 0});
        }
        XFree(map);
    }

    // The key code and whether Shift is needed for a keysym on the map: its first two levels.
    bool onMap(KeySym keysym, KeyCode *code, bool *shift) const
    {
        const KeyCode found = XKeysymToKeycode(m_display, keysym);
        if (found == 0)
            return false;
        for (int level = 0; level < 2; ++level) {
            if (XkbKeycodeToKeysym(m_display, found, 0, level) == keysym) {
                *code = found;
                *shift = level == 1;
                return true;
            }
        }
        return false;
    }

    void press(KeyCode code)
    {
        XTestFakeKeyEvent(m_display, code, True, CurrentTime);
        XTestFakeKeyEvent(m_display, code, False, CurrentTime);
    }

    void typeKeysym(KeySym keysym)
    {
        KeyCode code = 0;
        bool shift = false;
        if (onMap(keysym, &code, &shift)) {
            const KeyCode shiftCode = XKeysymToKeycode(m_display, XK_Shift_L);
            if (shift && shiftCode)
                XTestFakeKeyEvent(m_display, shiftCode, True, CurrentTime);
            press(code);
            if (shift && shiftCode)
                XTestFakeKeyEvent(m_display, shiftCode, False, CurrentTime);
            return;
        }
        if (m_spares.isEmpty())
            return;
        const auto reused = std::find_if(m_spares.begin(), m_spares.end(), [&](const Spare &s) { return s.keysym == keysym; });
        if (reused != m_spares.end()) {
            press(reused->keycode);
            return;
        }
        Spare &spare = m_spares[m_nextSpare];
        m_nextSpare = (m_nextSpare + 1) % m_spares.size();
        KeySym both[2] = {keysym, keysym};
        XChangeKeyboardMapping(m_display, spare.keycode, 2, both, 1);
        // The new map is in place before the key that uses it.
        XSync(m_display, False);
        spare.keysym = keysym;
        press(spare.keycode);
    }

    QByteArray m_displayName;
    bool m_ownConnection = false;
    bool m_tried = false;
    Display *m_display = nullptr;
    QList<Spare> m_spares;
    qsizetype m_nextSpare = 0;
};

class UntrustedScreenInput final : public ScreenInput
{
public:
    bool isTrusted() override { return false; }
    void moveTo(const QPointF &) override {}
    void warpTo(const QPointF &) override {}
    void button(Button, bool) override {}
    void scroll(int) override {}
    void key(std::uint32_t, bool) override {}
    void typeCharacter(const QString &) override {}
};

} // namespace

bool isX11Session()
{
    if (!guiApplication() || QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    return qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && qgetenv("XDG_SESSION_TYPE") != "wayland";
}

std::unique_ptr<ScreenInput> makeSystemScreenInput()
{
    if (isX11Session())
        return std::make_unique<X11ScreenInput>(QByteArray(), true);
    return std::make_unique<UntrustedScreenInput>();
}

std::unique_ptr<ScreenInput> makeX11ScreenInput(const QByteArray &displayName)
{
    return std::make_unique<X11ScreenInput>(displayName, false);
}
