#include "platform/GlobalPointer.h"
#include "platform/GuiApplication.h"

#include "platform/x11/RawInput.h"
#include "platform/x11/XlibCalls.h"

#include <QCursor>
#include <QGuiApplication>

// Xlib's macros (None, Bool, Status) stay inside this file.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace {

class SilentGlobalPointer final : public GlobalPointer
{
public:
    bool isListening() const override { return false; }
};

class X11GlobalPointer final : public GlobalPointer
{
public:
    X11GlobalPointer()
        : m_input(Xlib::openOwnConnection(), XI_RawButtonPress, 2, [this](const QList<int> &buttons) {
            // One press is all a batch can mean for the notch; the pointer has not moved on yet.
            if (buttons.contains(Button1))
                Q_EMIT leftButtonPressed(QPointF(QCursor::pos()));
        })
    {
    }

    bool isListening() const override { return m_input.isListening(); }

private:
    RawInput m_input;
};

} // namespace

std::unique_ptr<GlobalPointer> makeSystemGlobalPointer()
{
    if (guiApplication() && QGuiApplication::platformName() == QLatin1String("xcb")) {
        auto pointer = std::make_unique<X11GlobalPointer>();
        if (pointer->isListening())
            return pointer;
    }
    return std::make_unique<SilentGlobalPointer>();
}
