#include "ui/team/PopoverGuard.h"

#include "platform/Clock.h"

#include <QDateTime>

namespace PopoverGuard {
namespace {

QDateTime &lastPopoverClose()
{
    static QDateTime last;
    return last;
}

} // namespace

bool popoverShown(const bool &shown)
{
    return shown;
}

void setPopoverShown(bool &shown, bool value)
{
    if (!value && shown)
        lastPopoverClose() = Clock::instance().now();
    shown = value;
}

void togglePopover(bool &shown)
{
    if (shown) {
        lastPopoverClose() = Clock::instance().now();
        shown = false;
        return;
    }
    const QDateTime last = lastPopoverClose();
    if (!last.isValid() || last.msecsTo(Clock::instance().now()) > 300)
        shown = true;
}

} // namespace PopoverGuard
