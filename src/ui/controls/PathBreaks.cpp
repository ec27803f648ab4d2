#include "ui/controls/PathBreaks.h"

namespace {

constexpr QChar kJoiner(0x2060);
constexpr QChar kBreak(0x200B);

// What may stand before a path's first slash without making a folder name: quotes, a tilde or dots.
bool opensPath(QChar c)
{
    return c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('~') || c == QLatin1Char('.')
        || c == QLatin1Char('(') || c == QLatin1Char('`');
}

QString markedWord(const QString &word)
{
    QString out;
    out.reserve(word.size() * 2);
    bool started = false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        const QChar c = word.at(i);
        out.append(c);
        if (i + 1 == word.size())
            break;
        // Surrogate pairs stay together.
        if (c.isHighSurrogate())
            continue;
        const bool slash = c == QLatin1Char('/');
        out.append(slash && started && word.at(i + 1) != QLatin1Char('/') ? kBreak : kJoiner);
        if (!slash && !opensPath(c))
            started = true;
    }
    return out;
}

} // namespace

namespace PathBreaks {

QString marked(const QString &text)
{
    // Text that holds the marks already is left as it is, so taking them out gives it back.
    if (text.contains(kJoiner) || text.contains(kBreak))
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i).isSpace()) {
            out.append(text.at(i++));
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && !text.at(end).isSpace())
            ++end;
        const QString word = text.mid(i, end - i);
        out.append(word.contains(QLatin1Char('/')) ? markedWord(word) : word);
        i = end;
    }
    return out;
}

QString unmarked(const QString &text)
{
    QString out = text;
    out.remove(kJoiner);
    out.remove(kBreak);
    return out;
}

} // namespace PathBreaks
