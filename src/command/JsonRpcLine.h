#pragma once

#include <QByteArray>
#include <QJsonObject>

#include <optional>

// One request line of a tool server. The "id" is kept as the text it was written in, so a reply
// echoes it exactly: a JSON number may be longer than a double holds (18446744073709551617), or
// written in a form that parsing loses ("-0", "1.50", "1e400").
struct JsonRpcRequest
{
    QJsonObject message;
    // The id's JSON text: a number or a string exactly as written; any other value (JSON-RPC
    // has none) written again compactly.
    QByteArray id;
};

// Nothing for a line that gets no reply: not a JSON object, no "id", or an "id" that is null.
std::optional<JsonRpcRequest> readJsonRpcRequest(const QByteArray &line);
