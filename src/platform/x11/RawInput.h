#pragma once

#include "platform/x11/XlibCalls.h"

#include <QObject>

#include <functional>

class QSocketNotifier;

// Private to the platform layer: one kind of XInput2 raw event (a key or button press, say) from
// every device, read on a connection of its own, so the events never mix with what Qt's X11
// platform reads from its connection; its socket wakes the event loop only when the server has
// something to say. Each batch of pending events is handed over at once, as the details seen.
class RawInput final : public QObject
{
public:
    // Takes `display` (null: not listening); `minor` is the least XInput 2 minor version needed.
    RawInput(Xlib::Display *display, int rawEventType, int minor, std::function<void(const QList<int> &details)> batch,
             QObject *parent = nullptr);
    ~RawInput() override;

    bool isListening() const { return m_display != nullptr; }
    Xlib::Display *display() const { return m_display; }

private:
    void close();
    void readEvents();

    Xlib::Display *m_display = nullptr;
    int m_opcode = 0;
    int m_type = 0;
    std::function<void(const QList<int> &)> m_batch;
    QSocketNotifier *m_notifier = nullptr;
};
