#pragma once

#include <QObject>

#include <memory>

// One key combination for the whole desktop: `pressed` comes whichever window has the focus.
class GlobalHotKey : public QObject
{
    Q_OBJECT

public:
    enum class Result { registered, taken, unavailable };

    using QObject::QObject;

    // Registers the key; `taken` when another program holds it, `unavailable` without an X display.
    virtual Result registerKey() = 0;
    virtual void unregisterKey() = 0;
    virtual bool isRegistered() const = 0;

Q_SIGNALS:
    void pressed();
    // Only from keys that report their release: once, when the held key comes up (the
    // keyboard's auto-repeat sends no presses or releases in between).
    void released();
};

// Ctrl+Shift+2 on the X display (any state of Num Lock and Caps Lock).
std::unique_ptr<GlobalHotKey> makeTextGrabHotKey();
// Ctrl+Alt+Space (with Super: Ctrl+Alt+Super+Space), held: `pressed`, then `released`.
std::unique_ptr<GlobalHotKey> makeTalkHotKey(bool withSuper);
