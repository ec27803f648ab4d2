#pragma once

#include <QDateTime>
#include <QTimeZone>

// A moment given as Europe/Berlin wall-clock time (the zone the test process runs in), in UTC.
inline QDateTime berlin(int y, int m, int d, int h = 12, int min = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s, ms), QTimeZone("Europe/Berlin")).toUTC();
}
