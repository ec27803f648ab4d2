#pragma once

#include <QImage>
#include <QSizeF>

#include <memory>
#include <optional>

// A picture of the whole primary screen, at its device pixels.
struct ScreenPicture final
{
    QImage image;
    // The screen's size in device-independent pixels and its device pixel ratio.
    QSizeF points;
    double scale = 1.0;
};

class ScreenCapture
{
public:
    virtual ~ScreenCapture() = default;
    // Whether this session lets a program see the screen (an X11 session).
    virtual bool canCapture() const = 0;
    // Nothing when there is no screen; a null image when the grab failed.
    virtual std::optional<ScreenPicture> capture() = 0;
};

// The primary screen grabbed in the process (QScreen::grabWindow).
std::unique_ptr<ScreenCapture> makeSystemScreenCapture();
