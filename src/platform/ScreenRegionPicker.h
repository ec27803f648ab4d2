#pragma once

#include <QString>

#include <functional>

// Lets the person drag a rectangle over a still picture of the screen and saves that part.
class ScreenRegionPicker
{
public:
    virtual ~ScreenRegionPicker() = default;
    // Whether the screen can be read at all (a display to capture).
    virtual bool canReadScreen() = 0;
    // Shows the picker; `done` gets true once the chosen part is saved as a PNG at `path` (a new
    // file readable by its owner only), false when the person pressed Escape or nothing could be
    // captured. `done` runs once, on the main thread.
    virtual void pick(const QString &path, std::function<void(bool saved)> done) = 0;
};
