/*
 * Drives a Qt tray icon that is made on the first show() and kept through hide(); until then
 * setImage() and hide() do nothing and isShown() is false.
 */
#include "ui/ambient/SystemTrayIcon.h"

#include <QPixmap>
#include <QSystemTrayIcon>

SystemTrayIcon::SystemTrayIcon() = default;

// Defined here because the unique_ptr needs the complete QSystemTrayIcon to delete it.
SystemTrayIcon::~SystemTrayIcon() = default;

bool SystemTrayIcon::hasHost() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void SystemTrayIcon::show(const QImage &image)
{
    if (!m_icon) {
        m_icon = std::make_unique<QSystemTrayIcon>();
        m_icon->setToolTip(QStringLiteral("Ombrel"));
        QObject::connect(m_icon.get(), &QSystemTrayIcon::activated, [this](QSystemTrayIcon::ActivationReason reason) {
            // The callback is tested at each click, so it may be set after the icon is made.
            if ((reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) && activated)
                activated();
        });
    }
    // The picture goes in before the icon is shown, so it doesn't appear empty.
    setImage(image);
    m_icon->show();
}

void SystemTrayIcon::setImage(const QImage &image)
{
    if (m_icon)
        m_icon->setIcon(QIcon(QPixmap::fromImage(image)));
}

void SystemTrayIcon::hide()
{
    if (m_icon)
        m_icon->hide();
}

bool SystemTrayIcon::isShown() const
{
    return m_icon && m_icon->isVisible();
}
