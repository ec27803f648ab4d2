/*
 * Compares the date and UUID conversions of the store with reference versions built from Qt
 * formatting and regular expressions. Both tests gather texts from fixed edge cases, freshly
 * written values and random mutations, then require the parser to accept and refuse just what the
 * reference does. Plain ASCII texts also go through the byte parsers, which differ in one point: a
 * final line feed is refused. The random generators have fixed seeds, but QUuid::createUuid gives
 * new ids on each run.
 */
#include "store/Json.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The pattern-and-format forms these replace, kept as the reference they must match.
QString referenceDateText(const QDateTime &date)
{
    // The format has no milliseconds, so they are cut off. An invalid date formats to an empty
    // text and comes out as "Z" alone, a result the writer has to match.
    return date.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + QLatin1Char('Z');
}

// The pattern checks the shape and QDate and QTime check the values. "2025-04-31T00:00:00Z"
// matches the pattern but is refused as a day, and year 0000 is refused because QDate has no year
// 0.
std::optional<QDateTime> referenceParseDate(const QString &text)
{
    // In this pattern syntax "$" also matches before one final line feed. So "...09:15:00Z\n" is
    // accepted and the same text with two line feeds is not.
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})Z$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate day(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(day, time, Qt::UTC);
}

std::optional<QUuid> referenceParseUuid(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(
        "^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    // Checked first because QUuid::fromString also takes braces, and answers failure with a null
    // id that looks the same as the valid all-zero one.
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    return QUuid::fromString(text);
}

// Guards the byte parsers: toLatin1 would turn other characters into question marks or into single
// bytes that are not UTF-8.
bool isPlainAscii(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

QDateTime randomDate(QRandomGenerator &random)
{
    // The upper bounds are exclusive, so days run from 1 to 28 and exist in every month.
    const QDate day(random.bounded(1, 10000), random.bounded(1, 13), random.bounded(1, 29));
    const QTime time = QTime::fromMSecsSinceStartOfDay(random.bounded(86400000));
    // About half the dates are in local time, so the writer has to convert them to UTC.
    return QDateTime(day, time, random.bounded(2) ? Qt::UTC : Qt::LocalTime);
}

// Every text of `seed` with one character replaced, dropped or added, from characters that
// matter to the forms.
QStringList mutations(const QString &seed, QRandomGenerator &random, int count)
{
    // The last two characters are digits in Unicode but not in ASCII. A parser that asked
    // QChar::isDigit would wrongly accept them.
    static const QString alphabet = QStringLiteral("0123456789-:TZzt .+aAfFgG{}\n\r\u0663\uFF11");
    QStringList out;
    for (int i = 0; i < count; ++i) {
        QString text = seed;
        // May equal the length, so that a character can be inserted at the very end. Replacing or
        // removing there changes nothing, so the seed itself can be among the results.
        const int at = random.bounded(int(text.size()) + 1);
        const QChar c = alphabet.at(random.bounded(int(alphabet.size())));
        switch (random.bounded(3)) {
        case 0:
            if (at < text.size())
                text[at] = c;
            break;
        case 1:
            text.remove(at, 1);
            break;
        default:
            text.insert(at, c);
        }
        out.append(text);
    }
    return out;
}

} // namespace

TEST(JsonDates, WrittenAndReadAsThePatternAndFormatDid)
{
    QRandomGenerator random(20251226);
    QStringList texts{
        "2025-03-04T09:15:00Z", "2025-03-04T09:15:00Z\n", "2025-03-04T09:15:00Z\n\n", "2025-03-04T09:15:00Z ",
        "2024-02-29T00:00:00Z", "2023-02-29T00:00:00Z", "1900-02-29T12:00:00Z", "2000-02-29T12:00:00Z",
        "0000-01-01T00:00:00Z", "0001-01-01T00:00:00Z", "9999-12-31T23:59:59Z", "2025-13-01T00:00:00Z",
        "2025-00-10T00:00:00Z", "2025-01-00T00:00:00Z", "2025-04-31T00:00:00Z", "2025-01-01T24:00:00Z",
        "2025-01-01T23:60:00Z", "2025-01-01T23:59:60Z", "2025-03-04T09:15:00.5Z", "2025-03-04T09:15:00+01:00",
        "2025-03-04", "1741079700", "", "Z", "+2025-03-04T09:15:00Z", "2025-03-04t09:15:00z",
        "\u0662025-03-04T09:15:00Z", "2025-03-04T09:15:00Z\r", "\n2025-03-04T09:15:00Z",
    };
    // The 1969 date lies 500 ms before the epoch. Dividing its milliseconds by 1000 towards zero
    // would give 1970-01-01T00:00:00, while the right text is 1969-12-31T23:59:59.
    QList<QDateTime> dates{QDateTime(), QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC),
                           QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC),
                           QDateTime(QDate(1969, 12, 31), QTime(23, 59, 59, 500), Qt::UTC),
                           QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::LocalTime)};
    for (int i = 0; i < 3000; ++i)
        dates.append(randomDate(random));
    for (qsizetype i = 0; i < dates.size(); ++i) {
        const QString text = referenceDateText(dates.at(i));
        EXPECT_EQ(isoDateText(dates.at(i)), text) << dates.at(i).toString(Qt::ISODateWithMs).toStdString();
        texts.append(text);
        // With 3005 dates, this picks 301 of them and adds 1505 changed texts.
        if (i % 10 == 0)
            texts.append(mutations(text, random, 5));
    }
    for (const QString &text : texts) {
        const auto expected = referenceParseDate(text);
        const auto parsed = parseIsoDate(text);
        ASSERT_EQ(parsed.has_value(), expected.has_value()) << text.toStdString();
        if (expected) {
            EXPECT_EQ(*parsed, *expected) << text.toStdString();
            // QDateTime compares moments, so a result in local time could pass the line above. The
            // UTC form is therefore checked separately.
            EXPECT_EQ(parsed->timeSpec(), Qt::UTC);
        }
        // From the bytes of a JSON string: the same, but a line feed there is never plain.
        if (isPlainAscii(text))
            EXPECT_EQ(parseIsoDateBytes(text.toLatin1()), text.endsWith('\n') ? std::nullopt : expected)
                << text.toStdString();
    }
}

TEST(JsonUuids, WrittenAndReadAsThePatternAndQtDid)
{
    QRandomGenerator random(4122);
    // Near misses around the one accepted shape: braces, a missing hyphen, a digit too many, a
    // letter outside the hexadecimal range, a leading space. Lower case is accepted.
    QStringList texts{
        "", "00000000-0000-0000-0000-000000000000", "FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF",
        "{8A1B2C3D-1111-2222-3333-444455556666}", "8a1b2c3d-1111-2222-3333-444455556666",
        "8A1B2C3D-1111-2222-3333-444455556666\n", "8A1B2C3D-1111-2222-3333-44445555666G",
        "8A1B2C3D11112222-3333-444455556666", "8A1B2C3D-1111-2222-3333-4444555566667",
        " 8A1B2C3D-1111-2222-3333-444455556666",
    };
    for (int i = 0; i < 2000; ++i) {
        const QUuid id = QUuid::createUuid();
        // Qt writes ids in lower case, so its text is raised to upper case before comparing.
        EXPECT_EQ(uuidText(id), id.toString(QUuid::WithoutBraces).toUpper());
        texts.append(uuidText(id));
        if (i % 4 == 0)
            texts.append(id.toString(QUuid::WithoutBraces));
        if (i % 10 == 0)
            texts.append(mutations(uuidText(id), random, 5));
    }
    // The null id is written out as zeros and not as an empty text.
    EXPECT_EQ(uuidText(QUuid()), QStringLiteral("00000000-0000-0000-0000-000000000000"));
    for (const QString &text : texts) {
        const auto expected = referenceParseUuid(text);
        const auto parsed = parseUuid(text);
        ASSERT_EQ(parsed.has_value(), expected.has_value()) << text.toStdString();
        if (expected)
            EXPECT_EQ(*parsed, *expected) << text.toStdString();
        // A final line feed separates the two parsers: parseUuid takes the text that ends in one,
        // as the pattern does, and parseUuidBytes refuses it.
        if (isPlainAscii(text))
            EXPECT_EQ(parseUuidBytes(text.toLatin1()), text.endsWith('\n') ? std::nullopt : expected)
                << text.toStdString();
    }
}
