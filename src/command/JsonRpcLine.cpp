#include "command/JsonRpcLine.h"

#include <QByteArrayView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QString>

#include <algorithm>
#include <optional>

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

// The members of the outermost object, as far as they can be walked.
struct TopMembers
{
    // The object was walked to its closing brace.
    bool complete = false;
    // Of a repeated name, the last, as in the parsed object.
    std::optional<Span> id;
    bool method = false;
    // "result" or "error": what a response carries.
    bool answer = false;
};

TopMembers topMembers(const QByteArray &text)
{
    TopMembers found;
    Scanner scanner(text);
    scanner.skipSpace();
    if (!scanner.take('{'))
        return found;
    scanner.skipSpace();
    if (scanner.take('}')) {
        found.complete = true;
        return found;
    }
    while (true) {
        scanner.skipSpace();
        const qsizetype keyStart = scanner.at();
        if (!scanner.skipString())
            return found;
        const QString key = keyText(text.mid(keyStart, scanner.at() - keyStart));
        scanner.skipSpace();
        if (!scanner.take(':'))
            return found;
        // A name tells what the message is even when its value is cut off.
        if (key == QLatin1String("method"))
            found.method = true;
        else if (key == QLatin1String("result") || key == QLatin1String("error"))
            found.answer = true;
        scanner.skipSpace();
        const qsizetype valueStart = scanner.at();
        if (!scanner.skipValue())
            return found;
        // A value that runs to the end of a cut text may be cut too.
        const qsizetype valueEnd = scanner.at();
        scanner.skipSpace();
        if (scanner.at() >= text.size())
            return found;
        if (key == QLatin1String("id"))
            found.id = Span{valueStart, valueEnd};
        if (scanner.take(','))
            continue;
        found.complete = scanner.take('}');
        return found;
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

// The parser also takes escapes JSON has not ("\q"): a string written so is no JSON.
bool hasOnlyJsonEscapes(QByteArrayView text)
{
    const auto isHex = [](char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); };
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != '\\')
            continue;
        if (++i >= text.size())
            return false;
        const char escaped = text.at(i);
        if (escaped == 'u') {
            if (i + 4 >= text.size() || !std::all_of(text.begin() + i + 1, text.begin() + i + 5, isHex))
                return false;
            i += 4;
        } else if (!QByteArrayView("\"\\/bfnrt").contains(escaped)) {
            return false;
        }
    }
    return true;
}

// Any other value, written again compactly.
QByteArray compactValue(const QJsonValue &value)
{
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

bool isNumberStart(char c)
{
    return c == '-' || c == '.' || isDigit(c);
}

// What an id written as `written` is: JSON-RPC allows a string, a number or null (no answer).
// Any other JSON value is an invalid id, answered -32600 with a null id; text that is no JSON
// value makes the message a parse error.
struct IdRead
{
    enum class Kind { null, valid, invalid, notJson };
    Kind kind = Kind::null;
    // Of a valid id: the text a reply carries.
    QByteArray text;
};

IdRead readId(QByteArrayView written)
{
    using Kind = IdRead::Kind;
    if (written == "null")
        return {};
    if (written.isEmpty())
        return {Kind::notJson, {}};
    if (isNumberStart(written.front()))
        return isJsonNumber(written) ? IdRead{Kind::valid, written.toByteArray()} : IdRead{Kind::notJson, {}};
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson("[" + written.toByteArray() + "]", &error);
    if (error.error != QJsonParseError::NoError || !document.isArray() || document.array().size() != 1
        || !hasOnlyJsonEscapes(written))
        return {Kind::notJson, {}};
    const QJsonValue value = document.array().at(0);
    if (!value.isString())
        return {Kind::invalid, {}};
    if (isPlainString(written))
        return {Kind::valid, written.toByteArray()};
    return {Kind::valid, compactValue(value)};
}

// A parse error's answer has a null id: nothing of the text can be trusted.
JsonRpcMessage parseError(const QByteArray &text, bool invalidUtf8)
{
    JsonRpcMessage read;
    const TopMembers members = topMembers(text);
    if (members.answer && !members.method) {
        read.kind = JsonRpcMessage::Kind::response;
        return read;
    }
    read.kind = JsonRpcMessage::Kind::parseError;
    read.invalidUtf8 = invalidUtf8;
    return read;
}

JsonRpcMessage invalidRequest(const QByteArray &id = "null")
{
    JsonRpcMessage read;
    read.kind = JsonRpcMessage::Kind::invalidRequest;
    read.errorId = id;
    return read;
}

// The elements of an array, each as written; nothing when the text is no array.
std::optional<QList<QByteArray>> arrayElements(const QByteArray &text)
{
    Scanner scanner(text);
    scanner.skipSpace();
    if (!scanner.take('['))
        return std::nullopt;
    QList<QByteArray> elements;
    scanner.skipSpace();
    if (!scanner.take(']')) {
        while (true) {
            scanner.skipSpace();
            const qsizetype start = scanner.at();
            if (!scanner.skipValue())
                return std::nullopt;
            elements.append(text.mid(start, scanner.at() - start));
            scanner.skipSpace();
            if (scanner.take(','))
                continue;
            if (!scanner.take(']'))
                return std::nullopt;
            break;
        }
    }
    scanner.skipSpace();
    if (scanner.at() != text.size())
        return std::nullopt;
    return elements;
}

// A value that is neither an object nor an array: JSON or not.
bool isJsonScalar(const QByteArray &text)
{
    if (!text.isEmpty() && isNumberStart(text.front()))
        return isJsonNumber(text);
    QJsonParseError error{};
    QJsonDocument::fromJson('[' + text + ']', &error);
    return error.error == QJsonParseError::NoError;
}

JsonRpcMessage readBatch(const QByteArray &text)
{
    const std::optional<QList<QByteArray>> elements = arrayElements(text);
    if (!elements)
        return parseError(text, false);
    // The array is JSON only when every element is.
    for (const QByteArray &element : *elements) {
        const bool json = element.startsWith('[') ? readBatch(element).kind != JsonRpcMessage::Kind::parseError
                                                  : readJsonRpcMessage(element).kind != JsonRpcMessage::Kind::parseError;
        if (!json)
            return parseError(text, false);
    }
    JsonRpcMessage read;
    read.kind = JsonRpcMessage::Kind::batch;
    read.elements = *elements;
    return read;
}

} // namespace

JsonRpcMessage readJsonRpcMessage(const QByteArray &text)
{
    const QByteArray trimmed = text.trimmed();
    // JSON is UTF-8; a reply must not carry what is not, so the whole text is refused.
    if (!QByteArrayView(trimmed).isValidUtf8())
        return parseError(trimmed, true);
    if (trimmed.startsWith('['))
        return readBatch(trimmed);
    if (!trimmed.startsWith('{'))
        return isJsonScalar(trimmed) ? invalidRequest() : parseError(trimmed, false);

    const TopMembers members = topMembers(trimmed);
    // The parser would round a long number, and refuses one beyond a double's range: it reads a
    // stand-in, and the id's own text is what a reply carries. It also takes forms that are no
    // JSON (".5", "1."): those are refused here.
    QByteArray parsed = trimmed;
    if (members.complete && members.id) {
        const Span span = *members.id;
        const QByteArrayView written = QByteArrayView(trimmed).sliced(span.start, span.end - span.start);
        if (isNumberStart(written.front())) {
            if (!isJsonNumber(written))
                return parseError(trimmed, false);
            parsed.replace(span.start, span.end - span.start, "0");
        }
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(parsed, &error);
    if (error.error != QJsonParseError::NoError)
        return parseError(trimmed, false);

    const QJsonObject message = document.object();
    const QJsonValue method = message.value(QStringLiteral("method"));
    if (!message.contains(QStringLiteral("method"))
        && (message.contains(QStringLiteral("result")) || message.contains(QStringLiteral("error")))) {
        JsonRpcMessage read;
        read.kind = JsonRpcMessage::Kind::response;
        return read;
    }
    std::optional<QByteArray> id;
    if (members.id) {
        const QByteArrayView written = QByteArrayView(trimmed).sliced(members.id->start, members.id->end - members.id->start);
        const IdRead read = readId(written);
        if (read.kind == IdRead::Kind::notJson)
            return parseError(trimmed, false);
        if (read.kind == IdRead::Kind::invalid)
            return invalidRequest();
        if (read.kind == IdRead::Kind::valid)
            id = read.text;
    }
    if (!id) {
        JsonRpcMessage read;
        read.kind = JsonRpcMessage::Kind::notification;
        return read;
    }
    if (!method.isString())
        return invalidRequest(*id);

    JsonRpcMessage read;
    read.kind = JsonRpcMessage::Kind::request;
    read.errorId = *id;
    const QJsonValue params = message.value(QStringLiteral("params"));
    read.request = JsonRpcRequest{message, *id, method.toString(), params.isObject() ? params.toObject() : QJsonObject{}};
    return read;
}

JsonRpcMessage readCutJsonRpcMessage(const QByteArray &prefix)
{
    const QByteArray trimmed = prefix.trimmed();
    if (trimmed.startsWith('['))
        return invalidRequest();
    const TopMembers members = topMembers(trimmed);
    if (members.answer && !members.method) {
        JsonRpcMessage read;
        read.kind = JsonRpcMessage::Kind::response;
        return read;
    }
    // The id among the members read so far, when it is one a reply may carry.
    QByteArray id = "null";
    if (members.id) {
        const IdRead read = readId(QByteArrayView(trimmed).sliced(members.id->start, members.id->end - members.id->start));
        if (read.kind == IdRead::Kind::valid)
            id = read.text;
    }
    return invalidRequest(id);
}
