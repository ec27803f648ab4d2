/*
 * Holds the toast and the waiting alerts of the closed notch, and signals when a stored value
 * really differs. Showing, posting and removing all go through the two setters, so that comparison
 * covers them too. Callbacks of one-time toasts wait in m_unseenOnce until noticeShown is given an
 * equal notice.
 */
#include "app/Notices.h"

#include "platform/Clock.h"

#include <QPointer>

#include <algorithm>
#include <cmath>

Notices::Notices(QObject *parent)
    : QObject(parent)
{
}

void Notices::setToast(const std::optional<Notice> &toast)
{
    if (toast == m_toast)
        return;
    m_toast = toast;
    Q_EMIT toastChanged();
}

void Notices::setAlerts(const QList<Notice> &alerts)
{
    if (alerts == m_alerts)
        return;
    m_alerts = alerts;
    Q_EMIT alertsChanged();
}

void Notices::showToast(const QString &text, Notice::Tone tone, double seconds)
{
    const Notice notice{text, tone, std::nullopt};
    setToast(notice);
    if (seconds <= 0)
        return;
    // This object may be gone when the timer fires, hence the guarded pointer; the comparison
    // leaves a different toast shown meanwhile alone.
    QPointer<Notices> self(this);
    Clock::instance().schedule(static_cast<qint64>(std::llround(seconds * 1000.0)), [self, notice] {
        if (self && self->m_toast == notice)
            self->setToast(std::nullopt);
    });
}

void Notices::showOnceToast(const QString &text, Notice::Tone tone, double seconds, std::function<void()> seen)
{
    // Queued before the toast is set, because a slot of toastChanged may call noticeShown at once.
    if (seen)
        m_unseenOnce.append({Notice{text, tone, std::nullopt}, std::move(seen)});
    showToast(text, tone, seconds);
}

void Notices::noticeShown(const Notice &notice)
{
    for (qsizetype i = 0; i < m_unseenOnce.size(); ++i) {
        if (m_unseenOnce.at(i).first == notice) {
            // Taken out before it runs, so a callback that leads back here cannot run twice.
            const std::function<void()> seen = m_unseenOnce.takeAt(i).second;
            seen();
            return;
        }
    }
}

void Notices::postAlert(const QString &text, const std::optional<QString> &symbol)
{
    const bool listed = std::any_of(m_alerts.cbegin(), m_alerts.cend(),
                                    [&](const Notice &n) { return n.text == text; });
    if (listed)
        return;
    QList<Notice> alerts = m_alerts;
    alerts.append(Notice{text, Notice::Tone::attention, symbol});
    setAlerts(alerts);
}

void Notices::removeAlerts(const std::function<bool(const Notice &)> &test)
{
    QList<Notice> kept;
    for (const Notice &notice : m_alerts) {
        if (!test(notice))
            kept.append(notice);
    }
    setAlerts(kept);
}

std::optional<Notice> Notices::current() const
{
    return currentNotice(m_toast, m_alerts);
}
