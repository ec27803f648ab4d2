#pragma once

#include "platform/TrayIcon.h"

#include <memory>

class QSystemTrayIcon;

// The tray icon through Qt's system tray: a StatusNotifierItem over D-Bus where a host watches
// for one, an XEmbed icon in the tray of X11 desktops without.
class SystemTrayIcon final : public TrayIcon
{
public:
    SystemTrayIcon();
    ~SystemTrayIcon() override;

    bool hasHost() const override;
    void show(const QImage &image) override;
    void setImage(const QImage &image) override;
    void hide() override;
    bool isShown() const override;

private:
    std::unique_ptr<QSystemTrayIcon> m_icon;
};
