/*
 * Checks the summary of a text, which tools are offered for it, what they return, and how
 * timestamps become dates. TextTools::tools() looks at the text and returns just the tools that
 * apply, each with a title and a make() that produces the result. The helpers here find tools by
 * title, so a changed title fails these tests even when the tool still works.
 */
#include "tools/clipboard/TextTools.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

QStringList titles(const QString &text)
{
    QStringList out;
    for (const TextTools::Tool &tool : TextTools::tools(text))
        out.append(tool.title);
    return out;
}

// No value means that the tool was not offered, which keeps it apart from a tool that returned an
// empty text.
std::optional<QString> result(const QString &text, const QString &title)
{
    for (const TextTools::Tool &tool : TextTools::tools(text)) {
        if (tool.title == title)
            return tool.make();
    }
    return std::nullopt;
}

TEST(TextTools, Counts)
{
    struct Case
    {
        QString text;
        QString summary;
    };
    // Characters are counted as a reader sees them: "café" with a combining accent is 4, the space
    // 1 and the hand with its skin tone 1, which makes 6. A line break of "\r\n" is one character,
    // and blank lines count as characters but not as lines.
    const QList<Case> cases{
        {"hello world", "2 words · 11 characters"},
        {"a", "1 word · 1 character"},
        {"one\n\nthree", "2 words · 10 characters · 2 lines"},
        {"cafe\u0301 👋🏽", "2 words · 6 characters"},
        {"a\r\nb", "2 words · 3 characters · 2 lines"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TextTools::counts(c.text), c.summary) << c.text.toStdString();
}

TEST(TextTools, OffersOnlyToolsThatChangeTheText)
{
    struct Case
    {
        QString text;
        QStringList has;
        QStringList hasNot;
    };
    // A tool that would give the text back unchanged is left out, so "123 456" gets no case tools.
    // Decoders are offered only if the whole text decodes: "100%" has no hex digits after its
    // percent sign, and Base64 comes in groups of four.
    const QList<Case> cases{
        {"hello world", {"UPPERCASE", "Title Case", "Encode for URL", "Encode Base64"},
         {"lowercase", "One Line", "Tidy Spaces and Blank Lines", "Format JSON", "Decode Base64"}},
        {"123 456", {}, {"UPPERCASE", "lowercase", "Title Case"}},
        {"a\nb", {"One Line"}, {"Encode for URL"}},
        {"{\"a\": 1, \"b\": [2]}", {"Format JSON", "Minify JSON"}, {}},
        {"{\n  \"a\": 1\n}", {}, {"Format JSON", "Minify JSON"}}, // already formatted: neither
        {"go%20home", {"Decode URL"}, {}},
        {"100%", {}, {"Decode URL"}},
        {"SGVsbG8sIHdvcmxkIQ==", {"Decode Base64"}, {}},
        {"SGVsbG8", {}, {"Decode Base64"}},           // seven characters
        {"/w==/w==", {}, {"Decode Base64"}},          // not UTF-8
        {"aGkNCnRoZXJl", {}, {"Decode Base64"}},      // "hi\r\nthere": a carriage return
    };
    for (const Case &c : cases) {
        const QStringList offered = titles(c.text);
        for (const QString &t : c.has)
            EXPECT_TRUE(offered.contains(t)) << c.text.toStdString() << " lacks " << t.toStdString();
        for (const QString &t : c.hasNot)
            EXPECT_FALSE(offered.contains(t)) << c.text.toStdString() << " has " << t.toStdString();
    }
}

TEST(TextTools, Results)
{
    struct Case
    {
        QString text;
        QString tool;
        QString expected;
    };
    // Formatting JSON sorts the keys, so "b" before "a" comes out the other way round, and an
    // escaped slash loses its backslash. Tidying joins runs of spaces but keeps a tab, and reduces
    // several blank lines to one.
    const QList<Case> cases{
        {"abc", "UPPERCASE", "ABC"},
        {"hello wORLD", "Title Case", "Hello World"},
        {"go%20home", "Decode URL", "go home"},
        {"a b&c=d?é", "Encode for URL", "a%20b%26c%3Dd%3F%C3%A9"},
        {"SGVsbG8sIHdvcmxkIQ==", "Decode Base64", "Hello, world!"},
        {"hé", "Encode Base64", "aMOp"},
        {"[\"a\\/b\", 1]", "Minify JSON", "[\"a/b\",1]"},
        {"{\"b\": 1, \"a\": 2}", "Format JSON", "{\n  \"a\": 2,\n  \"b\": 1\n}"},
        {"\n\n one  two\tthree \n\n\n\npara  \n\n", "Tidy Spaces and Blank Lines", "one two\tthree\n\npara"},
        {"Items:\n  - milk\n\t- eggs\n", "One Line", "Items: - milk - eggs"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(result(c.text, c.tool), std::optional<QString>(c.expected)) << c.text.toStdString();
}

TEST(TextTools, Timestamps)
{
    const auto seconds = TextTools::timestampDate(QStringLiteral("1700000000"));
    ASSERT_TRUE(seconds.has_value());
    // Thirteen digits are read as milliseconds and ten as seconds, so both texts give the same
    // date.
    EXPECT_EQ(TextTools::timestampDate(QStringLiteral("1700000000000")), seconds);
    EXPECT_TRUE(seconds->contains(QStringLiteral("2023")));
    EXPECT_TRUE(titles(QStringLiteral(" 1700000000 ")).contains(QStringLiteral("Timestamp to Date: ") + *seconds));
    // The ends of the accepted range are themselves rejected: 0978307200 fails here and one second
    // more passes below, its leading zero making up the ten digits. 170000000000 has twelve
    // digits, which fits neither form.
    for (const char *rejected : {"0978307200", "4102444800", "170000000000", "17000000x0", "abcdefghij"})
        EXPECT_FALSE(TextTools::timestampDate(QString::fromLatin1(rejected)).has_value()) << rejected;
    EXPECT_TRUE(TextTools::timestampDate(QStringLiteral("0978307201")).has_value());
}

// The date follows the person's locale: its order, month names and clock (the tests run in
// Berlin, where 1700000000 is the 14th of November 2023 at 23:13:20).
TEST(TextTools, TimestampsReadInThePersonsLocale)
{
    struct Case
    {
        const char *locale;
        QString expected;
    };
    // A default-constructed QLocale takes the current default, so this holds what has to be put
    // back.
    const QLocale before;
    const QList<Case> cases{
        {"en_US", "Nov 14, 2023, 11:13:20 PM"},
        {"en_GB", "14 Nov 2023, 23:13:20"},
        {"de_DE", "14. Nov. 2023, 23:13:20"},
        {"fr_FR", "14 nov. 2023, 23:13:20"},
        {"ja_JP", "2023年11月14日, 23時13分20秒"},
    };
    for (const Case &c : cases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(TextTools::timestampDate(QStringLiteral("1700000000")), std::optional<QString>(c.expected)) << c.locale;
    }
    // Reached even when a case fails, since EXPECT_EQ does not leave the test.
    QLocale::setDefault(before);
}

} // namespace
