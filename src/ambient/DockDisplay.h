#pragma once

#include "ambient/DockContent.h"
#include "ambient/DockRenderer.h"
#include "platform/Clock.h"

#include <QDateTime>
#include <QImage>
#include <QObject>

#include <functional>
#include <optional>

class CalendarStore;
class NowPlaying;
class TimerStore;
class TrayIcon;

// What the tile's content is read from; each outlives the tile.
struct DockSources final
{
    TimerStore &timers;
    CalendarStore &calendar;
    NowPlaying &nowPlaying;
    // The media feature is on.
    std::function<bool()> mediaOn;
};

// The live tile in the desktop's tray while "dockDisplay" is on: the running timer, the meeting
// about to start, the playing track or the date, lit up from the left when its kind changes and
// animated at its rate (20 frames a second during the light-up, then 2, 8 or none). The tray gets
// a new image only when the pixels change, at most four times a second; the "NotchDockIconPNG"
// launch argument also writes each drawing to that file. Without a tray host the tile still runs.
// One per app, made by the model on first use. Main thread only; every wait is on the clock seam.
class DockDisplay final : public QObject
{
    Q_OBJECT

public:
    DockDisplay(DockSources sources, TrayIcon *tray, QObject *parent = nullptr);
    ~DockDisplay() override;

    // Follows the "dockDisplay" setting: on, the tray icon shows the tile; off, every timer stops
    // and the icon goes.
    void apply();
    // Reads the content again, restarts the timers and redraws.
    void update();
    // One animation step.
    void tick();
    // Something the content reads changed (the timers, the calendar and what plays say so
    // themselves): one update follows, later on the main thread.
    void sourceChanged();

    // What the tile should show now.
    DockContent content() const;
    const DockFrame &frame() const { return m_frame; }
    DockRenderer &renderer() { return m_renderer; }
    bool isOn() const { return m_on; }
    // The frames a second the ticker runs at now (0: none).
    double rate() const { return m_rate; }
    bool isTicking() const { return m_ticker.isPending(); }
    bool waitsForMinute() const { return m_minute.isPending(); }
    // The images the tray has been given.
    int trayImages() const { return m_trayImages; }

    static constexpr int trayPixels = 64;
    static constexpr qint64 trayIntervalMs = 250;

private:
    void refresh();
    void pushToTray(const QImage &image);
    void writeHook();
    void scheduleTick();
    void scheduleMinute();
    void stop();

    DockSources m_sources;
    TrayIcon *m_tray;
    DockFrame m_frame;
    DockRenderer m_renderer;
    QDateTime m_start;
    bool m_on = false;
    bool m_updateQueued = false;
    double m_rate = 0;
    ScheduledWork m_ticker;
    ScheduledWork m_minute;
    ScheduledWork m_trayLater;
    QImage m_trayShown;
    QImage m_trayWaiting;
    std::optional<QDateTime> m_trayAt;
    int m_trayImages = 0;
    bool m_hookFailed = false;
    bool m_noHostLogged = false;
};
