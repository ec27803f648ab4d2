#pragma once

#include <QPointF>
#include <QString>

#include <cstdint>
#include <memory>

// Pointer and keyboard events posted to the desktop as if the person's own mouse and keyboard
// made them; they reach whatever window is in front. Points are device-independent pixels from
// the top-left corner of the primary screen. Keys are keysyms (KeySymbols.h names them).
class ScreenInput
{
public:
    enum class Button { left, right };

    virtual ~ScreenInput() = default;

    // Whether events can be posted at all: an X11 session whose server has the XTEST extension.
    virtual bool isTrusted() = 0;
    // A pointer motion event to the point.
    virtual void moveTo(const QPointF &point) = 0;
    // Puts the pointer at the point without a motion of its own (before a scroll).
    virtual void warpTo(const QPointF &point) = 0;
    virtual void button(Button button, bool down) = 0;
    // Wheel steps at the pointer; positive scrolls down (the content moves up).
    virtual void scroll(int lines) = 0;
    virtual void key(std::uint32_t keysym, bool down) = 0;
    // One user-perceived character, pressed and released; one off the keyboard map travels
    // through a spare key code.
    virtual void typeCharacter(const QString &character) = 0;
};

// Whether the screen tools can see and drive this desktop: the app on the xcb platform in an
// X11 session. Under a Wayland compositor (through XWayland) pictures and events would reach
// only the other X11 programs, so that counts as no X11 session.
bool isX11Session();

// XTest on a connection of its own to the xcb platform's display; untrusted elsewhere.
std::unique_ptr<ScreenInput> makeSystemScreenInput();
// The same on a named display (tests with their own X server).
std::unique_ptr<ScreenInput> makeX11ScreenInput(const QByteArray &displayName);
