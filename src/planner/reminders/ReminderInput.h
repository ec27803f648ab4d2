#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// What the reminder card works out from its two fields, apart from any widget.

// The time field's text after a change from `oldText` to `newText`: digits typed or pasted
// into the field are shaped into a clock time ("18" → "18:", "1830" → "18:30"); worded times
// ("tomorrow 9") are left alone. Minutes are not checked: the parser says whether it reads.
QString normalizeTypedTime(const QString &newText, const QString &oldText);

// One quick time offered beside the time field.
struct QuickTimeChip final
{
    QString title;
    QDateTime date;

    friend bool operator==(const QuickTimeChip &, const QuickTimeChip &) = default;
};

// "In 1h" (whole minute, rounded up), "Tonight" (20:00, only before 19:00) and "Tomorrow"
// (9:00), in local time.
QList<QuickTimeChip> quickTimeChips(const QDateTime &now);

// There is something to be reminded of: the text is not blank after trimming spaces and tabs.
bool reminderHasText(const QString &draft);
// The due time the typed time gives: the start of the next hour for an empty field, else what
// the reminder parser reads (nothing when it reads no time).
std::optional<QDateTime> reminderParsedDue(const QString &when, const QDateTime &now);
// The empty time field's hint: the default due time as a short clock time ("15:00").
QString defaultDueHint();
// The countdown button's tooltip for a due date: "Count down the days to Fri, 27 Oct instead".
QString countdownHelp(const QDateTime &date);
// A chip's tooltip: "Remind me Today 11:16", or what to do first when there is no text.
QString chipHelp(const QDateTime &date, bool hasText);

// How many chips the time row shows in `available` width: the first row version whose ideal
// width fits, trying the first three chips, then the first chip alone, then none. The row
// holds the time field, the chips and a flexible space, `spacing` apart.
int quickChipsShown(double available, double fieldWidth, double spacing, const QList<double> &chipWidths);
