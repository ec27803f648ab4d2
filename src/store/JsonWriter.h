#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QVarLengthArray>

#include <string>

// Writes, without building a QJsonDocument, exactly the bytes QJsonDocument::toJson(Indented)
// gives for the same value: 4-space indent, ": " after keys, the same escaping, a line feed
// after the document. The caller names an object's keys in sorted order, as QJsonObject keeps
// them.
class JsonWriter final
{
public:
    explicit JsonWriter(QByteArray &out) : m_out(out) {}

    void beginArray();
    void endArray();
    void beginObject();
    void endObject();
    // The next member of the open object; its value follows.
    void key(QLatin1StringView name);
    void string(const QString &text);
    void boolean(bool value);

private:
    // A string as the JSON text writes it, quotes included.
    void appendEscaped(const QString &text);
    void beforeValue();
    void indent(qsizetype depth);
    void open(char bracket);
    void close(char bracket);

    // Appended to the caller's bytes when the document ends.
    QByteArray &m_out;
    std::string m_text;
    // Per open array or object: whether anything is in it yet.
    QVarLengthArray<bool, 8> m_filled;
    bool m_afterKey = false;
};
