/*
 * Tests the usage display and the agent menus on a real chat object from the fixture. Usage is
 * stored through the chat's agents, and the line, panel and limit rows turn it into texts, colours
 * and bars; limits are stored as the share used but shown as the share left. The menus write their
 * choice to the app's defaults under a key per agent. Times are relative to the test clock, so
 * ages, resets and the reopening delay are exact.
 */
#include "assistant/AgentChat.h"
#include "assistant/AgentReadiness.h"
#include "assistant/UsageTexts.h"
#include "look/Theme.h"
#include "platform/Defaults.h"
#include "ui/controls/AgentMenuPill.h"
#include "ui/controls/EffortMenu.h"
#include "ui/controls/LimitRow.h"
#include "ui/controls/ModelMenu.h"
#include "ui/controls/UsageLine.h"
#include "ui/controls/UsagePanel.h"
#include "ui/controls/ToolTipLook.h"

#include "ChatFolderTest.h"
#include "WidgetTestSupport.h"

#include <QFile>
#include <QLabel>
#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QMenu>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

class UsageViewsTest : public ChatFolderTest
{
};

TEST_F(UsageViewsTest, LineShowsRingsTooltipAndHoldsTheNotchWhileItsPanelShows)
{
    UsageLine line(*chat, {ChatProvider::claude, ChatProvider::chatGPT}, true, std::nullopt);
    EXPECT_EQ(line.tooltipText(), "Claude: shows after its first reply \u00b7 Codex: shows after its first reply");
    EXPECT_FALSE(line.ring(ChatProvider::claude).known);

    // With several limits the line shows the tightest: 0.3 used leaves 70 %, 0.95 used leaves 5 %,
    // so it says "5% left". The ring's value is a share from 0 to 1.
    chat->agents().storeCodexUsage(AgentModels::Usage{{{"Week", 0.3, {}}, {"5 hours", 0.95, {}}}, clock.now(), {}, {}});
    EXPECT_EQ(line.tooltipText(), "Claude: shows after its first reply \u00b7 Codex 5% left");
    EXPECT_EQ(line.accessibleText(), "Usage: Claude: shows after its first reply, Codex 5% left");
    EXPECT_TRUE(line.ring(ChatProvider::chatGPT).alarm) << "under 8 % left";
    EXPECT_NEAR(line.ring(ChatProvider::chatGPT).left, 0.05, 1e-9);
    // The last field marks the agent as blocked. The alarm has to show although 80 % is left, so
    // it can't be derived from the share alone.
    chat->agents().storeCodexUsage(AgentModels::Usage{{{"Week", 0.2, {}}}, clock.now().addSecs(1), {}, true});
    EXPECT_TRUE(line.ring(ChatProvider::chatGPT).alarm) << "blocked with plenty left";

    showAt(line, QSize(26, 26));
    line.click();
    ASSERT_TRUE(line.isShowing());
    // The open panel sets this flag on the chat, and each way of closing has to clear it again: a
    // second click as well as a hide from outside.
    EXPECT_TRUE(chat->isManagingTeam());
    ASSERT_NE(line.panel(), nullptr);
    line.click();
    EXPECT_FALSE(line.isShowing());
    EXPECT_FALSE(chat->isManagingTeam());
    line.click(); // within 0.3 s of the close
    EXPECT_FALSE(line.isShowing());
    // One millisecond past the hold of 0.3 s, counted from the close and not from the refused
    // click.
    clock.advance(301);
    line.click();
    EXPECT_TRUE(line.isShowing());
    // Closed from outside, as a click elsewhere closes it.
    line.popover()->hide();
    EXPECT_FALSE(line.isShowing());
    EXPECT_FALSE(chat->isManagingTeam());
}

// The help text the ring brings up is the app's dark one: light words on near-black, not the
// style's light box inside the dark panel.
TEST_F(UsageViewsTest, TheRingsTooltipIsLightOnDark)
{
    // The tooltip palette belongs to the whole application, so it is put back at the end to keep
    // later tests unaffected.
    const QPalette before = QToolTip::palette();
    useDarkToolTips();
    UsageLine line(*chat, {ChatProvider::claude, ChatProvider::chatGPT}, true, std::nullopt);
    showAt(line, QSize(26, 26));
    // Sent by hand, since a real tooltip would need the pointer to rest over the ring.
    QHelpEvent help(QEvent::ToolTip, QPoint(13, 13), line.mapToGlobal(QPoint(13, 13)));
    QCoreApplication::sendEvent(&line, &help);
    QWidget *tip = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // QTipLabel is private to Qt, so it can only be found by its class name. It derives from
        // QLabel, which makes the cast below valid.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->inherits("QTipLabel") && w->isVisible())
                tip = w;
        return tip != nullptr;
    }));
    EXPECT_EQ(static_cast<QLabel *>(tip)->text(), line.tooltipText());
    const QImage image = tip->grab().toImage();
    ASSERT_GT(image.width(), 8);
    // Taken just inside the corner, clear of the border and the words. The loop below leaves out
    // the outer two pixels too, so a light frame can't pass for light text.
    const int ground = qGray(image.pixel(3, 3));
    int brightest = 0;
    for (int y = 2; y < image.height() - 2; ++y)
        for (int x = 2; x < image.width() - 2; ++x)
            brightest = std::max(brightest, qGray(image.pixel(x, y)));
    EXPECT_LT(ground, 50);
    EXPECT_GT(brightest, 180) << "the words show";
    QToolTip::hideText();
    QToolTip::setPalette(before);
}

TEST_F(UsageViewsTest, PanelCardsRowsAndTheChatRow)
{
    // Covers three kinds of limit: no reset time, a reset in an hour, and one that passed ten
    // seconds ago. The reading itself is 300 s old, which gives "5 minutes ago".
    chat->agents().storeCodexUsage(AgentModels::Usage{{{"Week", 0.3, {}}, {"5 hours", 0.95, clock.now().addSecs(3600)},
                                              {"Day", 0.8, clock.now().addSecs(-10)}},
                                             clock.now().addSecs(-300), QString("prolite"), true});
    UsagePanel panel(*chat, {ChatProvider::claude, ChatProvider::chatGPT}, 1200);
    showAt(panel, panel.sizeHint());
    const QList<QLabel *> hints = panel.findChildren<QLabel *>("usageHint");
    // Only Claude has no usage stored, so just its card shows the hint.
    ASSERT_EQ(hints.size(), 1);
    EXPECT_EQ(hints[0]->text(), "Your limits show after Claude's first reply here.");
    EXPECT_EQ(child<QLabel>(&panel, "planBadge")->text(), "Pro Lite");
    EXPECT_NE(panel.findChild<QWidget *>("limitReached"), nullptr);
    EXPECT_EQ(child<QLabel>(&panel, "usageUpdated")->text(), "Updated 5 minutes ago");
    EXPECT_EQ(panel.findChild<QWidget *>("chatTokens"), nullptr) << "two agents: no token row";

    QStringList left;
    for (LimitRow *row : panel.findChildren<LimitRow *>()) {
        left.append(row->leftText());
        // A nearly used-up limit would give a sliver of a bar; the width has a lower bound so that
        // it stays visible.
        EXPECT_GE(row->barWidth(), LimitRow::narrowestBar);
    }
    EXPECT_EQ(left, (QStringList{"70% left", "5% left", "100% left"})) << "a passed reset reads as unused";
    QList<QLabel *> resets = panel.findChildren<QLabel *>("limitResets");
    // All rows may own a reset label, so only those not hidden are counted. Just "5 hours" has a
    // reset still ahead.
    EXPECT_EQ(std::count_if(resets.begin(), resets.end(), [](QLabel *l) { return !l->isHidden(); }), 1);
    EXPECT_EQ(limitColor(0.05), QColor::fromRgbF(1.0f, 0.38f, 0.35f));
    EXPECT_EQ(limitColor(0.2), Theme::amber());
    EXPECT_EQ(limitColor(0.7), Theme::green());

    // The token row needs a single agent and a count above zero, so the same panel with 0 tokens
    // leaves it out.
    UsagePanel single(*chat, {ChatProvider::claude}, 1200);
    EXPECT_NE(single.findChild<QWidget *>("chatTokens"), nullptr);
    UsagePanel none(*chat, {ChatProvider::claude}, 0);
    EXPECT_EQ(none.findChild<QWidget *>("chatTokens"), nullptr);
}

// Each card's model and effort pills show their whole choice: the card's header has the room,
// a plan badge beside the name included.
TEST_F(UsageViewsTest, TheCardsPillsShowTheirWholeChoice)
{
    chat->agents().storeCodexUsage(AgentModels::Usage{{{"Week", 0.3, {}}}, clock.now(), QString("prolite"), false});
    chat->agents().chooseModel(QStringLiteral("claude-sonnet-4-5"), ChatProvider::claude);
    UsagePanel panel(*chat, {ChatProvider::claude, ChatProvider::chatGPT}, 1200);
    showAt(panel, panel.sizeHint());
    const QList<AgentMenuPill *> pills = panel.findChildren<AgentMenuPill *>();
    // Stops the test if too few pills are found, as the loop below would pass without checking
    // anything on an empty list.
    ASSERT_GE(pills.size(), 3);
    QStringList labels;
    for (AgentMenuPill *pill : pills) {
        labels.append(pill->label());
        // The shown label is what fits in the pill's width, so a difference means the text was
        // shortened.
        EXPECT_EQ(pill->shownLabel(), pill->label()) << pill->objectName().toStdString() << " is " << pill->width()
                                                     << " wide, wants " << pill->sizeHint().width();
    }
    EXPECT_TRUE(labels.join(' ').contains("Sonnet")) << labels.join(", ").toStdString();
}

TEST_F(UsageViewsTest, EveryLimitRowDrawsItsBarInsideItselfWithOrWithoutAResetTime)
{
    struct Case
    {
        const char *what;
        AgentModels::Limit limit;
        double left;
    };
    // Read once, so the limits and the normalising step below use the same moment.
    const QDateTime now = clock.now();
    const Case cases[] = {
        {"a reset ahead", {"5 hours", 0.4, now.addSecs(3600)}, 0.6},
        {"no reset time", {"Week", 0.4, std::nullopt}, 0.6},
        {"a reset that passed: unused, full", {"Day", 0.9, now.addSecs(-60)}, 1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Normalising comes before the row is built: it turns a limit whose reset has passed into
        // an unused one, so 0.9 used becomes a full bar.
        LimitRow row(UsageTexts::normalised(c.limit, now));
        showAt(row, QSize(200, row.sizeHint().height()));
        const QImage shot = row.grab().toImage();
        // The bar's row: the lowest line of the bar colour, and how far along it reaches.
        const QColor bar = limitColor(c.left);
        int lines = 0, reach = 0;
        for (int y = 0; y < shot.height(); ++y) {
            // −1 means that no pixel of the bar's colour was found on this line; 0 would be a
            // valid column.
            int last = -1;
            for (int x = 0; x < shot.width(); ++x) {
                const QColor px = shot.pixelColor(x, y);
                // The tolerance of 12 per channel allows for small rounding differences, while the
                // alpha limit leaves out pixels that are partly transparent.
                if (std::abs(px.red() - bar.red()) < 12 && std::abs(px.green() - bar.green()) < 12
                    && std::abs(px.blue() - bar.blue()) < 12 && px.alpha() > 200)
                    last = x;
            }
            if (last >= 0) {
                ++lines;
                // Columns count from zero, so a last pixel at 119 means a length of 120. At a
                // width of 200 that is the expected 200 × 0.6.
                reach = std::max(reach, last + 1);
            }
        }
        EXPECT_GE(lines, 2) << "the bar shows within the row";
        EXPECT_NEAR(reach, 200 * c.left, 3);
    }
}

TEST_F(UsageViewsTest, MenusStoreTheChoiceAndTheDefaultRemovesIt)
{
    // The team's effort is Claude's: the tooltip names Claude, and the choice below is stored
    // under Claude's key.
    EffortMenu effort(*chat, ChatProvider::team);
    EXPECT_EQ(effort.toolTip(), "How hard Claude thinks. Applies to the next message.");
    QMenu menu;
    effort.fillMenu(menu);
    ASSERT_GE(menu.actions().size(), 2);
    EXPECT_EQ(menu.actions()[0]->text(), "Claude Code's default");
    // Entry 0 is the default, and real efforts start at 1. An entry's data holds the stored value,
    // while its text becomes the pill's label.
    menu.actions()[1]->trigger();
    EXPECT_EQ(Defaults::suite().string("agentEffort.claude"), menu.actions()[1]->data().toString());
    EXPECT_EQ(effort.label(), menu.actions()[1]->text());
    menu.actions()[0]->trigger();
    EXPECT_FALSE(Defaults::suite().contains("agentEffort.claude")) << "the default stores no empty text";

    // Codex without models to offer: no efforts, no menu.
    EffortMenu codex(*chat, ChatProvider::chatGPT);
    EXPECT_FALSE(codex.hasEfforts());

    // The third argument is the model the conversation last used. It only supplies the label while
    // nothing is chosen, and is shown as a short name.
    ModelMenu model(*chat, ChatProvider::claude, QString("claude-opus-4-1-20250805"));
    EXPECT_EQ(model.label(), "Opus 4.1") << "nothing chosen: the model the conversation used";
    QMenu models;
    model.fillMenu(models);
    EXPECT_EQ(models.actions()[0]->text(), "Claude Code's default");
    models.actions()[1]->trigger();
    EXPECT_FALSE(chat->state().chosenModel().value(ChatProvider::claude).isEmpty());
    // As with the effort, picking the default removes the key, so "not chosen" and "default" are
    // the same state.
    models.actions()[0]->trigger();
    EXPECT_FALSE(Defaults::suite().contains("agentModel.claude"));

    for (const auto &[provider, name] : QList<std::pair<ChatProvider, QString>>{
             {ChatProvider::team, "Team"}, {ChatProvider::ombrel, "Assistant"}, {ChatProvider::assistant, "Other AI"}}) {
        // Built with no last-used model, since only the wording is tested. This name hides the
        // QMenu declared above within the loop.
        ModelMenu menu(*chat, provider, std::nullopt);
        EXPECT_EQ(menu.toolTip(), "The model " + name + " answers with. Applies to the next message.");
        EXPECT_EQ(menu.accessibleName(), name + " model");
    }
}

} // namespace
