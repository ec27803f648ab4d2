#pragma once

#include <QObject>
#include <QPointF>

#include <memory>

// Presses of the left button anywhere on the desktop, also over other programs' windows, with
// where the pointer was. Nothing is polled: the X server reports each press as it happens.
class GlobalPointer : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~GlobalPointer() override = default;

    // Whether presses are heard at all (on X11 with the input extension; never offscreen).
    virtual bool isListening() const = 0;

Q_SIGNALS:
    // Global coordinates in device-independent pixels, as QCursor::pos gives them.
    void leftButtonPressed(const QPointF &position);
};

// X11: raw button events of the XInput2 extension on the root window, read from a connection of
// its own. Off the xcb platform (offscreen tests, commands) it hears nothing.
std::unique_ptr<GlobalPointer> makeSystemGlobalPointer();
