#include "agents/ShownCommand.h"

#include <QStringList>

#include <algorithm>

namespace {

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
    if (category == QChar::Other_Format || category == QChar::Other_Control || category == QChar::Other_Surrogate)
        return true;
    // Variation selectors, the combining grapheme joiner, the Hangul fillers and the blank
    // braille pattern draw nothing of their own.
    return (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF) || c == 0x034F || c == 0x115F
           || c == 0x1160 || c == 0x3164 || c == 0xFFA0 || c == 0x2800;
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

QString codePointName(char32_t c)
{
    return QStringLiteral("U+%1").arg(QString::number(uint(c), 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

QString codePointMark(char32_t c)
{
    return QStringLiteral("⟨") + codePointName(c) + QStringLiteral("⟩");
}

QString counted(const QString &mark, qsizetype count)
{
    return count > 1 ? mark + QStringLiteral(" × ") + QString::number(count) : mark;
}

// Shorter runs of plain spaces are shown as they are.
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

// Text with, for each UTF-16 unit, the range of the original it stands for.
struct Mapped
{
    QString text;
    std::vector<qsizetype> from;
    std::vector<qsizetype> to;

    qsizetype size() const { return text.size(); }

    void reserve(qsizetype n)
    {
        text.reserve(n);
        from.reserve(size_t(n));
        to.reserve(size_t(n));
    }

    // Units [i, i + n) of `in`, each standing for what it stood for.
    void copy(const Mapped &in, qsizetype i, qsizetype n)
    {
        text.append(QStringView(in.text).mid(i, n));
        from.insert(from.end(), in.from.begin() + i, in.from.begin() + i + n);
        to.insert(to.end(), in.to.begin() + i, in.to.begin() + i + n);
    }

    // `shown` standing for the original [begin, end).
    void put(const QString &shown, qsizetype begin, qsizetype end)
    {
        text.append(shown);
        from.insert(from.end(), size_t(shown.size()), begin);
        to.insert(to.end(), size_t(shown.size()), std::max(begin, end));
    }

    // Where in the original the units [i, j) of this text begin and end.
    qsizetype beginOf(qsizetype i) const
    {
        if (i < size())
            return from[size_t(i)];
        return size() > 0 ? to.back() : 0;
    }
    qsizetype endOf(qsizetype j) const { return j > 0 ? to[size_t(j - 1)] : 0; }
};

Mapped identity(const QString &text)
{
    Mapped m;
    m.text = text;
    m.from.resize(size_t(text.size()));
    m.to.resize(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        m.from[size_t(i)] = i;
        m.to[size_t(i)] = i + 1;
    }
    return m;
}

// The code point at unit i and how many units it takes.
char32_t pointAt(const QString &text, qsizetype i, qsizetype &units)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        units = 2;
        return QChar::surrogateToUcs4(c, text.at(i + 1));
    }
    units = 1;
    return c.unicode();
}

struct Point
{
    char32_t c;
    qsizetype at;
    qsizetype units;
};

std::vector<Point> pointsOf(const QString &text)
{
    std::vector<Point> points;
    points.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size();) {
        qsizetype units = 1;
        const char32_t c = pointAt(text, i, units);
        points.push_back({c, i, units});
        i += units;
    }
    return points;
}

// A count at a mark's end is set apart from a letter after it.
bool needsGap(const QString &mark, const std::vector<Point> &points, size_t next)
{
    return !mark.isEmpty() && mark.back().isDigit() && next < points.size() && !QChar::isSpace(points[next].c);
}

// The run points[begin, end) as marks: each group of one character "mark × N", the groups set
// apart by `between`; a mix of more than kGroups groups is one mark naming its first kinds,
// with the run's whole length, so no run can grow into many marks.
template<typename MarkOf, typename NameOf>
QString foldedRun(const std::vector<Point> &points, size_t begin, size_t end, const QString &between,
                  const QString &mixName, MarkOf markOf, NameOf nameOf)
{
    QStringList groups;
    QList<char32_t> kinds;
    qsizetype groupCount = 0;
    for (size_t k = begin; k < end;) {
        size_t same = k;
        while (same < end && points[same].c == points[k].c)
            ++same;
        if (++groupCount <= kGroups)
            groups.append(counted(markOf(points[k].c), qsizetype(same - k)));
        if (!kinds.contains(points[k].c))
            kinds.append(points[k].c);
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
                   qsizetype(end - begin));
}

Mapped foldingBlankRuns(const Mapped &in)
{
    const QString &text = in.text;
    // Each line's text [start, end) and its break [end, next).
    struct Line
    {
        qsizetype start, end, next;
    };
    std::vector<Line> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isBreak(text.at(i)))
            continue;
        qsizetype next = i + 1;
        if (text.at(i) == QLatin1Char('\r') && next < text.size() && text.at(next) == QLatin1Char('\n'))
            ++next;
        lines.push_back({start, i, next});
        start = next;
        i = next - 1;
    }
    lines.push_back({start, text.size(), text.size()});

    const auto blank = [&text](const Line &line) {
        for (qsizetype i = line.start; i < line.end; ++i)
            if (!text.at(i).isSpace())
                return false;
        return true;
    };
    // White space and characters that draw nothing, with at least one of the latter.
    const auto drawsNothing = [&text, &blank](const Line &line) {
        if (blank(line))
            return false;
        for (qsizetype i = line.start; i < line.end;) {
            qsizetype units = 1;
            const char32_t c = pointAt(text, i, units);
            if (!QChar::isSpace(c) && !isInvisible(c))
                return false;
            i += units;
        }
        return true;
    };
    const auto folds = [&](const Line &line) { return blank(line) || drawsNothing(line); };

    Mapped out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < lines.size()) {
        // The break before this line, as one line feed.
        if (i > 0)
            out.put(QStringLiteral("\n"), in.beginOf(lines[i - 1].end), in.endOf(lines[i - 1].next));
        const Line &line = lines[i];
        if (!folds(line)) {
            out.copy(in, line.start, line.end - line.start);
            ++i;
            continue;
        }
        size_t end = i;
        while (end < lines.size() && folds(lines[end]))
            ++end;
        if (end - i >= 2) {
            // The run has one break more than it has lines, less the one missing at either end
            // of the text.
            const qsizetype breaks = qsizetype(end - i) + 1 - (i == 0 ? 1 : 0) - (end == lines.size() ? 1 : 0);
            out.put(QStringLiteral("⏎ × %1").arg(breaks), in.beginOf(line.start), in.endOf(lines[end - 1].end));
        } else if (!blank(line)) {
            // One line of invisible characters alone stays, to be marked.
            out.copy(in, line.start, line.end - line.start);
        }
        // One blank line is a plain gap, emptied: its white space could wrap into many rows.
        i = end;
    }
    return out;
}

// Letters of another script inside a word that has Latin letters: they look like the Latin ones.
std::vector<bool> lookAlikes(const std::vector<Point> &points)
{
    std::vector<bool> marked(points.size(), false);
    const auto inWord = [](char32_t c) { return QChar::isLetterOrNumber(c) || QChar::isMark(c); };
    for (size_t i = 0; i < points.size();) {
        if (!inWord(points[i].c)) {
            ++i;
            continue;
        }
        size_t end = i;
        bool latin = false;
        while (end < points.size() && inWord(points[end].c)) {
            latin = latin || (QChar::isLetter(points[end].c) && QChar::script(points[end].c) == QChar::Script_Latin);
            ++end;
        }
        if (latin)
            for (size_t k = i; k < end; ++k) {
                const QChar::Script script = QChar::script(points[k].c);
                marked[k] = QChar::isLetter(points[k].c) && script != QChar::Script_Latin && script != QChar::Script_Common
                            && script != QChar::Script_Inherited;
            }
        i = end;
    }
    return marked;
}

// Each character that should be seen by its code point marked; a run of one such character is
// one mark.
Mapped markingPoints(const Mapped &in, const std::vector<Point> &points, const std::vector<bool> &marked)
{
    Mapped out;
    out.reserve(in.size());
    for (size_t i = 0; i < points.size();) {
        const Point &p = points[i];
        if (!marked[i]) {
            out.copy(in, p.at, p.units);
            ++i;
            continue;
        }
        size_t end = i;
        while (end < points.size() && points[end].c == p.c && marked[end])
            ++end;
        const Point &last = points[end - 1];
        const qsizetype from = in.beginOf(p.at), to = in.endOf(last.at + last.units);
        const QString mark = counted(codePointMark(p.c), qsizetype(end - i));
        out.put(mark, from, to);
        if (needsGap(mark, points, end))
            out.put(QStringLiteral(" "), from, to);
        i = end;
    }
    return out;
}

Mapped markingInvisibles(const Mapped &in, const std::function<bool(char32_t)> &drawable, bool looksAlike)
{
    const std::vector<Point> points = pointsOf(in.text);
    std::vector<bool> marked = looksAlike ? lookAlikes(points) : std::vector<bool>(points.size(), false);
    for (size_t i = 0; i < points.size(); ++i) {
        const char32_t c = points[i].c;
        if (c == U'\n')
            continue;
        marked[i] = marked[i] || isInvisible(c)
                    || (drawable && c >= 0x80 && !QChar::isSpace(c) && !drawable(c));
    }
    return markingPoints(in, points, marked);
}

// On each line, white space runs folded into marks.
Mapped foldingSpaces(const Mapped &in)
{
    const std::vector<Point> points = pointsOf(in.text);
    Mapped out;
    out.reserve(in.size());
    const auto isRunSpace = [](char32_t c) { return c != U'\n' && QChar::isSpace(c); };
    bool lineStart = true;
    for (size_t i = 0; i < points.size();) {
        const Point &p = points[i];
        if (!isRunSpace(p.c)) {
            out.copy(in, p.at, p.units);
            lineStart = p.c == U'\n';
            ++i;
            continue;
        }
        size_t end = i;
        while (end < points.size() && isRunSpace(points[end].c))
            ++end;
        const bool plain = std::all_of(points.begin() + qsizetype(i), points.begin() + qsizetype(end),
                                       [](const Point &q) { return q.c == U' '; });
        if (plain && qsizetype(end - i) < kPlainSpaces) {
            out.copy(in, p.at, qsizetype(end - i));
            lineStart = false;
            i = end;
            continue;
        }
        const qsizetype from = in.beginOf(p.at), to = in.endOf(points[end - 1].at + points[end - 1].units);
        if (!lineStart)
            out.put(QStringLiteral(" "), from, to);
        out.put(foldedRun(points, i, end, QStringLiteral(" "), QStringLiteral("white space"), spaceMark, spaceName), from, to);
        if (end < points.size() && points[end].c != U'\n')
            out.put(QStringLiteral(" "), from, to);
        lineStart = false;
        i = end;
    }
    return out;
}

// Runs of combining marks folded: one mark on a letter stays (an accent), unless it covers the
// letter; two or more are marks, so none can stack over the text around them.
Mapped foldingCombining(const Mapped &in)
{
    const std::vector<Point> points = pointsOf(in.text);
    Mapped out;
    out.reserve(in.size());
    for (size_t i = 0; i < points.size();) {
        const Point &p = points[i];
        if (!isCombining(p.c)) {
            out.copy(in, p.at, p.units);
            ++i;
            continue;
        }
        size_t end = i;
        while (end < points.size() && isCombining(points[end].c))
            ++end;
        if (end - i == 1 && !coversItsLetter(p.c)) {
            out.copy(in, p.at, p.units);
        } else {
            const qsizetype from = in.beginOf(p.at), to = in.endOf(points[end - 1].at + points[end - 1].units);
            const QString mark = foldedRun(points, i, end, QString(), QStringLiteral("combining marks"), codePointMark, codePointName);
            out.put(mark, from, to);
            if (needsGap(mark, points, end))
                out.put(QStringLiteral(" "), from, to);
        }
        i = end;
    }
    return out;
}

} // namespace

QString ShownCommand::source(const QString &command, qsizetype begin, qsizetype end) const
{
    begin = std::clamp<qsizetype>(begin, 0, text.size());
    end = std::clamp<qsizetype>(end, begin, text.size());
    if (begin == end)
        return {};
    const qsizetype start = from[size_t(begin)];
    return command.mid(start, to[size_t(end - 1)] - start);
}

ShownCommand showingCommand(const QString &command, const std::function<bool(char32_t)> &drawable)
{
    Mapped shown = foldingCombining(foldingSpaces(markingInvisibles(foldingBlankRuns(identity(command)), drawable, true)));
    return ShownCommand{std::move(shown.text), std::move(shown.from), std::move(shown.to)};
}

namespace CommandMarks {

QString foldingBlankRuns(const QString &text)
{
    return ::foldingBlankRuns(identity(text)).text;
}

QString markingInvisibles(const QString &text)
{
    return ::markingInvisibles(identity(text), {}, false).text;
}

} // namespace CommandMarks
