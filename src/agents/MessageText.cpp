#include "agents/MessageText.h"

#include "platform/Clock.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {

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

QString foldingBlankRuns(const QString &text)
{
    // The lines between breaks; "\r\n" is one break.
    QStringList lines;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!isBreak(c)) {
            current.append(c);
            continue;
        }
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        lines.append(current);
        current.clear();
    }
    lines.append(current);

    const auto blank = [](const QString &line) {
        return std::all_of(line.begin(), line.end(), [](QChar c) { return c.isSpace(); });
    };
    QStringList shown;
    qsizetype i = 0;
    while (i < lines.size()) {
        if (!blank(lines.at(i))) {
            shown.append(lines.at(i++));
            continue;
        }
        qsizetype end = i;
        while (end < lines.size() && blank(lines.at(end)))
            ++end;
        // One blank line is a plain gap (emptied: its white space could wrap into many rows); more
        // are folded. The run has one break more than it
        // has lines, less the one missing at either end of the text.
        if (end - i >= 2) {
            const qsizetype breaks = (end - i) + 1 - (i == 0 ? 1 : 0) - (end == lines.size() ? 1 : 0);
            shown.append(QStringLiteral("⏎ × %1").arg(breaks));
        } else {
            shown.append(QString());
        }
        i = end;
    }
    return shown.join(QLatin1Char('\n'));
}

QString strippingFilesLines(const QString &text)
{
    QStringList kept;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        qsizetype start = 0;
        while (start < line.size() && isBlank(line.at(start)))
            ++start;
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
    const bool monthFirst = format.indexOf(QLatin1Char('M')) < format.indexOf(QLatin1Char('d'));
    const QString month = locale.monthName(day.month(), QLocale::ShortFormat);
    const QString number = QString::number(day.day());
    return monthFirst ? month + QLatin1Char(' ') + number : number + QLatin1Char(' ') + month;
}
