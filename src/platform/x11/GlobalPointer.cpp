#include "platform/GlobalPointer.h"
#include "platform/GuiApplication.h"

#include "platform/x11/RawInput.h"
#include "platform/x11/XlibCalls.h"

#include <QCursor>
#include <QGuiApplication>

#include <memory>

// Xlib's macros (None, Bool, Status) stay inside this file.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

namespace {

class SilentGlobalPointer final : public GlobalPointer
{
public:
    bool isListening() const override { return false; }
    void setHearsMotion(bool) override {}
    bool hearsMotion() const override { return false; }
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

    void setHearsMotion(bool hears) override
    {
        if (hears == hearsMotion())
            return;
        if (!hears) {
            m_motion.reset();
            return;
        }
        // A connection opened only while movements matter: no motion reaches the app otherwise.
        m_motion = std::make_unique<RawInput>(Xlib::openOwnConnection(), XI_RawMotion, 2, [this](const QList<int> &) {
            Q_EMIT moved(QPointF(QCursor::pos()));
        });
        if (!m_motion->isListening())
            m_motion.reset();
    }

    bool hearsMotion() const override { return m_motion != nullptr; }

private:
    RawInput m_input;
    std::unique_ptr<RawInput> m_motion;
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
