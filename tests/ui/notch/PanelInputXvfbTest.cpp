// The grown panel takes the pointer and the keys over all it draws, on an X server of the test's
// own: a stand-in Claude Code answers, the Agents card grows, and the person clicks into its
// composer below the closed panel's height and types. With OMBREL_DOCS_DIR set it also takes
// docs/panel-grown-click.png.


#include <QDeadlineTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegion>
#include <QThread>

// Xlib's macros stay below every Qt header.
#include "PanelWithClaude.h"
#include "ScreenGrab.h"

#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

namespace {

constexpr int kClosedHeight = 260;
constexpr int kGrownHeight = 380;
// In the Agents card's header row, in the panel's coordinates.
constexpr QPoint kClaudeSegment(74, 72);
constexpr QPoint kTeamSegment(205, 72);
constexpr QPoint kOpenWindowButton(386, 72);

class PanelInputXvfbTest : public PanelWithClaudeTest
{
protected:
    void SetUp() override
    {
        PanelWithClaudeTest::SetUp();
        markEveryTabKnown();
    }

    QStringList claudeTexts() const
    {
        QStringList texts;
        const QJsonObject chat = QJsonDocument::fromJson(readFile("chat.json")).object();
        for (const QJsonValue m : chat["claude"].toObject()["messages"].toArray())
            texts.append(m.toObject()["text"].toString());
        return texts;
    }

    QImage grab(const QRect &area) const { return grabScreen(m_x, area); }
};

// The composer lies in the grown card's lower part; each row is clicked with another window
// holding the keyboard or not.
TEST_F(PanelInputXvfbTest, TheGrownAgentsCardTakesAClickAndTheKeysInItsComposer)
{
    struct Case
    {
        const char *name;
        bool teamWindowFocused;
    };
    for (const Case &c : {Case{"alone", false}, Case{"team window focused", true}}) {
        SCOPED_TRACE(c.name);
        movePointer({640, 900});
        startApp(testSettingsArguments()
                     + QStringList{"-NotchForceExpanded", "YES", "-NotchTab", "agents", "-NotchChatSend", "hello there"},
                 QProcess::ForwardedErrorChannel);

        Window panel = 0;
        ASSERT_TRUE(waitFor([&] { return (panel = viewableWindowNamed("Ombrel Notch")) != 0; }, 30000));
        ASSERT_TRUE(waitFor([&] { return claudeTexts() == QStringList{"hello there", "Hi there"}; }, 30000))
            << claudeTexts().join('|').toStdString();
        // The card grew.
        ASSERT_TRUE(waitFor([&] { return frameOf(panel).height() >= kGrownHeight; }));

        Window team = 0;
        if (c.teamWindowFocused) {
            // The person opens the Team window from the card's Team segment and comes back to
            // Claude, whose card grows again; the Team window keeps the keyboard. Every click
            // lands in the header row, inside the closed panel's height.
            const QRect grown = frameOf(panel);
            click(grown.topLeft() + kTeamSegment);
            ASSERT_TRUE(waitFor([&] { return frameOf(panel).height() < kGrownHeight; }))
                << "the empty team chat left the card grown";
            click(grown.topLeft() + kOpenWindowButton);
            ASSERT_TRUE(waitFor([&] { return (team = viewableWindowNamed("Team")) != 0; }));
            // No window manager runs here: the panel, which asks to stay above, is raised over
            // the new window as one would keep it.
            XRaiseWindow(m_x, panel);
            XSync(m_x, False);
            click(grown.topLeft() + kClaudeSegment);
            ASSERT_TRUE(waitFor([&] { return frameOf(panel).height() >= kGrownHeight; }))
                << "Claude's card did not grow again";
            XSetInputFocus(m_x, team, RevertToParent, CurrentTime);
            XSync(m_x, False);
            ASSERT_TRUE(waitFor([&] { return focusedWindow() == team; }));
        }

        // The grown card takes the pointer over all of its body, once it has stopped growing.
        const QRect frame = settledFrameOf(panel);
        ASSERT_TRUE(waitFor([&] { return shapeOf(panel, ShapeInput).boundingRect().height() > kClosedHeight + 100; }))
            << "input " << shapeOf(panel, ShapeInput).boundingRect().height() << " high in a panel " << frame.height()
            << " high";
        EXPECT_TRUE(waitFor([&] { return (shapeOf(panel, ShapeBounding) - shapeOf(panel, ShapeInput)).isEmpty(); }))
            << "a part of what the panel draws lets clicks through";
        const QRegion input = shapeOf(panel, ShapeInput);
        EXPECT_FALSE(input.contains(QPoint(2, frame.height() - 2))) << "a corner the card does not draw takes clicks";

        // The composer, above the project chip at the card's foot, well below the closed
        // panel's height.
        const QRect body = input.boundingRect();
        const QPoint composer(frame.x() + body.left() + 200, frame.y() + body.bottom() - 60);
        ASSERT_GT(composer.y() - frame.y(), kClosedHeight);
        click(composer);
        ASSERT_TRUE(waitFor([&] { return focusedWindow() == panel; }, 5000))
            << "the click into the composer left the keyboard elsewhere";
        typeText(QStringLiteral("one more"));
        QThread::msleep(300);
        if (!c.teamWindowFocused && !qEnvironmentVariable("OMBREL_DOCS_DIR").isEmpty())
            grab(frame).save(qEnvironmentVariable("OMBREL_DOCS_DIR") + QStringLiteral("/panel-grown-click.png"));
        pressKey(XK_Return);
        EXPECT_TRUE(waitFor([&] { return claudeTexts().contains("one more"); }, 15000))
            << claudeTexts().join('|').toStdString();
        if (team) {
            EXPECT_NE(focusedWindow(), team);
        }

        stop(m_app);
        QFile::remove(dataDir() + "/chat.json");
    }
}

} // namespace
