#include "store/JsonWriter.h"

namespace {

char hexDigit(uint value)
{
    return static_cast<char>(value < 10 ? '0' + value : 'a' + value - 10);
}

void appendUnicodeEscape(QByteArray &out, char16_t u)
{
    const char escape[] = {'\\', 'u', hexDigit(u >> 12 & 15), hexDigit(u >> 8 & 15), hexDigit(u >> 4 & 15),
                           hexDigit(u & 15)};
    out.append(escape, sizeof escape);
}

} // namespace

void JsonWriter::appendEscaped(QByteArray &out, const QString &text)
{
    out.reserve(out.size() + text.size() + 2);
    out.append('"');
    const char16_t *src = reinterpret_cast<const char16_t *>(text.constData());
    const char16_t *const end = src + text.size();
    while (src != end) {
        const char16_t u = *src++;
        if (u < 0x80) {
            if (u >= 0x20 && u != u'"' && u != u'\\') {
                out.append(static_cast<char>(u));
                continue;
            }
            out.append('\\');
            switch (u) {
            case u'"': out.append('"'); break;
            case u'\\': out.append('\\'); break;
            case u'\b': out.append('b'); break;
            case u'\f': out.append('f'); break;
            case u'\n': out.append('n'); break;
            case u'\r': out.append('r'); break;
            case u'\t': out.append('t'); break;
            default: {
                const char control[] = {'u', '0', '0', hexDigit(u >> 4), hexDigit(u & 15)};
                out.append(control, sizeof control);
            }
            }
        } else if (u < 0x800) {
            out.append(static_cast<char>(0xc0 | u >> 6));
            out.append(static_cast<char>(0x80 | (u & 0x3f)));
        } else if (!QChar::isSurrogate(u)) {
            out.append(static_cast<char>(0xe0 | u >> 12));
            out.append(static_cast<char>(0x80 | (u >> 6 & 0x3f)));
            out.append(static_cast<char>(0x80 | (u & 0x3f)));
        } else if (QChar::isHighSurrogate(u) && src != end && QChar::isLowSurrogate(*src)) {
            const char32_t c = QChar::surrogateToUcs4(u, *src++);
            out.append(static_cast<char>(0xf0 | c >> 18));
            out.append(static_cast<char>(0x80 | (c >> 12 & 0x3f)));
            out.append(static_cast<char>(0x80 | (c >> 6 & 0x3f)));
            out.append(static_cast<char>(0x80 | (c & 0x3f)));
        } else {
            // A lone surrogate has no UTF-8 form: it is written as an escape.
            appendUnicodeEscape(out, u);
        }
    }
    out.append('"');
}

void JsonWriter::indent(qsizetype depth)
{
    m_out.append(depth * 4, ' ');
}

void JsonWriter::beforeValue()
{
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_filled.isEmpty())
        return;
    // An element of an array.
    m_out.append(m_filled.last() ? ",\n" : "");
    m_filled.last() = true;
    indent(m_filled.size());
}

void JsonWriter::open(char bracket)
{
    beforeValue();
    m_out.append(bracket);
    m_out.append('\n');
    m_filled.append(false);
}

void JsonWriter::close(char bracket)
{
    const bool filled = m_filled.last();
    m_filled.removeLast();
    if (filled)
        m_out.append('\n');
    indent(m_filled.size());
    m_out.append(bracket);
    if (m_filled.isEmpty())
        m_out.append('\n');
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

void JsonWriter::key(QLatin1StringView name)
{
    m_out.append(m_filled.last() ? ",\n" : "");
    m_filled.last() = true;
    indent(m_filled.size());
    m_out.append('"');
    m_out.append(name.data(), name.size());
    m_out.append("\": ", 3);
    m_afterKey = true;
}

void JsonWriter::string(const QString &text)
{
    beforeValue();
    appendEscaped(m_out, text);
}

void JsonWriter::boolean(bool value)
{
    beforeValue();
    m_out.append(value ? QByteArrayView("true") : QByteArrayView("false"));
}
