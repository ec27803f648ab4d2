#pragma once

#include <QImage>

#include <functional>

// The icon of the app in the desktop's tray (a StatusNotifierItem, or an XEmbed icon where no
// item host runs). Main thread only.
class TrayIcon
{
public:
    virtual ~TrayIcon() = default;

    // Whether the desktop shows tray icons at all.
    virtual bool hasHost() const = 0;
    virtual void show(const QImage &image) = 0;
    virtual void setImage(const QImage &image) = 0;
    virtual void hide() = 0;
    virtual bool isShown() const = 0;

    // A click on the icon.
    std::function<void()> activated;
};
