/*
 * Writes JSON text straight into the caller's array, which is kept longer than the text so that
 * most appends need no resize; m_size marks where the text really ends. Each value first passes
 * beforeValue(), which works out separator and indent from m_filled, a stack with one flag per
 * open container, and from m_afterKey. In an object, key() has to come before each value, and
 * every begin call needs its matching end call. The array holds slack after the text until the
 * outermost container closes and cuts it off.
 */
#include "store/JsonWriter.h"

#include "store/Json.h"

#include <QDateTime>
#include <QLocale>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Expects 0 to 15 and gives lower-case letters, so 11 becomes 'b'.
char hexDigit(uint value)
{
    return static_cast<char>(value < 10 ? '0' + value : 'a' + value - 10);
}

} // namespace

// Starting at the present size keeps what `out` already holds in front of the document.
JsonWriter::JsonWriter(QByteArray &out)
    : m_out(out)
    , m_size(out.size())
{
}

// Enlarges the array itself but leaves m_size alone, so the added bytes count as free room.
void JsonWriter::reserve(qsizetype bytes)
{
    if (m_size + bytes > m_out.size())
        m_out.resize(m_size + bytes);
}

// Doubling keeps the number of reallocations low, and the 256 gives an empty array a useful start:
// sizes go 0, 256, 768. The data may move, so a cursor obtained from room() earlier must not be
// used afterwards.
void JsonWriter::grow(qsizetype size)
{
    m_out.resize(std::max(m_size + size, m_out.size() * 2 + 256));
}

// Converts UTF-16 to UTF-8 and escapes in one pass. The writes are not checked one by one; they
// rely on the room asked for at the top, so a longer escape form would need a larger factor there.
void JsonWriter::appendEscaped(const QString &text)
{
    // Room for the longest form (six bytes per UTF-16 unit) and the quotes.
    char *cursor = room(text.size() * 6 + 2);
    *cursor++ = '"';
    const char16_t *src = reinterpret_cast<const char16_t *>(text.constData());
    const char16_t *const end = src + text.size();
    while (src != end) {
        const char16_t u = *src++;
        if (u < 0x80) {
            if (u >= 0x20 && u != u'"' && u != u'\\') {
                *cursor++ = static_cast<char>(u);
                continue;
            }
            *cursor++ = '\\';
            switch (u) {
            case u'"': *cursor++ = '"'; break;
            case u'\\': *cursor++ = '\\'; break;
            case u'\b': *cursor++ = 'b'; break;
            case u'\f': *cursor++ = 'f'; break;
            case u'\n': *cursor++ = 'n'; break;
            case u'\r': *cursor++ = 'r'; break;
            case u'\t': *cursor++ = 't'; break;
            default:
                *cursor++ = 'u';
                *cursor++ = '0';
                *cursor++ = '0';
                *cursor++ = hexDigit(u >> 4);
                *cursor++ = hexDigit(u & 15);
            }
        } else if (u < 0x800) {
            *cursor++ = static_cast<char>(0xc0 | u >> 6);
            *cursor++ = static_cast<char>(0x80 | (u & 0x3f));
        } else if (!QChar::isSurrogate(u)) {
            *cursor++ = static_cast<char>(0xe0 | u >> 12);
            *cursor++ = static_cast<char>(0x80 | (u >> 6 & 0x3f));
            *cursor++ = static_cast<char>(0x80 | (u & 0x3f));
        } else if (QChar::isHighSurrogate(u) && src != end && QChar::isLowSurrogate(*src)) {
            // The pair is one character of four bytes, and src++ consumes its second half.
            // U+1F600, stored as d83d de00, becomes f0 9f 98 80.
            const char32_t c = QChar::surrogateToUcs4(u, *src++);
            *cursor++ = static_cast<char>(0xf0 | c >> 18);
            *cursor++ = static_cast<char>(0x80 | (c >> 12 & 0x3f));
            *cursor++ = static_cast<char>(0x80 | (c >> 6 & 0x3f));
            *cursor++ = static_cast<char>(0x80 | (c & 0x3f));
        } else {
            // A lone surrogate has no UTF-8 form: it is written as an escape.
            *cursor++ = '\\';
            *cursor++ = 'u';
            *cursor++ = hexDigit(u >> 12 & 15);
            *cursor++ = hexDigit(u >> 8 & 15);
            *cursor++ = hexDigit(u >> 4 & 15);
            *cursor++ = hexDigit(u & 15);
        }
    }
    *cursor++ = '"';
    advance(cursor);
}

void JsonWriter::indent(qsizetype depth)
{
    char *cursor = room(depth * 4);
    std::memset(cursor, ' ', static_cast<size_t>(depth) * 4);
    m_size += depth * 4;
}

// After a key the comma and indent are already written, so the value follows directly. The
// outermost value gets neither. What remains is an array element, which goes on a line of its own.
void JsonWriter::beforeValue()
{
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_filled.isEmpty())
        return;
    // An element of an array.
    if (m_filled.last())
        append(",\n", 2);
    m_filled.last() = true;
    indent(m_filled.size());
}

// beforeValue() must run before the new flag is pushed: it places the bracket within the parent,
// and would otherwise treat the container as its own first element.
void JsonWriter::open(char bracket)
{
    beforeValue();
    const char text[] = {bracket, '\n'};
    append(text, 2);
    m_filled.append(false);
}

// The flag is popped before indenting, so the bracket lines up with the line that opened the
// container. An empty container gets no extra line feed, as open() wrote one: an empty outermost
// array is "[\n]\n".
void JsonWriter::close(char bracket)
{
    const bool filled = m_filled.last();
    m_filled.removeLast();
    if (filled)
        append("\n", 1);
    indent(m_filled.size());
    append(&bracket, 1);
    // The outermost container has ended: the final line feed is added and the unused room is cut
    // off.
    if (m_filled.isEmpty()) {
        append("\n", 1);
        m_out.resize(m_size);
    }
}

void JsonWriter::beginArray()
{
    open('[');
}

void JsonWriter::endArray()
{
    close(']');
}

void JsonWriter::beginObject()
{
    open('{');
}

void JsonWriter::endObject()
{
    close('}');
}

// The name is copied as it is, so it must hold nothing that needs escaping. An object must be
// open, as m_filled.last() needs an entry.
void JsonWriter::key(QLatin1StringView name)
{
    if (m_filled.last())
        append(",\n", 2);
    m_filled.last() = true;
    const qsizetype depth = m_filled.size();
    // The 4 covers two quotes, the colon and the space: "id" at depth 2 takes 8 + 2 + 4 = 14
    // bytes. The cursor is fetched after the append above, which may move the data.
    char *cursor = room(depth * 4 + name.size() + 4);
    std::memset(cursor, ' ', static_cast<size_t>(depth) * 4);
    cursor += depth * 4;
    *cursor++ = '"';
    std::memcpy(cursor, name.data(), static_cast<size_t>(name.size()));
    cursor += name.size();
    std::memcpy(cursor, "\": ", 3);
    advance(cursor + 3);
    m_afterKey = true;
}

void JsonWriter::string(const QString &text)
{
    beforeValue();
    appendEscaped(text);
}

void JsonWriter::boolean(bool value)
{
    beforeValue();
    if (value)
        append("true", 4);
    else
        append("false", 5);
}

void JsonWriter::integer(qint64 value)
{
    beforeValue();
    const QByteArray digits = QByteArray::number(value);
    append(digits.constData(), digits.size());
}

void JsonWriter::number(double value)
{
    beforeValue();
    // JSON has no form for infinity or NaN.
    if (!std::isfinite(value)) {
        append("null", 4);
        return;
    }
    const QByteArray text = QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
    append(text.constData(), text.size());
}

void JsonWriter::date(const QDateTime &date)
{
    char bytes[20];
    // This comes before beforeValue() because string() calls that itself; calling it twice would
    // write a second separator in an array.
    if (!isoDateBytes(date, bytes)) {
        string(isoDateText(date));
        return;
    }
    beforeValue();
    // Twenty bytes and two quotes. They are copied without escaping.
    char *cursor = room(22);
    *cursor = '"';
    std::memcpy(cursor + 1, bytes, 20);
    cursor[21] = '"';
    advance(cursor + 22);
}

void JsonWriter::uuid(const QUuid &id)
{
    beforeValue();
    char bytes[36];
    uuidBytes(id, bytes);
    char *cursor = room(38);
    *cursor = '"';
    std::memcpy(cursor + 1, bytes, 36);
    cursor[37] = '"';
    advance(cursor + 38);
}
