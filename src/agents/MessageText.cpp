#include "agents/MessageText.h"

#include "platform/Clock.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <functional>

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

// Drawn as nothing, or moving the text around it.
bool isInvisible(char32_t c)
{
    if (c == U'\t')
        return false;
    const QChar::Category category = QChar::category(c);
    if (category == QChar::Other_Format || category == QChar::Other_Control)
        return true;
    // Variation selectors, the combining grapheme joiner, the Hangul fillers and the blank
    // braille pattern draw nothing of their own.
    return (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF) || c == 0x034F || c == 0x115F
           || c == 0x1160 || c == 0x3164 || c == 0xFFA0 || c == 0x2800;
}

QString codePointName(char32_t c)
{
    return QStringLiteral("U+%1").arg(QString::number(uint(c), 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

QString codePointMark(char32_t c)
{
    return QStringLiteral("⟨") + codePointName(c) + QStringLiteral("⟩");
}

QString pointText(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

QString counted(const QString &mark, qsizetype count)
{
    return count > 1 ? mark + QStringLiteral(" × ") + QString::number(count) : mark;
}

// Longest run of plain spaces shown as it is.
constexpr qsizetype kPlainSpaces = 8;
// A folded run lists its kinds one by one up to this many groups; a longer mix is one mark.
constexpr qsizetype kGroups = 3;
// Kinds a mixed run's one mark names.
constexpr qsizetype kKindsNamed = 4;

// A mark of one white space character: "␣" a space, "⇥" a tab, else its code point.
QString spaceMark(char32_t c)
{
    return c == U' ' ? QStringLiteral("␣") : c == U'\t' ? QStringLiteral("⇥") : codePointMark(c);
}

QString spaceName(char32_t c)
{
    return c == U' ' || c == U'\t' ? spaceMark(c) : codePointName(c);
}

// The run points[begin, end) as marks: each group of one character "mark × N", the groups set
// apart by `between`; a mix of more than kGroups groups is one mark naming its first kinds,
// with the run's whole length, so no run can grow into many marks.
QString foldedRun(const QList<uint> &points, qsizetype begin, qsizetype end, const QString &between,
                  const QString &mixName, const std::function<QString(char32_t)> &markOf,
                  const std::function<QString(char32_t)> &nameOf)
{
    QStringList groups;
    QList<char32_t> kinds;
    qsizetype groupCount = 0;
    for (qsizetype k = begin; k < end;) {
        qsizetype same = k;
        while (same < end && points.at(same) == points.at(k))
            ++same;
        if (++groupCount <= kGroups)
            groups.append(counted(markOf(points.at(k)), same - k));
        if (!kinds.contains(points.at(k)))
            kinds.append(points.at(k));
        k = same;
    }
    if (groupCount <= kGroups)
        return groups.join(between);
    QStringList named;
    for (qsizetype i = 0; i < std::min(kinds.size(), kKindsNamed); ++i)
        named.append(nameOf(kinds.at(i)));
    if (kinds.size() > kKindsNamed)
        named.append(QStringLiteral("…"));
    return counted(QStringLiteral("⟨") + mixName + QStringLiteral(": ") + named.join(QLatin1Char(' ')) + QStringLiteral("⟩"),
                   end - begin);
}

// One line's white space runs folded into marks.
QString foldingSpaces(const QList<uint> &line)
{
    QString out;
    qsizetype i = 0;
    while (i < line.size()) {
        if (!QChar::isSpace(line.at(i))) {
            out += pointText(line.at(i));
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < line.size() && QChar::isSpace(line.at(end)))
            ++end;
        const bool plain = std::all_of(line.begin() + i, line.begin() + end, [](uint c) { return c == U' '; });
        if (plain && end - i <= kPlainSpaces) {
            out += QString(end - i, QLatin1Char(' '));
            i = end;
            continue;
        }
        if (i > 0)
            out += QLatin1Char(' ');
        out += foldedRun(line, i, end, QStringLiteral(" "), QStringLiteral("white space"), spaceMark, spaceName);
        if (end < line.size())
            out += QLatin1Char(' ');
        i = end;
    }
    return out;
}

bool isCombining(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing;
}

// Marks that draw over their letter's middle or around it, so one alone can hide it.
bool coversItsLetter(char32_t c)
{
    return QChar::category(c) == QChar::Mark_Enclosing || QChar::combiningClass(c) == 1;
}

// Runs of combining marks folded: one mark on a letter stays (an accent), unless it covers the
// letter; two or more are marks, so none can stack over the text around them.
QString foldingCombining(const QList<uint> &points)
{
    QString out;
    out.reserve(points.size());
    qsizetype i = 0;
    while (i < points.size()) {
        if (!isCombining(points.at(i))) {
            out += pointText(points.at(i++));
            continue;
        }
        qsizetype end = i;
        while (end < points.size() && isCombining(points.at(end)))
            ++end;
        if (end - i == 1 && !coversItsLetter(points.at(i)))
            out += pointText(points.at(i));
        else
            out += foldedRun(points, i, end, QString(), QStringLiteral("combining marks"), codePointMark, codePointName);
        i = end;
    }
    return out;
}

} // namespace

QString markingInvisibles(const QString &text)
{
    const QList<uint> points = text.toUcs4();
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < points.size()) {
        const char32_t c = points.at(i);
        if (!isInvisible(c) || c == U'\n') {
            out += pointText(c);
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < points.size() && points.at(end) == c)
            ++end;
        out += counted(codePointMark(c), end - i);
        i = end;
    }
    return out;
}

QString shownCommand(const QString &text)
{
    QStringList lines = markingInvisibles(foldingBlankRuns(text)).split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = foldingCombining(foldingSpaces(line.toUcs4()).toUcs4());
    return lines.join(QLatin1Char('\n'));
}

QString commandLengthLine(const QString &text)
{
    qsizetype lines = 1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isBreak(text.at(i)))
            continue;
        if (text.at(i) == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        ++lines;
    }
    const QLocale locale;
    const qsizetype characters = text.toUcs4().size();
    return locale.toString(characters) + (characters == 1 ? QStringLiteral(" character on ") : QStringLiteral(" characters on "))
           + locale.toString(lines) + (lines == 1 ? QStringLiteral(" line") : QStringLiteral(" lines"))
           + QStringLiteral(" · scroll to read it all");
}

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
    // White space and characters that draw nothing, with at least one of the latter.
    const auto drawsNothing = [&blank](const QString &line) {
        if (blank(line))
            return false;
        const QList<uint> points = line.toUcs4();
        return std::all_of(points.begin(), points.end(), [](uint c) { return QChar::isSpace(c) || isInvisible(c); });
    };
    const auto folds = [&](const QString &line) { return blank(line) || drawsNothing(line); };
    QStringList shown;
    qsizetype i = 0;
    while (i < lines.size()) {
        if (!folds(lines.at(i))) {
            shown.append(lines.at(i++));
            continue;
        }
        qsizetype end = i;
        while (end < lines.size() && folds(lines.at(end)))
            ++end;
        // One blank line is a plain gap (emptied: its white space could wrap into many rows); more
        // are folded. The run has one break more than it
        // has lines, less the one missing at either end of the text.
        if (end - i >= 2) {
            const qsizetype breaks = (end - i) + 1 - (i == 0 ? 1 : 0) - (end == lines.size() ? 1 : 0);
            shown.append(QStringLiteral("⏎ × %1").arg(breaks));
        } else {
            // One line of invisible characters alone stays, to be marked.
            shown.append(blank(lines.at(i)) ? QString() : lines.at(i));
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
