/*
 * Reads the argument list of a notch tool call to tell whether it reaches a path and how to word
 * it for the person. The words are lower-cased to recognise the verb, while titles are built from
 * the original words so that paths keep their case. Both lists have one entry per argument, so an
 * index found in one holds in the other.
 */
#include "agents/NotchCalls.h"

#include "command/NotchCommand.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>

namespace NotchCalls {

namespace {

// A call's verb and the word after it, and where the words after those two begin.
struct Verb
{
    QString verb;
    QString sub;
    qsizetype rest = 0;
};

// None when the (lower-cased) words make no command; the server refuses those.
std::optional<Verb> verbOf(const QStringList &words)
{
    const auto command = notchCommandWords(QStringList{QStringLiteral("notch")} + words);
    if (!command)
        return std::nullopt;
    // The command is taken as the tail of the words, so the difference in length is what was
    // skipped in front. Two leading option words before "tray add a.txt" give 5 - 3 = 2, and the
    // paths start at 4. The bound keeps a lone verb from pointing past the end.
    const qsizetype at = words.size() - command->size();
    return Verb{command->value(0), command->value(1), std::min(at + 2, words.size())};
}

bool takesPath(const std::optional<Verb> &call)
{
    return call && callTakesPath({call->verb, call->sub});
}

} // namespace

QStringList lowerArgs(const QJsonObject &input)
{
    QStringList words;
    const QJsonValue args = input.value(QStringLiteral("args"));
    if (!args.isArray())
        return words;
    for (const QJsonValue &word : args.toArray()) {
        // One word that is not text empties the whole list, so no verb is matched on a partial
        // reading.
        if (!word.isString())
            return {};
        words.append(word.toString().toLower());
    }
    return words;
}

bool takesPath(const QJsonObject &input)
{
    return takesPath(verbOf(lowerArgs(input)));
}

std::optional<QString> pathTitle(const QJsonObject &input)
{
    const auto call = verbOf(lowerArgs(input));
    if (!takesPath(call))
        return std::nullopt;
    const QJsonArray args = input.value(QStringLiteral("args")).toArray();
    QStringList paths;
    for (qsizetype i = call->rest; i < args.size(); ++i)
        paths.append(args.at(i).toString());
    if (call->verb == QLatin1String("archive")) {
        return QStringLiteral("Save the archive as a spreadsheet in ")
            + (paths.value(0).isEmpty() ? QStringLiteral("Downloads") : paths.value(0));
    }
    if (paths.size() <= 1)
        return QStringLiteral("Put ") + (paths.isEmpty() ? QStringLiteral("files") : paths.first()) + QStringLiteral(" in the tray");
    return QStringLiteral("Put %1 files in the tray: ").arg(paths.size()) + paths.join(QStringLiteral(", "));
}

std::optional<QString> callLine(const QJsonObject &input)
{
    const QJsonValue args = input.value(QStringLiteral("args"));
    if (!args.isArray())
        return std::nullopt;
    static const QRegularExpression plain(QStringLiteral("^[^\\s\"'\\\\]+$"));
    QStringList words{QStringLiteral("notch")};
    for (const QJsonValue &value : args.toArray()) {
        // The server refuses words that are not text; shown as they came.
        if (!value.isString())
            return QString::fromUtf8(QJsonDocument(args.toArray()).toJson(QJsonDocument::Compact));
        QString word = value.toString();
        // Backslashes are doubled before quotes are escaped; the other way round, the backslashes
        // added for the quotes would be doubled too. The word a"b becomes "a\"b", and an empty
        // word becomes "".
        if (!plain.match(word).hasMatch())
            word = QLatin1Char('"') + word.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\"")) + QLatin1Char('"');
        words.append(word);
    }
    return words.join(QLatin1Char(' '));
}

} // namespace NotchCalls
