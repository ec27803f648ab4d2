/*
 * Picks the one message to draw; with three alerts waiting, the newest one's text ends in "  +2".
 */
#include "app/Notice.h"

std::optional<Notice> currentNotice(const std::optional<Notice> &toast, const QList<Notice> &alerts)
{
    if (toast)
        return toast;
    if (alerts.isEmpty())
        return std::nullopt;
    Notice newest = alerts.last();
    if (alerts.size() > 1)
        newest.text += QStringLiteral("  +") + QString::number(alerts.size() - 1);
    return newest;
}
