/*
 * Keeps the tile's current frame up to date and hands its pictures to the tray and to an optional
 * file. Source signals and the minute timer lead to update(), which reads the content and sets the
 * ticker's rate; the ticker calls tick(), which moves only the animation on. Both end in
 * refresh(), where the frame is drawn and the tray's share is throttled. Turning the setting on or
 * off takes effect through apply(), since update() merely returns when the setting is off.
 */
#include "ambient/DockDisplay.h"

#include "platform/Defaults.h"
#include "platform/LaunchHooks.h"
#include "platform/Log.h"
#include "platform/TrayIcon.h"
#include "store/TimerStore.h"
#include "tools/media/NowPlaying.h"
#include "tools/meetings/CalendarStore.h"

#include <QBuffer>
#include <QSaveFile>

#include <cmath>

namespace {

const QString kSettingKey = QStringLiteral("dockDisplay");
constexpr double kLightUpRate = 20;
constexpr double kLightUpStep = 0.08;

bool settingOn()
{
    return Defaults::standard().boolean(kSettingKey);
}

} // namespace

DockDisplay::DockDisplay(DockSources sources, TrayIcon *tray, QObject *parent)
    : QObject(parent)
    , m_sources(std::move(sources))
    , m_tray(tray)
    , m_start(Clock::instance().now())
{
    // Every change of what the content reads is followed by one update, later on the main thread.
    connect(&m_sources.timers.list(), &StoredListSignals::itemsChanged, this, &DockDisplay::sourceChanged);
    connect(&m_sources.calendar, &CalendarStore::changed, this, &DockDisplay::sourceChanged);
    for (auto signal : {&NowPlaying::trackChanged, &NowPlaying::artworkChanged})
        connect(&m_sources.nowPlaying, signal, this, &DockDisplay::sourceChanged);
}

DockDisplay::~DockDisplay() = default;

void DockDisplay::sourceChanged()
{
    // A burst of signals before the queued call runs gives one update. While the tile is off,
    // changes are dropped, because turning it on reads everything afresh.
    if (!m_on || m_updateQueued)
        return;
    m_updateQueued = true;
    QMetaObject::invokeMethod(this, [this] {
        // Cleared before update(), so that a change signalled during the update queues another
        // one.
        m_updateQueued = false;
        update();
    }, Qt::QueuedConnection);
}

void DockDisplay::apply()
{
    if (settingOn()) {
        update();
        return;
    }
    stop();
    m_on = false;
    if (m_tray)
        m_tray->hide();
    // Forgetting the last picture and its time lets the first one after switching on again go up
    // at once, even when its pixels are the same.
    m_trayShown = {};
    m_trayWaiting = {};
    m_trayAt.reset();
}

void DockDisplay::stop()
{
    m_ticker.cancel();
    m_minute.cancel();
    m_trayLater.cancel();
    m_rate = 0;
}

DockContent DockDisplay::content() const
{
    DockInputs inputs;
    inputs.now = Clock::instance().now();
    inputs.timers = m_sources.timers.items();
    inputs.meeting = m_sources.calendar.liveMeeting();
    if (inputs.meeting)
        inputs.meetingCountdown = m_sources.calendar.countdownText(*inputs.meeting);
    inputs.mediaOn = m_sources.mediaOn && m_sources.mediaOn();
    if (const auto &track = m_sources.nowPlaying.track())
        inputs.track = DockTrack{track->title, track->artist.value_or(QString()), track->isPlaying};
    inputs.tint = m_sources.nowPlaying.tint();
    return dockContent(inputs);
}

void DockDisplay::update()
{
    if (!settingOn())
        return;
    const DockContent next = content();
    // Only a new key, or switching on, restarts the wipe and the phase; a countdown moving on by a
    // second keeps both running.
    if (!m_on || next.key() != m_frame.content.key()) {
        m_frame.lightUp = 0;
        m_start = Clock::instance().now();
    }
    m_frame.content = next;
    if (!m_on) {
        m_on = true;
        if (!m_tray || !m_tray->hasHost()) {
            if (!m_noHostLogged)
                logLine(QStringLiteral("no tray on this desktop: the tile runs without an icon"));
            m_noHostLogged = true;
        }
    }
    refresh();
    // The wipe runs at its own rate first. When it ends, tick() calls update() again and this line
    // picks the content's rate, which may be 0 and leaves the ticker off.
    m_rate = m_frame.lightUp < 1 ? kLightUpRate : next.rate();
    scheduleTick();
    scheduleMinute();
}

void DockDisplay::scheduleTick()
{
    m_ticker.cancel();
    if (m_rate <= 0)
        return;
    m_ticker.start(static_cast<qint64>(std::lround(1000.0 / m_rate)), [this] {
        tick();
        // An update inside the tick has set the ticker again.
        if (!m_ticker.isPending())
            scheduleTick();
    });
}

void DockDisplay::tick()
{
    if (m_frame.lightUp < 1) {
        // From 0 the wipe takes 13 steps, twelve to reach 0.96 and one capped at 1; at 50 ms each
        // that is about 0.65 s.
        m_frame.lightUp = std::min(m_frame.lightUp + kLightUpStep, 1.0);
        if (m_frame.lightUp >= 1) {
            update();
            return;
        }
    }
    m_frame.phase = m_start.msecsTo(Clock::instance().now()) / 1000.0;
    // A countdown is read again on each step, as no signal marks its passing seconds. Other
    // content waits for a signal or for the minute.
    if (m_frame.content.animation == DockContent::Animation::countdown)
        m_frame.content = content();
    refresh();
}

void DockDisplay::scheduleMinute()
{
    // The date and a meeting's minutes change on whole minutes of the local clock.
    const QDateTime now = Clock::instance().now().toLocalTime();
    // Adding a minute and cutting the seconds gives the next whole minute: 12:34:40 becomes
    // 12:35:40, then 12:35:00, a wait of 20 s. Anything outside 1 to 60000 ms falls back to a full
    // minute.
    QDateTime next = now.addSecs(60);
    next.setTime(QTime(next.time().hour(), next.time().minute()));
    qint64 ms = now.msecsTo(next);
    if (ms <= 0 || ms > 60000)
        ms = 60000;
    m_minute.start(ms, [this] { update(); });
}

void DockDisplay::refresh()
{
    if (!m_on)
        return;
    if (m_tray)
        pushToTray(m_renderer.image(m_frame, trayPixels));
    writeHook();
}

void DockDisplay::pushToTray(const QImage &image)
{
    if (!m_tray->hasHost())
        return;
    // The tray already shows the newest state, so an older picture still waiting must not replace
    // it.
    if (image == m_trayShown) {
        m_trayWaiting = {};
        m_trayLater.cancel();
        return;
    }
    const QDateTime now = Clock::instance().now();
    const qint64 since = m_trayAt ? m_trayAt->msecsTo(now) : trayIntervalMs;
    if (since >= trayIntervalMs) {
        m_trayShown = image;
        m_trayAt = now;
        m_trayWaiting = {};
        m_trayLater.cancel();
        if (m_tray->isShown())
            m_tray->setImage(image);
        else
            m_tray->show(image);
        ++m_trayImages;
        return;
    }
    // Too soon: the newest picture goes up once the interval is over.
    m_trayWaiting = image;
    // A pending wait is not restarted, so a steady stream of frames replaces the waiting picture
    // without pushing its turn back. If 100 ms have passed since the last one, the wait is 150 ms.
    if (!m_trayLater.isPending()) {
        m_trayLater.start(trayIntervalMs - since, [this] {
            if (!m_trayWaiting.isNull() && m_on)
                pushToTray(std::exchange(m_trayWaiting, {}));
        });
    }
}

void DockDisplay::writeHook()
{
    const auto path = LaunchHooks::dockIconPng();
    if (!path || path->isEmpty())
        return;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    const bool encoded = m_renderer.snapshot(m_frame).save(&buffer, "PNG");
    // QSaveFile replaces the target only on commit, so a reader never finds a half-written
    // picture. A failure is logged once for the life of this object, not for each frame.
    QSaveFile file(*path);
    const bool written = encoded && file.open(QIODevice::WriteOnly) && file.write(png) == png.size() && file.commit();
    if (!written && !m_hookFailed) {
        m_hookFailed = true;
        logLine(QStringLiteral("tile picture not written to ") + *path + QStringLiteral(": ")
                + (encoded ? file.errorString() : QStringLiteral("no PNG")));
    }
}
