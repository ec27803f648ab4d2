#pragma once

#include "platform/DesktopCalendar.h"

#include <QList>
#include <QPair>

// Records the spans watched and answers what a test tells it, as the desktop's calendars would.
class FakeDesktopCalendar final : public DesktopCalendar
{
public:
    void watch(const QDateTime &from, const QDateTime &to) override
    {
        watched.append({from, to});
        watching = true;
    }
    void unwatch() override { watching = false; }

    // Answers the newest watch, or tells of a change.
    void answer(const DesktopCalendarRead &read) { Q_EMIT eventsRead(read); }

    QList<QPair<QDateTime, QDateTime>> watched;
    bool watching = false;
};
