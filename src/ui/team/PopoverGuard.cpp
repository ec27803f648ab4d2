/*
 * Keeps one close time, shared by the popovers that use these functions, and refuses to open
 * within 300 ms of it.
 */
#include "ui/team/PopoverGuard.h"

#include "platform/Clock.h"

#include <QDateTime>

namespace {

constexpr qint64 kReopenGuardMs = 300;

QDateTime &lastClose()
{
    // Starts far in the past, so the first toggle is not held back.
    static QDateTime last = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC).addYears(-2000);
    return last;
}

} // namespace

bool popoverShown(const bool &shown)
{
    return shown;
}

void setPopoverShown(bool value, bool &shown)
{
    if (!value && shown)
        lastClose() = Clock::instance().now();
    shown = value;
}

void togglePopover(bool &shown)
{
    if (shown) {
        lastClose() = Clock::instance().now();
        shown = false;
        return;
    }
    if (lastClose().msecsTo(Clock::instance().now()) > kReopenGuardMs)
        shown = true;
}
