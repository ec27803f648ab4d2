#pragma once

#include "platform/TrayIcon.h"

#include <QList>

// A tray that records the images it is given; `host` says whether the desktop has a tray.
class FakeTrayIcon final : public TrayIcon
{
public:
    bool hasHost() const override { return host; }
    void show(const QImage &image) override
    {
        shown = true;
        images.append(image);
    }
    void setImage(const QImage &image) override { images.append(image); }
    void hide() override { shown = false; }
    bool isShown() const override { return shown; }

    bool host = true;
    bool shown = false;
    QList<QImage> images;
};
