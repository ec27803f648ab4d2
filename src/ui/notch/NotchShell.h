#pragma once

#include "notch/NotchController.h"
#include "platform/Clock.h"
#include "ui/notch/TabPageFactory.h"

#include <QObject>
#include <QPointF>
#include <QSet>

#include <memory>
#include <optional>

class AppModel;
class GlobalPointer;
class NotchHoverWindow;
class NotchPanel;
class PointerZone;

// The notch on screen: the panel, the closed notch's hover window and the desktop-wide button
// presses, driven by one NotchController. Created once at launch and kept for the life of the
// app. The windows report to the controller; the controller changes the model and, through
// this object, the windows.
class NotchShell final : public QObject, public NotchWindow
{
    Q_OBJECT

public:
    NotchShell(AppModel &model, TabPageFactory pages,
               NotchController::Services services = NotchController::Services::system(), QObject *parent = nullptr);
    ~NotchShell() override;

    NotchController &controller() { return *m_controller; }
    NotchPanel *panel() const { return m_panel.get(); }
    NotchHoverWindow *hoverWindow() const { return m_hover.get(); }
    // Without a compositing manager: the invisible zone that hears the pointer over the closed
    // notch's whole hover rectangle. None otherwise.
    PointerZone *hoverZone() const { return m_zone.get(); }

    // NotchWindow
    void setPanelFrame(const QRectF &frame) override;
    void setTakesPointer(bool takes) override;
    void setHoverArea(const std::optional<QRectF> &area) override;
    bool isKey() const override;
    void giveUpKey() override;
    void makeKey() override;
    QPointF pointer() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Without a compositing manager the windows are cut to what they draw.
    bool cutsWindows() const { return !m_composited; }

private:
    void scheduleMinuteRefresh();
    void cutWindows();
    void hoverPointerMoved(const QPointF &global);
    void hoverPointerLeft();
    void followOpen(bool open);
    void openPointerMoved(const QPointF &global);
    void keepOverOwnWindows();

    AppModel &m_model;
    std::unique_ptr<NotchPanel> m_panel;
    std::unique_ptr<NotchHoverWindow> m_hover;
    std::unique_ptr<PointerZone> m_zone;
    std::unique_ptr<GlobalPointer> m_pointer;
    std::unique_ptr<NotchController> m_controller;
    std::unique_ptr<QObject> m_stacking;
    ScheduledWork m_minute;
    bool m_composited = true;
    // Where the pointer was when the hover window came up under it.
    std::optional<QPointF> m_restingAt;
    // Where the closed notch's windows last heard the pointer.
    std::optional<QPointF> m_hoverAt;
    // Where the open panel last heard the pointer.
    std::optional<QPointF> m_lastMotion;
    QSet<QObject *> m_menus;
};
