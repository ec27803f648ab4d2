#include "tools/textgrab/TextLines.h"

#include <gtest/gtest.h>

namespace {

RecognizedPiece piece(qreal x, qreal y, qreal width, qreal height, const char *text)
{
    return {QRectF(x, y, width, height), QString::fromUtf8(text)};
}

} // namespace

TEST(TextLinesTest, PiecesBecomeLinesTopToBottomAndLeftToRight)
{
    struct Case
    {
        const char *name;
        QList<RecognizedPiece> pieces;
        QStringList barcodes;
        const char *expected;
    };
    const Case cases[] = {
        {"heights differ a little: one line", {piece(0, 10, 40, 20, "Hello"), piece(50, 13, 40, 16, "world")}, {}, "Hello world"},
        {"middles apart by half the taller: two lines", {piece(0, 10, 40, 20, "Top"), piece(0, 30, 40, 20, "Bottom")}, {}, "Top\nBottom"},
        {"reported right to left", {piece(100, 10, 30, 20, "three"), piece(50, 11, 30, 20, "two"), piece(0, 9, 30, 20, "one")}, {}, "one two three"},
        {"reported bottom first", {piece(0, 100, 30, 20, "last"), piece(0, 0, 30, 20, "first")}, {}, "first\nlast"},
        // Each piece is compared with the line's first piece, never the last one.
        {"a drifting line breaks", {piece(0, 0, 20, 20, "a"), piece(30, 8, 20, 20, "b"), piece(60, 16, 20, 20, "c")}, {}, "a b\nc"},
        {"a link not printed comes last", {piece(0, 0, 40, 20, "Scan")}, {"https://example.org/pay"}, "Scan\nhttps://example.org/pay"},
        {"a payload already printed adds nothing", {piece(0, 0, 60, 20, "Invoice")}, {"Invoice"}, "Invoice"},
        {"only a barcode", {}, {"WIFI:S:Ombrel;;"}, "WIFI:S:Ombrel;;"},
        {"empty payloads and blank pieces drop out", {piece(0, 0, 20, 20, "  ")}, {"", "x"}, "x"},
        {"nothing", {}, {}, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TextLines::compose(c.pieces, c.barcodes), QString::fromUtf8(c.expected)) << c.name;
}

TEST(TextLinesTest, LanguagesFollowThePreferredOnesWithEnglishLast)
{
    struct Case
    {
        QStringList preferred;
        QStringList supported;
        QStringList expected;
    };
    const Case cases[] = {
        {{"tr-TR", "de-DE"}, {"en", "tr-TR", "de-DE"}, {"tr-TR", "de-DE", "en-US"}},
        {{"pt-BR"}, {"pt-PT", "en"}, {"pt-PT", "en-US"}},
        {{"en-GB"}, {"en-US", "en-GB"}, {"en-GB"}},
        {{"de_DE", "de-AT"}, {"en", "de"}, {"de", "en-US"}},
        {{"xx"}, {"en"}, {"en-US"}},
        {{}, {}, {"en-US"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TextLines::recognitionLanguages(c.preferred, c.supported), c.expected) << c.preferred.join(',').toStdString();
}

TEST(TextLinesTest, WordsAreCountedAcrossSpacesAndLines)
{
    EXPECT_EQ(TextLines::wordCount(QStringLiteral("one")), 1);
    EXPECT_EQ(TextLines::wordCount(QStringLiteral("one two")), 2);
    EXPECT_EQ(TextLines::wordCount(QStringLiteral("one\ntwo")), 2);
    EXPECT_EQ(TextLines::wordCount(QStringLiteral("  one   two\n\n\tthree  ")), 3);
    EXPECT_EQ(TextLines::wordCount(QString()), 0);
}
