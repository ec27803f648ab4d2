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

QString codePointMark(char32_t c)
{
    return QStringLiteral("⟨U+%1⟩").arg(QString::number(uint(c), 16).toUpper().rightJustified(4, QLatin1Char('0')));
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
        QStringList marks;
        for (qsizetype k = i; k < end;) {
            qsizetype same = k;
            while (same < end && line.at(same) == line.at(k))
                ++same;
            const char32_t c = line.at(k);
            marks.append(counted(c == U' ' ? QStringLiteral("␣") : c == U'\t' ? QStringLiteral("⇥") : codePointMark(c), same - k));
            k = same;
        }
        if (i > 0)
            out += QLatin1Char(' ');
        out += marks.join(QLatin1Char(' '));
        if (end < line.size())
            out += QLatin1Char(' ');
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
        line = foldingSpaces(line.toUcs4());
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
