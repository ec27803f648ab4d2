/*
 * Prepares chat text for display: command text and its size, messages without their file lines,
 * and short time stamps. Marking and folding are passed on to CommandMarks, while line counting,
 * filtering and dates are worked out here. Number and date formats follow the default QLocale.
 */
#include "agents/MessageText.h"

#include "agents/ShownCommand.h"
#include "platform/Clock.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <functional>

namespace {

// Excludes exactly the characters isBreak accepts, so a change to one list belongs in the other
// too.
bool isBlank(QChar c)
{
    return c.isSpace() && c != QLatin1Char('\n') && c != QLatin1Char('\r') && c != QChar(0x2028)
           && c != QChar(0x2029) && c != QChar(0x0B) && c != QChar(0x0C) && c != QChar(0x85);
}

bool isBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x2028) || c == QChar(0x2029)
           || c == QChar(0x0B) || c == QChar(0x0C) || c == QChar(0x85);
}

} // namespace

QString markingInvisibles(const QString &text)
{
    return CommandMarks::markingInvisibles(text);
}

QString shownCommand(const QString &text)
{
    return showingCommand(text).text;
}

QString commandLengthLine(const QString &text)
{
    // Counting starts at 1, so empty text reads as 0 characters on 1 line, and a final line break
    // adds a line.
    qsizetype lines = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isBreak(text.at(i)))
            continue;
        // A CR LF pair is one break: "a\r\nb" has 2 lines, though both characters still count
        // towards its 4.
        if (text.at(i) == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        ++lines;
    }
    const QLocale locale;
    // Counts code points, not UTF-16 units, so an emoji stored as a surrogate pair is one
    // character.
    const qsizetype characters = text.toUcs4().size();
    return locale.toString(characters) + (characters == 1 ? QStringLiteral(" character on ") : QStringLiteral(" characters on "))
           + locale.toString(lines) + (lines == 1 ? QStringLiteral(" line") : QStringLiteral(" lines"))
           + QStringLiteral(" · scroll to read it all");
}

QString foldingBlankRuns(const QString &text)
{
    return CommandMarks::foldingBlankRuns(text);
}

QString strippingFilesLines(const QString &text)
{
    QStringList kept;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        qsizetype start = 0;
        while (start < line.size() && isBlank(line.at(start)))
            ++start;
        // Case and leading blanks don't matter: "  Files: a.txt" is dropped, but "my files: a.txt"
        // stays because the word must come first.
        if (QStringView(line).mid(start).startsWith(QLatin1String("files:"), Qt::CaseInsensitive))
            continue;
        kept.append(line);
    }
    return kept.join(QLatin1Char('\n')).trimmed();
}

QString shortTimeOfDay(const QTime &time)
{
    const QLocale locale;
    QString format = locale.timeFormat(QLocale::ShortFormat);
    // Takes the separator along with the seconds, so "HH:mm:ss" becomes "HH:mm" without a trailing
    // colon.
    static const QRegularExpression seconds(QStringLiteral("[:.]?s+"));
    format.remove(seconds);
    return locale.toString(time, format);
}

QString shortStamp(const QDateTime &date)
{
    return shortStamp(date, Clock::instance().now());
}

QString shortStamp(const QDateTime &date, const QDateTime &now)
{
    // Both moments are turned to local time and compared by calendar day, not by elapsed hours:
    // 23:59 seen at 00:01 is already "Yesterday".
    const QDateTime local = date.toLocalTime();
    const QDate day = local.date();
    const QDate today = now.toLocalTime().date();
    const QLocale locale;
    if (day == today)
        return shortTimeOfDay(local.time());
    if (day == today.addDays(-1))
        return QStringLiteral("Yesterday");
    // The locale's own order of day and month, without the year.
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // "M/d/yy" has M at 0 and d at 2, giving "Mar 5"; "dd/MM/yyyy" has them at 3 and 0, giving "5
    // Mar".
    const bool monthFirst = format.indexOf(QLatin1Char('M')) < format.indexOf(QLatin1Char('d'));
    const QString month = locale.monthName(day.month(), QLocale::ShortFormat);
    const QString number = QString::number(day.day());
    return monthFirst ? month + QLatin1Char(' ') + number : number + QLatin1Char(' ') + month;
}
