#include "command/JsonRpcLine.h"

#include <QByteArrayView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QString>

#include <algorithm>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Walks JSON text far enough to find where each value ends; the parser checks the rest.
class Scanner
{
public:
    explicit Scanner(const QByteArray &text)
        : m_text(text)
    {
    }

    qsizetype at() const { return m_at; }
    char peek() const { return m_at < m_text.size() ? m_text.at(m_at) : '\0'; }
    void skipSpace()
    {
        while (m_at < m_text.size() && isSpace(m_text.at(m_at)))
            ++m_at;
    }
    bool take(char c)
    {
        if (peek() != c)
            return false;
        ++m_at;
        return true;
    }
    // From the opening quote to just past the closing one.
    bool skipString()
    {
        if (!take('"'))
            return false;
        while (m_at < m_text.size()) {
            const char c = m_text.at(m_at++);
            if (c == '\\')
                ++m_at;
            else if (c == '"')
                return true;
        }
        return false;
    }
    bool skipValue()
    {
        const char first = peek();
        if (first == '"')
            return skipString();
        if (first == '{' || first == '[') {
            int depth = 0;
            while (m_at < m_text.size()) {
                const char c = peek();
                if (c == '"') {
                    if (!skipString())
                        return false;
                    continue;
                }
                ++m_at;
                if (c == '{' || c == '[')
                    ++depth;
                else if ((c == '}' || c == ']') && --depth == 0)
                    return true;
            }
            return false;
        }
        // A number or a literal.
        const qsizetype start = m_at;
        while (m_at < m_text.size() && !isSpace(peek()) && peek() != ',' && peek() != '}' && peek() != ']')
            ++m_at;
        return m_at > start;
    }

private:
    const QByteArray &m_text;
    qsizetype m_at = 0;
};

QString keyText(const QByteArray &token)
{
    if (!token.contains('\\'))
        return QString::fromUtf8(token.mid(1, token.size() - 2));
    return QJsonDocument::fromJson('[' + token + ']').array().at(0).toString();
}

struct Span
{
    qsizetype start = 0;
    qsizetype end = 0;
};

// Where the value of a member of the outermost object stands; of a repeated name, the last, as
// in the parsed object.
std::optional<Span> memberValue(const QByteArray &text, const QString &key)
{
    Scanner scanner(text);
    scanner.skipSpace();
    if (!scanner.take('{'))
        return std::nullopt;
    scanner.skipSpace();
    if (scanner.take('}'))
        return std::nullopt;
    std::optional<Span> found;
    while (true) {
        scanner.skipSpace();
        const qsizetype keyStart = scanner.at();
        if (!scanner.skipString())
            return std::nullopt;
        const QByteArray keyToken = text.mid(keyStart, scanner.at() - keyStart);
        scanner.skipSpace();
        if (!scanner.take(':'))
            return std::nullopt;
        scanner.skipSpace();
        const qsizetype valueStart = scanner.at();
        if (!scanner.skipValue())
            return std::nullopt;
        if (keyText(keyToken) == key)
            found = Span{valueStart, scanner.at()};
        scanner.skipSpace();
        if (scanner.take(','))
            continue;
        return scanner.take('}') ? found : std::nullopt;
    }
}

// The JSON number grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool isJsonNumber(QByteArrayView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    const auto digits = [&] {
        const qsizetype start = i;
        while (i < n && isDigit(text.at(i)))
            ++i;
        return i > start;
    };
    if (i < n && text.at(i) == '-')
        ++i;
    if (i < n && text.at(i) == '0')
        ++i;
    else if (!digits())
        return false;
    if (i < n && text.at(i) == '.') {
        ++i;
        if (!digits())
            return false;
    }
    if (i < n && (text.at(i) == 'e' || text.at(i) == 'E')) {
        ++i;
        if (i < n && (text.at(i) == '+' || text.at(i) == '-'))
            ++i;
        if (!digits())
            return false;
    }
    return i == n;
}

// A string as it was written, when it is strictly JSON (the parser lets raw control characters
// through, which a reply must not carry).
bool isPlainString(QByteArrayView text)
{
    return text.startsWith('"') && std::none_of(text.begin(), text.end(), [](char c) { return uchar(c) < 0x20; });
}

// Any other value, written again compactly.
QByteArray compactValue(const QJsonValue &value)
{
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

} // namespace

std::optional<JsonRpcRequest> readJsonRpcRequest(const QByteArray &line)
{
    const std::optional<Span> span = memberValue(line, QStringLiteral("id"));
    if (!span)
        return std::nullopt;
    const qsizetype length = span->end - span->start;
    const QByteArrayView written = QByteArrayView(line).sliced(span->start, length);
    if (written == "null")
        return std::nullopt;

    // The parser would round a long number, and refuses one beyond a double's range: it reads a
    // stand-in, and the id's own text is what the reply carries. It also takes forms that are no
    // JSON (".5", "1."): those are refused here.
    const char first = written.front();
    const bool number = first == '-' || first == '.' || isDigit(first);
    if (number && !isJsonNumber(written))
        return std::nullopt;
    QByteArray parsed = line;
    if (number)
        parsed.replace(span->start, length, "0");
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(parsed, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject message = document.object();
    QByteArray id;
    if (number || isPlainString(written))
        id = written.toByteArray();
    else
        id = compactValue(message.value(QStringLiteral("id")));
    return JsonRpcRequest{message, id};
}
