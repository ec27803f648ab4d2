#include "windows/Feedback.h"

#include "TestEnvironment.h"
#include "platform/Defaults.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

using namespace Feedback;

class FeedbackTest : public DataFolderTest
{
};

TEST_F(FeedbackTest, TheMailLinkKeepsEveryCharacterOfTheText)
{
    // The text holds the characters that mean something in a URL: plus, ampersand, equals, hash,
    // question mark and percent. Left unescaped, "&" would end the body and "#" would start a
    // fragment.
    const QString body = Feedback::body("1+1 and a&b=c #1? 100%", "Ombrel 1.0 \u00B7 Linux Debian");
    const auto url = mailUrl("team@example.com", subject(Kind::feedback), body);
    // mailUrl() can return nothing, so this must hold before the link is dereferenced.
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme(), "mailto");
    EXPECT_EQ(url->path(), "team@example.com");
    // FullyEncoded keeps the escapes visible, so they can be checked themselves and not just the
    // decoded result.
    const QString query = url->query(QUrl::FullyEncoded);
    EXPECT_TRUE(query.contains("1%2B1")) << query.toStdString();
    EXPECT_TRUE(query.contains("a%26b%3Dc")) << query.toStdString();
    EXPECT_TRUE(query.startsWith("subject=Ombrel%20feedback&body=")) << query.toStdString();
    // Read back as a mail app reads it: "%2B" is a plus, never a space.
    EXPECT_FALSE(query.contains('+'));
    QUrlQuery read(*url);
    EXPECT_EQ(read.queryItemValue("body", QUrl::FullyDecoded), body);
    EXPECT_EQ(read.queryItemValue("subject", QUrl::FullyDecoded), "Ombrel feedback");
}

TEST_F(FeedbackTest, BodySubjectAndStatusLines)
{
    // The body is the text, an empty line, a line with a long dash and then the system line.
    EXPECT_EQ(Feedback::body("It works", "Ombrel 2.0 \u00B7 Linux X"), "It works\n\n\u2014\nOmbrel 2.0 \u00B7 Linux X");
    EXPECT_EQ(subject(Kind::idea), "Ombrel feature idea");
    EXPECT_TRUE(systemLine().startsWith("Ombrel "));
    EXPECT_TRUE(systemLine().contains(" \u00B7 Linux "));
    EXPECT_EQ(statusLine(std::nullopt, "a@b.c"), "Goes to the Ombrel team by email.");
    EXPECT_EQ(statusLine(Result::opened, "a@b.c"), "Ready in your mail app. Press Send there.");
    // Only the copied message needs the address, since the person must then fill it in by hand.
    EXPECT_EQ(statusLine(Result::copied, "a@b.c"), "Copied. Paste it into an email to a@b.c.");
    // Blank addresses and ones without "@" give no link. Neither do ones holding "?" or "#", which
    // would let the address add its own mail fields, such as a cc, or cut the link short.
    for (const char *bad : {"", "  ", "no-at-sign", "a@b.c?cc=x@y.z", "a@b#c"})
        EXPECT_FALSE(mailUrl(QString::fromLatin1(bad), "s", "b")) << bad;
}

TEST_F(FeedbackTest, TheAddressIsASettingWithADefault)
{
    EXPECT_EQ(address(), defaultAddress);
    // The spaces around the stored address are there to show that address() trims them.
    Defaults::suite().setString(addressKey, " makers@example.org ");
    EXPECT_EQ(address(), "makers@example.org");
}

TEST_F(FeedbackTest, SendingOpensTheMailAppOrFallsBackToTheClipboard)
{
    struct Case
    {
        bool handler;
        bool opens;
        // In the third case the opener would succeed, but without a handler it must not be called
        // at all, so opened stays empty and the text is copied.
        Result expected;
    } cases[] = {{true, true, Result::opened}, {true, false, Result::copied}, {false, true, Result::copied}};
    for (const Case &c : cases) {
        QList<QUrl> opened;
        QStringList copied;
        // The callbacks capture c, opened and copied by reference, so services must not be used
        // beyond this pass of the loop.
        Services services{[&] { return c.handler; },
                          [&](const QUrl &url) {
                              opened << url;
                              return c.opens;
                          },
                          [&](const QString &text) { copied << text; }};
        EXPECT_EQ(send(Kind::idea, "Dark mode", services), c.expected);
        EXPECT_EQ(opened.size(), c.handler ? 1 : 0);
        if (c.expected == Result::copied) {
            ASSERT_EQ(copied.size(), 1);
            // The text and the version line, no subject or address.
            EXPECT_TRUE(copied.first().startsWith("Dark mode\n\n\u2014\nOmbrel "));
            EXPECT_FALSE(copied.first().contains("feature idea"));
        } else {
            EXPECT_TRUE(copied.isEmpty());
        }
    }
}

TEST_F(FeedbackTest, TheMailHandlerComesFromXdgMime)
{
    // The fixture's xdg-mime names a handler only when asked for mailto links.
    const QString fixtures = QStringLiteral(OMBREL_FIXTURES_DIR) + "/xdg-mime";
    const QByteArray oldPath = qgetenv("PATH");
    // The fixture folder goes first, so its xdg-mime is found before an installed one; the old
    // entries stay behind it.
    qputenv("PATH", (fixtures + ":" + QString::fromLocal8Bit(oldPath)).toLocal8Bit());
    qputenv("FAKE_MAILTO_HANDLER", "thunderbird.desktop");
    EXPECT_TRUE(systemHasMailHandler());
    qputenv("FAKE_MAILTO_HANDLER", "");
    EXPECT_FALSE(systemHasMailHandler());
    // The environment belongs to the whole process, so it is put back for later tests. The checks
    // above are EXPECT, not ASSERT, so a failure there still reaches these lines.
    qputenv("PATH", oldPath);
    qunsetenv("FAKE_MAILTO_HANDLER");
}

} // namespace
