#pragma once

#include "tools/meetings/CalendarStore.h"

#include <QTest>

// The calendar reads its files on a worker thread: waits until that read has been applied.
inline bool waitForCalendar(const CalendarStore &store)
{
    return QTest::qWaitFor([&] { return !store.isReading(); }, 10000);
}
