/*
 * Mirrors the state of several desktop switches and passes the person's changes on to the
 * inhibitor, the desktop settings and Bluetooth. The fields a view reads are written through
 * assign, which emits changed only when a value differs, so one call may emit several times or not
 * at all. Most values are filled by refresh; dark mode also follows the settings' own signal. The
 * three services are held by reference and must outlive this object.
 */
#include "tools/toggles/QuickToggles.h"

#include "platform/Bluetooth.h"
#include "platform/DesktopSettings.h"
#include "platform/LaunchHooks.h"
#include "platform/ScreenSaverInhibitor.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {


} // namespace

QuickToggles::QuickToggles(ScreenSaverInhibitor &inhibitor, DesktopSettings &settings, Bluetooth &bluetooth,
                           QObject *parent)
    : QObject(parent)
    , m_inhibitor(inhibitor)
    , m_settings(settings)
    , m_bluetooth(bluetooth)
{
    // Read when the toggles show (refresh): the desktop's settings cost a few milliseconds the
    // app's start need not wait for.
    connect(&settings, &DesktopSettings::appearanceChanged, this, &QuickToggles::readDarkMode);
}

QuickToggles::~QuickToggles()
{
    // A cookie is held exactly while an inhibition is in force, so it is given back here too.
    if (m_cookie)
        m_inhibitor.release(*m_cookie);
}

void QuickToggles::setProblem(const std::optional<QString> &problem)
{
    assign(m_problem, problem);
}

void QuickToggles::refresh()
{
    readDarkMode();
    const auto icons = m_settings.desktopIconsShown();
    // No value means the desktop has no icons to switch: they are then unavailable and not counted
    // as hidden.
    assign(m_desktopIconsAvailable, icons.has_value());
    assign(m_desktopIconsHidden, icons.has_value() && !*icons);
    assign(m_hiddenFilesShown, m_settings.hiddenFilesShown());
    readHeadphones();
}

void QuickToggles::readDarkMode()
{
    assign(m_isDark, m_settings.isDark());
}

QList<QuickToggles::Headphones> QuickToggles::sorted(QList<Headphones> list)
{
    std::stable_sort(list.begin(), list.end(), [](const Headphones &a, const Headphones &b) {
        if (a.isConnected != b.isConnected)
            return a.isConnected;
        return a.name < b.name;
    });
    return list;
}

void QuickToggles::readHeadphones()
{
    // Returns before the assignment, so the list stays as it was.
    if (LaunchHooks::noBluetooth())
        return;
    QList<Headphones> list;
    for (const AudioDevice &device : m_bluetooth.pairedAudioDevices()) {
        Headphones h;
        h.id = !device.address.isEmpty() ? device.address : !device.name.isEmpty() ? device.name : QStringLiteral("?");
        h.name = device.name.isEmpty() ? QStringLiteral("Headphones") : device.name;
        h.isConnected = device.connected;
        list.append(h);
    }
    assign(m_headphones, sorted(list));
}

void QuickToggles::setAwake(bool on, std::optional<double> seconds)
{
    // Each call starts from "off". Without this an earlier timer could end the new period too
    // soon, and the old cookie would be lost unreleased.
    m_awakeTimer.cancel();
    if (m_cookie) {
        m_inhibitor.release(*m_cookie);
        m_cookie.reset();
    }
    assign(m_isAwake, false);
    assign(m_awakeUntil, std::optional<QDateTime>());
    if (!on)
        return;
    QString error;
    m_cookie = m_inhibitor.inhibit(awakeReason, &error);
    if (!m_cookie) {
        setProblem(QStringLiteral("This computer can't be kept awake right now."));
        return;
    }
    // Clears only its own sentence, so that a problem reported by another toggle stays visible.
    if (m_problem == QStringLiteral("This computer can't be kept awake right now."))
        setProblem(std::nullopt);
    assign(m_isAwake, true);
    if (seconds) {
        // 1.5 seconds become 1500 ms; without seconds no timer starts and the state lasts until it
        // is switched off.
        const qint64 ms = qint64(std::llround(*seconds * 1000));
        assign(m_awakeUntil, std::optional<QDateTime>(Clock::instance().now().addMSecs(ms)));
        m_awakeTimer.start(ms, [this] { setAwake(false); });
    }
}

void QuickToggles::toggleDarkMode()
{
    // Reads the present value first, so the target is the opposite of what the desktop shows now.
    readDarkMode();
    const bool target = !m_isDark;
    setProblem(std::nullopt);
    if (!m_settings.setDark(target))
        setProblem(QStringLiteral("Dark Mode can't be switched on this desktop."));
    // Reads back instead of trusting the request, so a failed switch leaves the true value.
    readDarkMode();
}

void QuickToggles::setHiddenFilesShown(bool shown)
{
    m_settings.setHiddenFilesShown(shown);
    assign(m_hiddenFilesShown, shown);
}

void QuickToggles::toggleDesktopIcons()
{
    if (!m_desktopIconsAvailable)
        return;
    const bool hidden = m_desktopIconsHidden;
    // Hidden icons are to be shown and the reverse, so the old hidden flag is the new shown flag.
    m_settings.setDesktopIconsShown(hidden);
    assign(m_desktopIconsHidden, !hidden);
}

void QuickToggles::toggleHeadphones(const Headphones &h)
{
    if (!m_bluetooth.hasDevice(h.id) || m_busy.contains(h.id))
        return;
    // Works on a copy: if m_busy were edited in place, assign would see no difference and emit
    // nothing.
    QSet<QString> busy = m_busy;
    busy.insert(h.id);
    assign(m_busy, busy);
    const bool connecting = !h.isConnected;
    QPointer<QuickToggles> self(this);
    m_bluetooth.setConnected(h.id, connecting, [self, h, connecting](const QString &error) {
        if (!self)
            return;
        // The set is read afresh, since other devices may have become busy or free while this
        // request ran.
        QSet<QString> busy = self->m_busy;
        busy.remove(h.id);
        self->assign(self->m_busy, busy);
        if (!error.isEmpty()) {
            self->setProblem(connecting ? QStringLiteral("\u201C%1\u201D didn't connect.").arg(h.name)
                                        : QStringLiteral("\u201C%1\u201D didn't disconnect.").arg(h.name));
        }
        self->readHeadphones();
    });
}
