#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <limits>
#include <optional>

// Reading the words a person typed after a verb.

// A whole decimal number with an optional sign and nothing else ("+2", "-1", "12"). Numbers too
// large for 64 bits are held at the largest value of their sign.
inline std::optional<qint64> wholeNumber(const QString &word)
{
    if (word.isEmpty())
        return std::nullopt;
    qsizetype start = (word.at(0) == QLatin1Char('+') || word.at(0) == QLatin1Char('-')) ? 1 : 0;
    if (start == word.size())
        return std::nullopt;
    for (qsizetype i = start; i < word.size(); ++i) {
        if (word.at(i) < QLatin1Char('0') || word.at(i) > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const qint64 n = word.toLongLong(&ok);
    if (ok)
        return n;
    return word.at(0) == QLatin1Char('-') ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
}

// The words from `from` on, joined by single spaces.
inline QString joinedFrom(const QStringList &words, qsizetype from)
{
    return words.mid(from).join(QLatin1Char(' '));
}

// Whether the word is exactly one of the names.
inline bool isOneOf(const QString &word, std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        if (word == QLatin1String(name))
            return true;
    }
    return false;
}
