/*
 * Matches the bytes against the one expected layout with a single forward cursor, comparing
 * literals instead of splitting the text into tokens. A caller loops on nextObject(), takes the
 * members in the order they stand in the text, asking has() first where one may be absent, and
 * closes each object with endObject(). The first mismatch clears m_ok, which nothing sets again,
 * so later calls fail too and finished() can be asked once at the end. The cursor points into the
 * caller's array, which must outlive the reader and stay unchanged meanwhile.
 */
#include "store/JsonFormReader.h"

#include "store/Json.h"

#include <QStringDecoder>

#include <array>
#include <cstring>

namespace {

constexpr char kObjectStart[] = "    {\n";
constexpr char kMemberIndent[] = "        \"";

// Bytes that stand for themselves inside a string: printable ASCII but the quote and the
// backslash (kPlainAscii), and the same with DEL (kPlainText, which Qt's reader also takes raw).
constexpr auto plainTable(int last)
{
    // One entry per possible byte, so an index cast to uchar cannot leave the table. Control bytes
    // and those above `last` keep the initial false.
    std::array<bool, 256> table{};
    for (int c = 0x20; c <= last; ++c)
        table[c] = c != '"' && c != '\\';
    return table;
}
constexpr auto kPlainAscii = plainTable(0x7e);
constexpr auto kPlainText = plainTable(0x7f);

// Takes both letter cases, so 'b' and 'B' give 11; -1 marks a character that is no hex digit.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

JsonFormReader::JsonFormReader(const QByteArray &bytes)
    : m_at(bytes.constData())
    , m_end(bytes.constData() + bytes.size())
{
}

// The length is compared before memcmp, so nothing past m_end is read. The cursor moves on a match
// alone, while a mismatch fails the reader for good; code that merely probes must therefore not
// call this.
bool JsonFormReader::take(const char *text, qsizetype size)
{
    if (!m_ok || m_end - m_at < size || std::memcmp(m_at, text, static_cast<size_t>(size)) != 0)
        return m_ok = false;
    m_at += size;
    return true;
}

bool JsonFormReader::nextObject()
{
    if (!m_ok || m_done)
        return false;
    if (!m_started) {
        m_started = true;
        if (!take("[\n", 2))
            return false;
        // An empty array is "[\n]\n", so exactly two bytes remain here. The count is tested first
        // because a failed take() would end the reading of an array that does hold objects.
        if (m_end - m_at == 2 && take("]\n", 2)) {
            m_done = true;
            return false;
        }
    } else if (m_end - m_at == 3 && take("\n]\n", 3)) {
        // The end counts when the three closing bytes are the last ones. With anything after them,
        // the take(",\n") below fails instead.
        m_done = true;
        return false;
    } else if (!take(",\n", 2)) {
        return false;
    }
    m_anyMember = false;
    return take(kObjectStart, sizeof kObjectStart - 1);
}

// Measures the text before a member's value without moving the cursor, which lets has() probe
// freely. `length` is set on success alone. For "id" as the first member it is 9 + 2 + 3 = 14;
// after another member the ",\n" makes it 16.
bool JsonFormReader::memberPrefix(const char *name, qsizetype &length) const
{
    const char *at = m_at;
    if (m_anyMember) {
        if (m_end - at < 2 || at[0] != ',' || at[1] != '\n')
            return false;
        at += 2;
    }
    const qsizetype nameSize = static_cast<qsizetype>(std::strlen(name));
    const qsizetype indentSize = sizeof kMemberIndent - 1;
    if (m_end - at < indentSize + nameSize + 3 || std::memcmp(at, kMemberIndent, indentSize) != 0
        || std::memcmp(at + indentSize, name, static_cast<size_t>(nameSize)) != 0
        || std::memcmp(at + indentSize + nameSize, "\": ", 3) != 0)
        return false;
    length = at - m_at + indentSize + nameSize + 3;
    return true;
}

bool JsonFormReader::has(const char *name) const
{
    qsizetype length = 0;
    return m_ok && memberPrefix(name, length);
}

// Leaves the cursor on the first byte of the value. A member that is absent or out of order fails
// the reader, so optional ones need has() first.
bool JsonFormReader::member(const char *name)
{
    qsizetype length = 0;
    if (!m_ok || !memberPrefix(name, length))
        return m_ok = false;
    m_at += length;
    m_anyMember = true;
    return true;
}

bool JsonFormReader::string(const char *name, QString &out)
{
    return member(name) && quoted(out);
}

bool JsonFormReader::plainString(const char *name, QByteArrayView &out)
{
    if (!member(name) || !take("\"", 1))
        return false;
    const char *start = m_at;
    while (m_at != m_end && kPlainAscii[static_cast<uchar>(*m_at)])
        ++m_at;
    if (m_at == m_end || *m_at != '"')
        return m_ok = false;
    // The view points into the array given to the constructor; nothing is copied.
    out = QByteArrayView(start, m_at - start);
    ++m_at;
    return true;
}

bool JsonFormReader::boolean(const char *name, bool &out)
{
    if (!member(name))
        return false;
    // Nothing checks the byte after the word here: the next member() or endObject() does, as each
    // expects a fixed separator.
    for (const bool value : {true, false}) {
        const QByteArrayView word = value ? QByteArrayView("true") : QByteArrayView("false");
        if (m_end - m_at >= word.size() && std::memcmp(m_at, word.data(), static_cast<size_t>(word.size())) == 0) {
            m_at += word.size();
            out = value;
            return true;
        }
    }
    return m_ok = false;
}

// The size check comes first because it covers the read of the closing quote at m_at[size + 1].
// For a size of 20 the quotes are at 0 and 21, and the cursor moves on by 22.
template<class T, class Parse>
bool JsonFormReader::fixedString(const char *name, qsizetype size, T &out, Parse parse)
{
    // The form is checked by `parse` (digits and separators only), so the value needs no scan
    // for escapes: a quote, `size` bytes, a quote.
    if (!member(name) || m_end - m_at < size + 2 || m_at[0] != '"' || m_at[size + 1] != '"')
        return m_ok = false;
    auto value = parse(QByteArrayView(m_at + 1, size));
    if (!value)
        return m_ok = false;
    out = std::move(*value);
    m_at += size + 2;
    return true;
}

bool JsonFormReader::date(const char *name, QDateTime &out)
{
    return fixedString(name, 20, out, parseIsoDateBytes);
}

bool JsonFormReader::uuid(const char *name, QUuid &out)
{
    return fixedString(name, 36, out, parseUuidBytes);
}

// The line feed before the brace belongs to the last member. An object without members has none,
// since kObjectStart already ended its line.
bool JsonFormReader::endObject()
{
    return m_anyMember ? take("\n    }", 6) : take("    }", 5);
}

// Scans with its own cursor `at` and sets `out` when the closing quote is found, so a failed read
// leaves the caller's string as it was.
bool JsonFormReader::quoted(QString &out)
{
    if (!take("\"", 1))
        return false;
    // The common case: plain ASCII up to the closing quote.
    const char *start = m_at;
    const char *at = start;
    while (at != m_end && kPlainText[static_cast<uchar>(*at)])
        ++at;
    if (at != m_end && *at == '"') {
        out = QString::fromLatin1(start, at - start);
        m_at = at + 1;
        return true;
    }

    // The plain start already scanned is kept, and the loop goes on from the first byte that needs
    // more care.
    QString text = QString::fromLatin1(start, at - start);
    // Stateless makes a sequence cut off at the end of a run an error instead of holding it for
    // the next call. ConvertInitialBom keeps a U+FEFF at the start of a run, which the decoder
    // would otherwise drop.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    while (at != m_end) {
        const uchar c = static_cast<uchar>(*at);
        if (c == '"') {
            out = text;
            m_at = at + 1;
            return true;
        }
        if (c < 0x20)
            break;
        // Adjacent non-ASCII bytes are decoded in one go, so a character of several bytes is not
        // split between calls.
        if (c >= 0x80) {
            const char *run = at;
            while (at != m_end && static_cast<uchar>(*at) >= 0x80)
                ++at;
            text += utf8(QByteArrayView(run, at - run));
            if (utf8.hasError())
                break;
            continue;
        }
        if (c != '\\') {
            text += QLatin1Char(static_cast<char>(c));
            ++at;
            continue;
        }
        if (m_end - at < 2)
            break;
        const char e = at[1];
        at += 2;
        // `continue` goes on with the string, while `break` leaves just the switch and reaches the
        // break below it, which ends the loop as a failure. Escapes not listed, such as "\/", take
        // that way too.
        switch (e) {
        case '"': text += u'"'; continue;
        case '\\': text += u'\\'; continue;
        case 'b': text += u'\b'; continue;
        case 'f': text += u'\f'; continue;
        case 'n': text += u'\n'; continue;
        case 'r': text += u'\r'; continue;
        case 't': text += u'\t'; continue;
        case 'u': {
            if (m_end - at < 4)
                break;
            int value = 0;
            // Stops at the first bad digit, leaving -1. For "00e9" the value runs 0, 0, 14, 233.
            for (int i = 0; i < 4 && value >= 0; ++i) {
                const int digit = hexValue(at[i]);
                value = digit < 0 ? -1 : value * 16 + digit;
            }
            if (value < 0)
                break;
            at += 4;
            // Each escape gives one UTF-16 unit. Two escapes in a row can thus form a surrogate
            // pair, and a lone surrogate, which JsonWriter escapes, comes back unchanged.
            text += QChar(static_cast<char16_t>(value));
            continue;
        }
        default:
            break;
        }
        break;
    }
    // Reached when the bytes end before the closing quote, and from each break above.
    return m_ok = false;
}
