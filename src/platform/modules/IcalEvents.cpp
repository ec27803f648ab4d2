/*
 * Hands calendar text to a reader looked up in a library on the first call and kept for later
 * ones.
 */
#include "platform/IcalEvents.h"

#include "platform/AppLibrary.h"

// libical stays unloaded until the first calendar file is read.
IcalEvents readIcalEvents(const QByteArray &text, const QDateTime &from, const QDateTime &to, int occurrenceCap,
                          const IcalKeep &keep)
{
    static const auto read =
        AppLibrary::entryOf<IcalEvents (*)(const QByteArray &, const QDateTime &, const QDateTime &, int,
                                           const IcalKeep &)>(AppLibrary::icalFileName, AppLibrary::icalEventsSymbol);
    // Marked as parsed, so a missing library looks like a calendar without events, not like
    // unreadable text.
    if (!read) {
        IcalEvents none;
        none.parsed = true;
        return none;
    }
    return read(text, from, to, occurrenceCap, keep);
}
