#include "store/JsonWriter.h"

namespace {

char hexDigit(uint value)
{
    return static_cast<char>(value < 10 ? '0' + value : 'a' + value - 10);
}

} // namespace

void JsonWriter::appendEscaped(const QString &text)
{
    // Written through a pointer into room for the longest form (six bytes per UTF-16 unit),
    // then cut to what was written.
    const size_t start = m_text.size();
    m_text.resize(start + static_cast<size_t>(text.size()) * 6 + 2);
    char *cursor = m_text.data() + start;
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
    m_text.resize(static_cast<size_t>(cursor - m_text.data()));
}

void JsonWriter::indent(qsizetype depth)
{
    m_text.append(static_cast<size_t>(depth) * 4, ' ');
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
    if (m_filled.last())
        m_text.append(",\n", 2);
    m_filled.last() = true;
    indent(m_filled.size());
}

void JsonWriter::open(char bracket)
{
    beforeValue();
    m_text.push_back(bracket);
    m_text.push_back('\n');
    m_filled.append(false);
}

void JsonWriter::close(char bracket)
{
    const bool filled = m_filled.last();
    m_filled.removeLast();
    if (filled)
        m_text.push_back('\n');
    indent(m_filled.size());
    m_text.push_back(bracket);
    if (m_filled.isEmpty()) {
        m_text.push_back('\n');
        m_out.append(m_text.data(), static_cast<qsizetype>(m_text.size()));
        m_text.clear();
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

void JsonWriter::key(QLatin1StringView name)
{
    if (m_filled.last())
        m_text.append(",\n", 2);
    m_filled.last() = true;
    indent(m_filled.size());
    m_text.push_back('"');
    m_text.append(name.data(), static_cast<size_t>(name.size()));
    m_text.append("\": ", 3);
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
    m_text.append(value ? "true" : "false");
}
