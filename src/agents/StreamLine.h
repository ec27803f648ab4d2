#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

// One line of an agent's JSON-lines output: an object with a string "type".
struct StreamLine final
{
    QString type;
    QJsonObject object;

    // None for an empty line, a line that is no JSON object, or one without a string "type".
    static std::optional<StreamLine> read(const QByteArray &line);
};
