/*
 * Checks two ways of keeping raw control characters out of text for a terminal: one shows them as
 * visible escapes, the other escapes them within JSON so that parsing gives back the same text.
 */
#include "platform/TerminalText.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

TEST(TerminalTextTest, ControlCharactersBecomeVisibleEscapes)
{
    const struct
    {
        QString text;
        QString shown;
    } cases[] = {
        {QStringLiteral("Call the bank"), QStringLiteral("Call the bank")},
        {QStringLiteral("tab\tand\nline"), QStringLiteral("tab\tand\nline")},
        {QStringLiteral("\x1b[2Jgone"), QStringLiteral("\\x1B[2Jgone")},
        {QStringLiteral("\x1b]52;c;aGk=\x07"), QStringLiteral("\\x1B]52;c;aGk=\\x07")},
        {QStringLiteral("cr\rback"), QStringLiteral("cr\\x0Dback")},
        {QStringLiteral("del\x7f"), QStringLiteral("del\\x7F")},
        {QStringLiteral("csi\u009b2J and\u0085"), QStringLiteral("csi\\u009B2J and\\u0085")},
        {QString(QChar(0)) + QStringLiteral("nul"), QStringLiteral("\\x00nul")},
        // Printable text past the C1 range stays as it is.
        {QStringLiteral("Büro — \u00a0ok"), QStringLiteral("Büro — \u00a0ok")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(visibleControls(c.text), c.shown) << c.text.toStdString();
}

TEST(TerminalTextTest, JsonKeepsTheExactTextWithNoRawControls)
{
    const QString title = QStringLiteral("\x1b[2J csi\u009b del\x7f \u00e9");
    // The compact form adds no line breaks of its own, so a control character found below could
    // only come from the title.
    const QString json = escapedJsonControls(
        QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("title"), title}}).toJson(QJsonDocument::Compact)));
    for (const QChar ch : json)
        EXPECT_FALSE(ch.unicode() < 0x20 || (ch.unicode() >= 0x7F && ch.unicode() <= 0x9F)) << json.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(json.toUtf8()).object().value(QStringLiteral("title")).toString(), title);
}

} // namespace
