#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// One request of a tool server. The "id" is kept as the text it was written in, so a reply
// echoes it exactly: a JSON number may be longer than a double holds (18446744073709551617), or
// written in a form that parsing loses ("-0", "1.50", "1e400").
struct JsonRpcRequest
{
    QJsonObject message;
    // The id's JSON text: a number exactly as written, a string as written (or escaped again
    // when it holds raw control characters).
    QByteArray id;
    QString method;
    // An empty object when missing or not an object.
    QJsonObject params;
};

// What one message of a tool server's input is, and what it is answered.
struct JsonRpcMessage
{
    enum class Kind {
        request,
        // No "id", or an "id" that is null: never answered.
        notification,
        // A client's answer ("result" or "error" and no "method"): the servers ask nothing, so
        // it is never answered either.
        response,
        // Not JSON (invalid UTF-8 included): -32700.
        parseError,
        // JSON, but no request: not an object, or no "method" string: -32600.
        invalidRequest,
        // An array: each element is a message of its own.
        batch,
    };
    Kind kind = Kind::parseError;
    JsonRpcRequest request;
    // The id an error answer carries: the request's when it is a valid one; "null" for a parse
    // error and an invalid id (neither string nor number).
    QByteArray errorId = "null";
    // Of a parse error: the text was no valid UTF-8.
    bool invalidUtf8 = false;
    // Of a batch: each element's JSON text.
    QList<QByteArray> elements;
};

JsonRpcMessage readJsonRpcMessage(const QByteArray &text);

// A message cut short after `prefix` (it was too long to keep): a response when the members
// written so far say so, else an invalid request whose errorId is the id among those members.
JsonRpcMessage readCutJsonRpcMessage(const QByteArray &prefix);
