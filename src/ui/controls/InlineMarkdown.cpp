/*
 * Turns inline Markdown into plain text plus a list of styled runs. parse() walks a range of the
 * source once from left to right, collects ordinary characters and flushes them before each styled
 * piece. For emphasis and link labels it calls itself on the inner range with the style extended,
 * so nested styles add up. The find and match helpers only look ahead and change no parser state;
 * append() alone writes the output. Markup that does not match stays in the text as typed.
 */
#include "ui/controls/InlineMarkdown.h"

namespace {

// The styles in force at one point of the text. Each nesting level changes its own copy, so the
// outer style is unchanged when the inner range ends.
struct Style
{
    bool strong = false;
    bool emphasis = false;
    bool strike = false;
    bool code = false;
    QString link;
    bool plain() const { return !strong && !emphasis && !strike && !code && link.isEmpty(); }
};

bool isPunctuation(QChar c)
{
    // The characters a backslash can escape.
    static const QString ascii = QStringLiteral("!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~");
    return ascii.contains(c);
}

class Parser
{
public:
    explicit Parser(const QString &source) : m_s(source) {}

    StyledText run()
    {
        parse(0, m_s.size(), Style{});
        // Moves the result out, so a parser is good for one run.
        return std::move(m_out);
    }

private:
    void append(const QString &piece, const Style &style)
    {
        if (piece.isEmpty())
            return;
        // Runs count positions in the output, not in the source: "a **b**" gives the text "a b"
        // and one strong run at 2 with length 1.
        const qsizetype start = m_out.text.size();
        m_out.text += piece;
        if (style.plain())
            return;
        StyledRun run{start, piece.size(), style.strong, style.emphasis, style.strike, style.code, style.link};
        if (!m_out.runs.isEmpty()) {
            StyledRun &last = m_out.runs.last();
            // Touching pieces of equal style become one run: "[a](u)[b](u)" gives a single link
            // run of length 2.
            if (last.start + last.length == start && last.strong == run.strong && last.emphasis == run.emphasis
                && last.strike == run.strike && last.code == run.code && last.link == run.link) {
                last.length += run.length;
                return;
            }
        }
        m_out.runs.append(run);
    }

    qsizetype runLength(qsizetype i, qsizetype end, QChar c) const
    {
        qsizetype n = 0;
        // Bounded by end, so a nested range never counts delimiters that belong to the level
        // around it.
        while (i + n < end && m_s.at(i + n) == c)
            ++n;
        return n;
    }

    // A closing delimiter `marker` in [from, end) that follows a non-space and, for "_", is not
    // followed by a letter or digit.
    qsizetype findCloser(const QString &marker, qsizetype from, qsizetype end) const
    {
        for (qsizetype j = from; j + marker.size() <= end; ++j) {
            const QChar c = m_s.at(j);
            if (c == QLatin1Char('\\')) {
                // Steps over the escaped character as well, so an escaped delimiter cannot close
                // anything.
                ++j;
                continue;
            }
            if (c == QLatin1Char('`')) {
                // Code spans bind tighter than emphasis.
                const qsizetype n = runLength(j, end, c);
                const qsizetype close = findCodeClose(j + n, end, n);
                if (close >= 0) {
                    // Set to the last backtick of the span, since the loop adds one more. In "*a
                    // `*` b*" the star in the code is passed over and the last one closes.
                    j = close + n - 1;
                    continue;
                }
            }
            if (m_s.mid(j, marker.size()) != marker)
                continue;
            // The first test refuses empty content. The last one refuses the tail of a longer run:
            // in "*a**" the final star alone would otherwise pass the length check below.
            if (j == from || m_s.at(j - 1).isSpace() || m_s.at(j - 1) == marker.at(0))
                continue;
            const qsizetype after = j + marker.size();
            // Only a run of exactly the marker's length closes it ("*" is not half of "**").
            if (runLength(j, end, marker.at(0)) != marker.size())
                continue;
            // Checked against the whole source rather than end, so the real next character counts
            // even at the edge of a nested range. In "_a_b_" the middle underscore is passed over
            // and "a_b" is emphasised.
            if (marker.at(0) == QLatin1Char('_') && after < m_s.size() && m_s.at(after).isLetterOrNumber())
                continue;
            return j;
        }
        return -1;
    }

    qsizetype findCodeClose(qsizetype from, qsizetype end, qsizetype n) const
    {
        for (qsizetype j = from; j < end;) {
            if (m_s.at(j) == QLatin1Char('`')) {
                const qsizetype run = runLength(j, end, QLatin1Char('`'));
                if (run == n)
                    return j;
                // Skips the whole run, so part of a longer one is never taken as a match. In
                // "``a`b``" the single backtick stays inside the code.
                j += run;
            } else {
                ++j;
            }
        }
        return -1;
    }

    // "[label](target)" at i; the label's end and the whole end, or -1.
    bool matchLink(qsizetype i, qsizetype end, qsizetype &labelEnd, qsizetype &linkEnd, QString &target) const
    {
        // Counts inner brackets, so the label of "[a [b] c](u)" is "a [b] c".
        int depth = 0;
        qsizetype j = i + 1;
        for (; j < end; ++j) {
            const QChar c = m_s.at(j);
            if (c == QLatin1Char('\\')) {
                ++j;
                continue;
            }
            if (c == QLatin1Char('['))
                ++depth;
            else if (c == QLatin1Char(']')) {
                if (depth == 0)
                    break;
                --depth;
            }
        }
        // No link without a closing bracket, with an empty label, or without "(" directly after
        // the label.
        if (j >= end || j == i + 1 || j + 1 >= end || m_s.at(j + 1) != QLatin1Char('('))
            return false;
        labelEnd = j;
        qsizetype k = j + 2;
        // The angle form allows spaces: "[a](<b c>)" has the target "b c". A line break in it is
        // refused.
        if (k < end && m_s.at(k) == QLatin1Char('<')) {
            const qsizetype close = m_s.indexOf(QLatin1Char('>'), k + 1);
            if (close < 0 || close + 1 >= end || m_s.at(close + 1) != QLatin1Char(')'))
                return false;
            target = m_s.mid(k + 1, close - k - 1);
            linkEnd = close + 2;
            return !target.contains(QLatin1Char('\n'));
        }
        const qsizetype start = k;
        // The bare form ends at the first ")". Whitespace before that means no link, so "[a](b c)"
        // stays text.
        while (k < end && m_s.at(k) != QLatin1Char(')') && !m_s.at(k).isSpace())
            ++k;
        if (k >= end || m_s.at(k) != QLatin1Char(')') || k == start)
            return false;
        target = m_s.mid(start, k - start);
        linkEnd = k + 1;
        return true;
    }

    // "<scheme:…>" or "<name@host>" at i.
    bool matchAutolink(qsizetype i, qsizetype end, qsizetype &close, QString &target) const
    {
        close = m_s.indexOf(QLatin1Char('>'), i + 1);
        if (close < 0 || close >= end)
            return false;
        const QString inner = m_s.mid(i + 1, close - i - 1);
        if (inner.isEmpty())
            return false;
        for (QChar c : inner)
            if (c.isSpace() || c == QLatin1Char('<'))
                return false;
        const qsizetype colon = inner.indexOf(QLatin1Char(':'));
        // A scheme needs 2 to 32 characters before the colon, so "<a:b>" is not a link.
        if (colon >= 2 && colon <= 32) {
            bool scheme = inner.at(0).isLetter();
            for (qsizetype k = 1; k < colon && scheme; ++k) {
                const QChar c = inner.at(k);
                scheme = c.isLetterOrNumber() || c == QLatin1Char('+') || c == QLatin1Char('.') || c == QLatin1Char('-');
            }
            if (scheme) {
                target = inner;
                return true;
            }
        }
        const qsizetype at = inner.indexOf(QLatin1Char('@'));
        // Needs something before the "@" and a later dot that does not directly follow it.
        if (at > 0 && at < inner.size() - 1 && inner.indexOf(QLatin1Char('.'), at) > at + 1) {
            target = QStringLiteral("mailto:") + inner;
            return true;
        }
        return false;
    }

    // Works on the range [i, end) of the full source instead of a copied piece, so checks can see
    // the characters around it. Every nested range is shorter than its outer one, which ends the
    // recursion.
    void parse(qsizetype i, qsizetype end, const Style &style)
    {
        QString plain;
        // Has to run before any styled piece is appended, or the text collected so far would land
        // after it.
        auto flush = [&] {
            append(plain, style);
            plain.clear();
        };
        while (i < end) {
            const QChar c = m_s.at(i);
            // Before anything but punctuation the backslash is ordinary text, so "\a" keeps both
            // characters.
            if (c == QLatin1Char('\\') && i + 1 < end && isPunctuation(m_s.at(i + 1))) {
                plain += m_s.at(i + 1);
                i += 2;
                continue;
            }
            if (c == QLatin1Char('`')) {
                const qsizetype n = runLength(i, end, c);
                const qsizetype close = findCodeClose(i + n, end, n);
                if (close < 0) {
                    // The whole unclosed run becomes text, so its second backtick is not tried as
                    // a shorter opener.
                    plain += m_s.mid(i, n);
                    i += n;
                    continue;
                }
                flush();
                Style code = style;
                code.code = true;
                // The content goes straight to append() and not to parse(), so stars and brackets
                // in code stay as they are. The surrounding style still applies.
                append(m_s.mid(i + n, close - i - n), code);
                i = close + n;
                continue;
            }
            if (c == QLatin1Char('<')) {
                qsizetype close = -1;
                QString target;
                if (matchAutolink(i, end, close, target)) {
                    flush();
                    Style link = style;
                    link.link = target;
                    append(m_s.mid(i + 1, close - i - 1), link);
                    i = close + 1;
                    continue;
                }
            }
            if (c == QLatin1Char('[')) {
                qsizetype labelEnd = -1, linkEnd = -1;
                QString target;
                if (matchLink(i, end, labelEnd, linkEnd, target)) {
                    flush();
                    Style link = style;
                    link.link = target;
                    // The label is parsed with the link already in the style, so "[**a**](u)"
                    // gives one run that is both strong and a link.
                    parse(i + 1, labelEnd, link);
                    i = linkEnd;
                    continue;
                }
            }
            if (c == QLatin1Char('*') || c == QLatin1Char('_') || c == QLatin1Char('~')) {
                const qsizetype n = runLength(i, end, c);
                // A delimiter before a space does not open, as in "2 * 3", nor does an underscore
                // after a letter or digit, as in "a_b".
                const bool opens = i + n < end && !m_s.at(i + n).isSpace()
                    && !(c == QLatin1Char('_') && i > 0 && m_s.at(i - 1).isLetterOrNumber());
                if (opens && (c != QLatin1Char('~') || n >= 2)) {
                    // Try the longest delimiter first: strong (and strike) before emphasis.
                    const qsizetype use = c == QLatin1Char('~') ? 2 : std::min<qsizetype>(n, 2);
                    // Falls back to width 1 when no double closer exists: "**a*" finds none for
                    // "**", then the last star closes the first, and "*a" is emphasised. A tilde
                    // has only width 2.
                    for (qsizetype width = use; width >= (c == QLatin1Char('~') ? 2 : 1); --width) {
                        const QString marker(width, c);
                        const qsizetype close = findCloser(marker, i + width, end);
                        if (close > i + width) {
                            flush();
                            Style inner = style;
                            if (c == QLatin1Char('~'))
                                inner.strike = true;
                            else if (width == 2)
                                inner.strong = true;
                            else
                                inner.emphasis = true;
                            parse(i + width, close, inner);
                            i = close + width;
                            // Leaves the width loop and skips the plain-text lines below; a
                            // continue here would only try the next width.
                            goto next;
                        }
                    }
                }
                plain += m_s.mid(i, n);
                i += n;
                continue;
            }
            // A "<" or "[" that began no link also ends up here as an ordinary character.
            plain += c;
            ++i;
        next:;
        }
        // Writes the text after the last styled piece.
        flush();
    }

    const QString &m_s;
    StyledText m_out;
};

} // namespace

StyledText inlineMarkdown(const QString &text)
{
    // The parser keeps only a reference to the text, which outlives it within this call.
    return Parser(text).run();
}
