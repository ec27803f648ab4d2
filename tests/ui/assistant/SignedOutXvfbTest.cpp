#include "XvfbChildWithAgents.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>

namespace {

// A signed-out agent with an earlier conversation, in a child process on an X server of the
// test's own, clicked through XTest: the card invites the person to sign in, its arrow is grey and
// sends nothing, and a sign-in made outside the app shows within seconds.
class SignedOutXvfbTest : public XvfbChildWithAgentsTest
{
protected:
    void SetUp() override
    {
        XvfbChildWithAgentsTest::SetUp();
        agents->write("status", R"({"loggedIn":false})");
        agents->write("cstatus", "Not logged in\n");
    }

    static QRect rectOf(const QString &reported)
    {
        const QStringList w = reported.split(' ');
        return w.size() >= 5 ? QRect(w[1].toInt(), w[2].toInt(), w[3].toInt(), w[4].toInt()) : QRect();
    }

    // The mean colour of a small square around a reported "<word> X Y …", once something other
    // than the panel's black is drawn there.
    QColor colourAt(const QString &reported) const
    {
        const QStringList w = reported.split(' ');
        return meanColour(grabWhen(QRect(w[1].toInt() - 3, w[2].toInt() - 3, 7, 7),
                                   [](const QImage &shot) { return qGray(meanColour(shot).rgb()) > 20; }));
    }
    static QColor meanColour(const QImage &shot)
    {
        int r = 0, g = 0, b = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const QColor c = shot.pixelColor(x, y);
                r += c.red();
                g += c.green();
                b += c.blue();
            }
        const int n = std::max(1, int(shot.width() * shot.height()));
        return QColor(r / n, g / n, b / n);
    }

    // Turns the agents took (runs that are not sign-in checks).
    int turns(const QString &prefix)
    {
        int n = 0;
        for (int run = 1; run <= agents->runs(prefix); ++run) {
            const QStringList words = agents->words(run, prefix);
            n += !(words.size() >= 2 && words[1] == "status");
        }
        return n;
    }

    void signedOutFlow(const QString &mode, const QString &prefix, const QString &tooltip, const QString &shot)
    {
        startChild("signed_out_child", {mode, dataDir()});
        const auto invite = line("invite");
        ASSERT_TRUE(invite) << seen();
        const auto send = line("send");
        ASSERT_TRUE(send) << seen();
        const auto card = line("card");
        ASSERT_TRUE(card) << seen();
        EXPECT_EQ(send->section(' ', 3, 3), "0") << "the arrow is not live";
        EXPECT_EQ(send->section(' ', 4), tooltip);
        // Grey, not blue: no more blue than red in it.
        const QColor arrow = colourAt(*send);
        EXPECT_LT(arrow.blue() - arrow.red(), 20) << arrow.name().toStdString();
        // The card's invitation, once its words are drawn.
        const QImage picture = grabWhen(rectOf(*card), [](const QImage &shot) { return inkedPixels(shot) > 1000; });
        ASSERT_FALSE(picture.isNull());
        EXPECT_GT(inkedPixels(picture), 1000) << "the card draws nothing";
        if (const QString dir = qEnvironmentVariable("OMBREL_SHOTS_DIR"); !dir.isEmpty())
            picture.save(dir + "/" + shot);

        // A click on the arrow arrives and sends nothing.
        clickAt(*send);
        ASSERT_TRUE(line("clicked send")) << seen();
        const auto after = line("after");
        ASSERT_TRUE(after) << seen();
        EXPECT_EQ(*after, "after 2 0 And in Documents?") << "nothing sent, the draft kept";
        EXPECT_EQ(turns(prefix), 0);

        // The person signs in outside the app: the card notices within seconds.
        agents->write("status", R"({"loggedIn":true})");
        agents->write("cstatus", "Logged in using ChatGPT\n");
        QElapsedTimer since;
        since.start();
        const auto signedIn = line("signed-in", 20000);
        ASSERT_TRUE(signedIn) << seen();
        EXPECT_LT(since.elapsed(), 11000) << "the readiness watch looks again every few seconds";
        EXPECT_TRUE(signedIn->endsWith(" 1")) << "the arrow is live again: " << signedIn->toStdString();
        ASSERT_TRUE(m_child.waitForFinished(10000));
        EXPECT_EQ(m_child.exitCode(), 0);
    }

    // No terminal opens: a click on Sign In through X shows, on the invitation itself, what to
    // run instead, and a click on Copy puts exactly that on the clipboard.
    void noTerminalFlow(const QString &mode, const QString &agent, const QString &words, const QString &shot)
    {
        startChild("signed_out_child", {mode, dataDir(), "noterminal"});
        const auto invite = line("invite");
        ASSERT_TRUE(invite) << seen();
        clickAt(*invite);
        const auto byHand = line("byhand");
        ASSERT_TRUE(byHand) << seen();
        const QString command = byHand->section(' ', 1);
        EXPECT_TRUE(command.startsWith("'") && command.endsWith("/.local/bin/" + agent + "' " + words)) << command.toStdString();
        const auto copy = line("copy");
        const auto shown = line("shown");
        ASSERT_TRUE(copy && shown) << seen();
        const QImage picture = grabWhen(rectOf(*shown), [](const QImage &s) { return inkedPixels(s) > 1500; });
        ASSERT_FALSE(picture.isNull());
        if (const QString dir = qEnvironmentVariable("OMBREL_SHOTS_DIR"); !dir.isEmpty())
            picture.save(dir + "/" + shot);
        clickAt(*copy);
        const auto copied = line("copied");
        ASSERT_TRUE(copied) << seen();
        EXPECT_EQ(copied->section(' ', 1), command);
    }
};

TEST_F(SignedOutXvfbTest, WithNoTerminalTheAssistantsInvitationSaysWhatToRunAndCopiesIt)
{
    noTerminalFlow("assistant", "claude", "auth login", "assistant-sign-in-by-hand.png");
}

TEST_F(SignedOutXvfbTest, WithNoTerminalTheAgentsTabsInvitationSaysWhatToRunAndCopiesIt)
{
    noTerminalFlow("agents", "codex", "login", "agents-codex-sign-in-by-hand.png");
}

TEST_F(SignedOutXvfbTest, TheAssistantInvitesASignInOverAnEarlierConversation)
{
    signedOutFlow("assistant", "args", "Sign in to Claude Code first", "assistant-signed-out.png");
}

TEST_F(SignedOutXvfbTest, TheAgentsTabWithCodexSignedOutInvitesASignInAndSendsNothing)
{
    signedOutFlow("agents", "cargs", "Sign in to Codex first", "agents-codex-signed-out.png");
}

} // namespace
