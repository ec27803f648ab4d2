#pragma once

#include <QObject>

#include <memory>

// The Escape key pressed anywhere on the desktop, also while another program has the keyboard.
// It listens from construction until it is destroyed.
class EscapeWatch : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~EscapeWatch() override = default;

    virtual bool isListening() const = 0;

Q_SIGNALS:
    void escapePressed();
};

// X11: raw key presses of the XInput2 extension on the root window, on a connection of its own.
// Off the xcb platform it hears nothing.
std::unique_ptr<EscapeWatch> makeSystemEscapeWatch();
// The same on a named display.
std::unique_ptr<EscapeWatch> makeX11EscapeWatch(const QByteArray &displayName);
