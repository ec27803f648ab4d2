/*
 * Offers conversions for a copied text and counts its words, characters and lines. Each conversion
 * is a function from text to text; those that can fail return nothing instead of a partial result.
 * tools() builds a list of named closures over them, runs each candidate, and keeps those that
 * succeed and change the text. The URL and Base64 decoders share a pattern: collect the bytes,
 * decode them as UTF-8, and refuse the whole text on an error. Nothing but constants is kept
 * between calls.
 */
#include "tools/clipboard/TextTools.h"

#include "tools/clipboard/ClipboardHistory.h"
#include "store/LocaleDates.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QStringConverter>
#include <QStringDecoder>
#include <QTextBoundaryFinder>

#include <cctype>
#include <clocale>
#include <cstdlib>

namespace {

bool isNewline(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x0A || u == 0x0B || u == 0x0C || u == 0x0D || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// Splits at newline characters; a CR LF pair counts as one newline.
QStringList lines(const QString &text)
{
    QStringList out;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (isNewline(c)) {
            out.append(current);
            current.clear();
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            current.append(c);
        }
    }
    // Added even when empty, so there is at least one line, and a text ending in a newline yields
    // a last empty one.
    out.append(current);
    return out;
}

// Pretty JSON: QJsonObject keeps its keys sorted and Qt never escapes a slash.
QString prettyJson(const QJsonDocument &doc)
{
    QString out = QString::fromUtf8(doc.toJson(QJsonDocument::Indented));
    // Qt indents by four spaces; two reads better in a narrow note.
    QStringList rows = out.split(QLatin1Char('\n'));
    for (QString &row : rows) {
        qsizetype n = 0;
        while (n < row.size() && row[n] == u' ')
            ++n;
        // Eight spaces become four. Only leading spaces are touched, and no row begins inside a
        // string, because JSON writes a string's newlines as escapes.
        row = QString(n / 2, u' ') + row.mid(n);
    }
    return rows.join(QLatin1Char('\n')).trimmed();
}

} // namespace

namespace TextTools {

std::optional<QString> json(const QString &text, bool pretty)
{
    const QString trimmed = trimmedText(text);
    if (trimmed.isEmpty() || (trimmed[0] != u'{' && trimmed[0] != u'['))
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(trimmed.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || doc.isNull())
        return std::nullopt;
    if (pretty)
        return prettyJson(doc);
    return QString::fromUtf8(doc.toJson(QJsonDocument::Compact));
}

QString tidy(const QString &text)
{
    QStringList kept;
    for (const QString &line : lines(text)) {
        QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString joined = words.join(QLatin1Char(' '));
        // A blank line is kept only after a non-blank one: blank lines at the start vanish and
        // runs shrink to one. One left at the end is removed by the trim below.
        if (!joined.isEmpty() || (!kept.isEmpty() && !kept.last().isEmpty()))
            kept.append(joined);
    }
    return trimmedText(kept.join(QLatin1Char('\n')));
}

QString oneLine(const QString &text)
{
    QStringList pieces;
    for (const QString &line : lines(text)) {
        const QString piece = trimmedSpaces(line);
        // Blank lines are dropped so that the join leaves no double space; spaces inside a line
        // are not collapsed.
        if (!piece.isEmpty())
            pieces.append(piece);
    }
    return pieces.join(QLatin1Char(' '));
}

QString titleCase(const QString &text)
{
    QString out;
    out.reserve(text.size());
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    qsizetype start = 0;
    while (start < text.size()) {
        words.setPosition(start);
        // Boundaries also enclose the gaps and punctuation between words, so those pieces pass
        // through this loop too and nothing is lost.
        qsizetype end = words.toNextBoundary();
        if (end < 0)
            end = text.size();
        const QString word = text.mid(start, end - start);
        if (!word.isEmpty() && word[0].isLetter()) {
            const qsizetype first = word[0].isHighSurrogate() && word.size() > 1 ? 2 : 1;
            out += word.left(first).toUpper() + word.mid(first).toLower();
        } else {
            out += word.toLower();
        }
        start = end;
    }
    return out;
}

std::optional<QString> decodeURL(const QString &text)
{
    QByteArray bytes;
    const QByteArray utf8 = text.toUtf8();
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        if (utf8[i] != '%') {
            bytes.append(utf8[i]);
            continue;
        }
        // An escape needs two more bytes, so "%4" at the end fails the whole text.
        if (i + 2 >= utf8.size())
            return std::nullopt;
        bool ok = false;
        const int value = utf8.mid(i + 1, 2).toInt(&ok, 16);
        // toInt also takes a sign, so "%+5" would pass as 5 without the two digit checks.
        if (!ok || !std::isxdigit(static_cast<unsigned char>(utf8[i + 1]))
            || !std::isxdigit(static_cast<unsigned char>(utf8[i + 2])))
            return std::nullopt;
        bytes.append(char(value));
        i += 2;
    }
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // Decoded in one go, since a character can span escapes: %C3%A9 is one "é". The conversion to
    // QString runs the decoder, so hasError is only meaningful after it.
    QString decoded = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

QString encodeForURL(const QString &text)
{
    // Left unescaped besides letters and digits; "&", "=", "?" and "#" are escaped, so "a b&c"
    // becomes "a%20b%26c".
    static const QByteArray allowed = "-._~!$'()*,;:@/";
    return QString::fromLatin1(text.toUtf8().toPercentEncoding(allowed));
}

std::optional<QString> decodeBase64(const QString &text)
{
    const QString trimmed = trimmedText(text);
    if (trimmed.size() < 8 || trimmed.size() % 4 != 0)
        return std::nullopt;
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9+/]+=*$"));
    if (!pattern.match(trimmed).hasMatch())
        return std::nullopt;
    const auto result = QByteArray::fromBase64Encoding(trimmed.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return std::nullopt;
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString decoded = decoder.decode(*result);
    // Ordinary words can look like Base64: "document" has eight fitting letters, but its second
    // byte, 0x87, is not valid UTF-8 there, so it is refused.
    if (decoder.hasError() || hasControlCharacters(decoded))
        return std::nullopt;
    return decoded;
}

QString encodeBase64(const QString &text)
{
    return QString::fromLatin1(text.toUtf8().toBase64());
}

std::optional<QString> timestampDate(const QString &text)
{
    const QString trimmed = trimmedText(text);
    if (trimmed.size() != 10 && trimmed.size() != 13)
        return std::nullopt;
    const QByteArray latin = trimmed.toLatin1();
    if (QString::fromLatin1(latin) != trimmed)
        return std::nullopt;
    // strtod of the C locale, as the whole text.
    locale_t c = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    if (!c)
        return std::nullopt;
    char *end = nullptr;
    // A process locale with a decimal comma would change what plain strtod accepts, hence the
    // explicit locale; it is freed before any later return.
    const double value = strtod_l(latin.constData(), &end, c);
    freelocale(c);
    if (end != latin.constData() + latin.size())
        return std::nullopt;
    // Thirteen characters are read as milliseconds: 1700000000000 and 1700000000 give the same
    // date.
    const double seconds = trimmed.size() == 13 ? value / 1000.0 : value;
    // Both bounds are excluded, and the negated form also refuses NaN, which strtod can return.
    if (!(seconds > 978307200.0 && seconds < 4102444800.0))
        return std::nullopt;
    return dateAndTimeWithSecondsText(QDateTime::fromMSecsSinceEpoch(qint64(seconds * 1000.0)), QLocale());
}

bool hasControlCharacters(const QString &text)
{
    // Walks code points, not UTF-16 units, so format characters beyond the first plane are seen. A
    // carriage return counts as a control character.
    for (const char32_t u : text.toUcs4()) {
        if (u == U'\t' || u == U'\n')
            continue;
        const auto category = QChar::category(u);
        if (category == QChar::Other_Control || category == QChar::Other_Format)
            return true;
    }
    return false;
}

QList<Tool> tools(const QString &text)
{
    QList<Tool> all;
    // Adds a candidate only; the last loop can still leave it out. The closures hold their own
    // copy of the text because they outlive this call.
    auto always = [&](const QString &title, std::function<std::optional<QString>()> make) {
        all.append(Tool{title, std::move(make)});
    };
    always(QStringLiteral("UPPERCASE"), [text] { return std::optional<QString>(text.toUpper()); });
    always(QStringLiteral("lowercase"), [text] { return std::optional<QString>(text.toLower()); });
    always(QStringLiteral("Title Case"), [text] { return std::optional<QString>(titleCase(text)); });
    always(QStringLiteral("Tidy Spaces and Blank Lines"), [text] { return std::optional<QString>(tidy(text)); });
    always(QStringLiteral("One Line"), [text] { return std::optional<QString>(oneLine(text)); });
    const auto pretty = json(text, true);
    if (pretty && *pretty != text) {
        always(QStringLiteral("Format JSON"), [text] { return json(text, true); });
        always(QStringLiteral("Minify JSON"), [text] { return json(text, false); });
    }
    if (text.contains(QLatin1Char('%')))
        always(QStringLiteral("Decode URL"), [text] { return decodeURL(text); });
    if (!text.contains(QLatin1Char('\n')))
        always(QStringLiteral("Encode for URL"), [text] { return std::optional<QString>(encodeForURL(text)); });
    always(QStringLiteral("Decode Base64"), [text] { return decodeBase64(text); });
    always(QStringLiteral("Encode Base64"), [text] { return std::optional<QString>(encodeBase64(text)); });
    if (const auto date = timestampDate(text))
        always(QStringLiteral("Timestamp to Date: ") + *date, [text] { return timestampDate(text); });

    QList<Tool> offered;
    for (const Tool &tool : all) {
        // Text already in lower case is not offered "lowercase", and "100% sure" gets no URL
        // decoding, as its escape is broken.
        const auto result = tool.make();
        if (result && !sameText(*result, text))
            offered.append(tool);
    }
    return offered;
}

QString counts(const QString &text)
{
    int words = 0;
    bool inWord = false;
    for (const QChar c : text) {
        const bool space = c.isSpace() || isNewline(c);
        if (!space && !inWord)
            ++words;
        inWord = !space;
    }
    const int characters = characterCount(text);
    int lineCount = 0;
    // Blank lines are not counted: "a b", an empty line and "c" make 3 words and 2 lines.
    for (const QString &line : lines(text))
        lineCount += line.isEmpty() ? 0 : 1;
    QStringList parts;
    parts << QString::number(words) + (words == 1 ? QStringLiteral(" word") : QStringLiteral(" words"));
    parts << QString::number(characters) + (characters == 1 ? QStringLiteral(" character") : QStringLiteral(" characters"));
    if (lineCount > 1)
        parts << QString::number(lineCount) + QStringLiteral(" lines");
    return parts.join(QStringLiteral(" · "));
}

} // namespace TextTools
