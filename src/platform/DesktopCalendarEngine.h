#pragma once

#include "platform/DesktopCalendar.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

// The boundary of Evolution Data Server's client library, which the app opens only once the
// desktop has a calendar to read (see platform/AppLibrary.h). It holds no QObject of ours, so the
// library takes none of our symbols; the app wraps it in DesktopCalendar, whose promises it keeps.
class DesktopCalendarEngine
{
public:
    virtual ~DesktopCalendarEngine() = default;
    // As DesktopCalendar::watch; each answer carries the `generation` of the watch it answers.
    virtual void watch(const QDateTime &from, const QDateTime &to, quint64 generation) = 0;
    virtual void unwatch() = 0;
    // Both come on the engine's own thread; they are set before the first watch.
    std::function<void(quint64 generation, const DesktopCalendarRead &read)> onRead;
    std::function<void(const QString &line)> onLog;
};

// The library's entry (see platform/AppLibrary.h): the engine is the caller's to delete.
extern "C" __attribute__((visibility("default"))) DesktopCalendarEngine *ombrel_make_desktop_calendar();

// Whether the desktop keeps a calendar worth opening the library for: a source the person added
// (an account, an online or a local calendar) in $XDG_CONFIG_HOME/evolution/sources/, or an
// event in the built-in Personal calendar's file under $XDG_DATA_HOME.
bool desktopHasCalendars();

// A desktop calendar that opens its engine through `open` at the first watch that finds
// `desktopHasCalendars`, or later when one appears while watched. Until then, and when `open`
// gives none, every read says it is not connected.
std::unique_ptr<DesktopCalendar> makeDesktopCalendarOnceReadable(std::function<DesktopCalendarEngine *()> open);
