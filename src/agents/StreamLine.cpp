/*
 * Turns one line of JSON into its type and the whole object, or into nothing, with no error
 * reported.
 */
#include "agents/StreamLine.h"

#include <QJsonDocument>
#include <QJsonValue>

std::optional<StreamLine> StreamLine::read(const QByteArray &line)
{
    if (line.isEmpty())
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(line);
    // Malformed JSON parses to a null document, so it ends here just as a top-level array like [1]
    // does.
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue type = object.value(QStringLiteral("type"));
    // A missing or numeric type would otherwise become an empty string in toString().
    if (!type.isString())
        return std::nullopt;
    return StreamLine{type.toString(), object};
}
