#pragma once

#include "notch/HoverTracker.h"
#include "look/NotchGeometry.h"
#include "platform/Clock.h"
#include "vocabulary/NotchTab.h"

#include <QObject>
#include <QPointF>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>

class AppModel;
class FullScreenPause;
class WindowManagerState;

// The notch's window as the controller drives it: the panel itself and the small window over
// the closed notch that hears the pointer while the panel lets every click through.
class NotchWindow
{
public:
    virtual ~NotchWindow() = default;

    virtual void setPanelFrame(const QRectF &frame) = 0;
    // False: the panel lets every click through to what lies below it.
    virtual void setTakesPointer(bool takes) = 0;
    // Where the closed notch listens for the pointer and for drags; none while the panel is open.
    virtual void setHoverArea(const std::optional<QRectF> &area) = 0;
    // Whether the panel has the keyboard; giving it up keeps the panel on screen.
    virtual bool isKey() const = 0;
    virtual void giveUpKey() = 0;
    virtual void makeKey() = 0;
    // The pointer now, in global coordinates.
    virtual QPointF pointer() const = 0;
};

// Opens, closes and places the notch: it opens when the pointer rests on the closed notch or a
// file is dragged onto it, and closes shortly after the pointer has left the open panel; it
// follows the screens, grows the panel while a chat shows messages, and carries the launch test
// switches that force it open or cycle it. It changes only the model's state and the window's
// properties; the root view draws. Main thread only.
class NotchController final : public QObject
{
    Q_OBJECT

public:
    // The seams to the system, replaced in tests.
    struct Services
    {
        std::function<ScreenList()> screens;
        std::function<std::optional<NotchGeometry>(std::optional<quint32>)> current;
        // Hover opening is paused over the notch's screen; default: a game or a full-screen app
        // in front, as the two settings ask.
        std::function<bool(bool pausesForGames, bool pausesOverFullScreen, const QRectF &screenFrame)> hoverPaused;
        // The app's own drag of a tray item is under way.
        std::function<bool()> trayDragInProgress;
        // The open panel shows a chat with messages, so it needs its extra height.
        std::function<bool()> chatHasMessages;
        // A chat is managing its team (the views keep the panel open meanwhile).
        std::function<bool()> chatManagingTeam;

        static Services system();
    };

    static constexpr double chatExtra = 120;
    // Room under the open body for a toast of two lines and the space above it.
    static constexpr double toastExtra = 56;
    static constexpr qint64 shrinkDelayMs = 450;
    static constexpr qint64 cycleStartDelayMs = 3000;
    static constexpr qint64 cycleStepMs = 1000;

    NotchController(AppModel &model, NotchWindow &window, Services services = Services::system(),
                    QObject *parent = nullptr);
    ~NotchController() override;

    // Opens the notch on `tab` (the controller's choice when none); when it is open already only
    // the tab changes. With `holdUntilVisited` it stays open until the pointer has been in it.
    void expand(std::optional<NotchTab> tab, bool holdUntilVisited);
    // Closes the notch unless it is held.
    void collapse();
    // Closing is refused: forced open, setting up, or a chat managing its team.
    bool isHeld() const;
    // Moves the notch to `geometry`; an equal geometry changes nothing.
    void place(const NotchGeometry &geometry);

    // What the windows report.
    void pointerMoved(const QPointF &point);
    void leftButtonPressed(const QPointF &point);
    // Escape went to a window of the app; true when it was used (and must not go further).
    bool escapePressed();
    void menuBegan();
    void menuEnded();
    // A drag from another program came over the closed notch.
    void dragEntered();
    void screensChanged();
    // Something the closed notch's hover rectangle depends on changed.
    void refreshHoverArea();
    // Something the chat height depends on changed.
    void trackContentHeight();

    const HoverTracker &tracker() const { return m_tracker; }
    bool forcedOpen() const { return m_forcedOpen; }

Q_SIGNALS:
    // The notch opened or closed (the panel's input follows before this is sent).
    void openChanged(bool open);

private:
    void hoverOpen(bool onSide);
    void followMouseScreen(const QPointF &point);
    void runCycleTest(int remaining);
    void applyTestSwitches();
    void setExtra(double extra);
    double desiredExtra() const;
    QRectF panelFrame() const;

    AppModel &m_model;
    NotchWindow &m_window;
    Services m_services;
    HoverTracker m_tracker;
    ScheduledWork m_shrink;
    ScheduledWork m_cycle;
    bool m_forcedOpen = false;
};
