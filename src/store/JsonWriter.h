#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QVarLengthArray>

#include <cstring>

class QDateTime;
class QUuid;

// Writes, without building a QJsonDocument, exactly the bytes QJsonDocument::toJson(Indented)
// gives for the same value: 4-space indent, ": " after keys, the same escaping, a line feed
// after the document. The caller names an object's keys in sorted order, as QJsonObject keeps
// them.
class JsonWriter final
{
public:
    // The document is appended to `out`; `out` holds it once the outermost container ends.
    explicit JsonWriter(QByteArray &out);

    // Room for about this many bytes more, so a long document is not moved while it grows.
    void reserve(qsizetype bytes);

    void beginArray();
    void endArray();
    void beginObject();
    void endObject();
    // The next member of the open object; its value follows.
    void key(QLatin1StringView name);
    void string(const QString &text);
    void boolean(bool value);
    void integer(qint64 value);
    // As the general encoder writes a double: the shortest form that reads back, null when not
    // finite.
    void number(double value);
    // The data files' date and id forms, as isoDateText and uuidText give them.
    void date(const QDateTime &date);
    void uuid(const QUuid &id);

private:
    // A cursor with room for `size` more bytes; advance() ends the write there.
    char *room(qsizetype size)
    {
        if (m_size + size > m_out.size())
            grow(size);
        return m_out.data() + m_size;
    }
    void grow(qsizetype size);
    void advance(const char *cursor) { m_size = cursor - m_out.constData(); }
    void append(const char *text, qsizetype size)
    {
        std::memcpy(room(size), text, static_cast<size_t>(size));
        m_size += size;
    }
    void appendEscaped(const QString &text);
    void beforeValue();
    void indent(qsizetype depth);
    void open(char bracket);
    void close(char bracket);

    // Grown ahead of what is written (m_size bytes), and cut to it when the document ends.
    QByteArray &m_out;
    qsizetype m_size;
    // Per open array or object: whether anything is in it yet.
    QVarLengthArray<bool, 8> m_filled;
    bool m_afterKey = false;
};
