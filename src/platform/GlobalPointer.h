#pragma once

#include <QObject>
#include <QPointF>

#include <memory>

// Presses of the left button anywhere on the desktop, also over other programs' windows, with
// where the pointer was, and, while asked for, the pointer's movements. Nothing is polled: the X
// server reports each press and movement as it happens, and a pointer at rest wakes nothing.
class GlobalPointer : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~GlobalPointer() override = default;

    // Whether presses are heard at all (on X11 with the input extension; never offscreen).
    virtual bool isListening() const = 0;
    // Movements are heard from here on (true) or no longer (false).
    virtual void setHearsMotion(bool hears) = 0;
    virtual bool hearsMotion() const = 0;

Q_SIGNALS:
    // Global coordinates in device-independent pixels, as QCursor::pos gives them.
    void leftButtonPressed(const QPointF &position);
    // The pointer moved; one report for a batch of movements, with where it is now.
    void moved(const QPointF &position);
};

// X11: raw button and motion events of the XInput2 extension on the root window, read from
// connections of its own. Off the xcb platform (offscreen tests, commands) it hears nothing.
std::unique_ptr<GlobalPointer> makeSystemGlobalPointer();
