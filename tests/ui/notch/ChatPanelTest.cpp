/*
 * Runs a NotchController and its model over a stub window, puts the chats into a state by hand and
 * reads back what the notch makes of it. model->chat() belongs to the agents tab and
 * model->helper() to the assistant tab. The controller asks the model through callbacks, so a test
 * changes the model first and then calls expand() or collapse(). The last test leaves the
 * controller alone and compares the closed notch's side rectangle with sums over the geometry,
 * first along the top of the screen, then at its right edge.
 */
#include "NotchTestSupport.h"

#include "app/ClosedNotch.h"
#include "assistant/AgentChat.h"
#include "assistant/AgentTurn.h"
#include "notch/HeaderContent.h"
#include "notch/NotchController.h"
#include "ui/TabPages.h"
#include "ui/assistant/ClosedNotchOrb.h"
#include "ui/notch/EdgeRootView.h"
#include "platform/Defaults.h"

#include <QJsonObject>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Takes commands without effect and gives fixed answers: it is not key, and the pointer rests
// halfway across the 1440 by 900 screen, far below its top.
class Window final : public NotchWindow
{
public:
    void setPanelFrame(const QRectF &) override {}
    void setTakesPointer(bool) override {}
    void setHoverArea(const std::optional<QRectF> &) override {}
    bool isKey() const override { return false; }
    void giveUpKey() override {}
    void makeKey() override {}
    QPointF pointer() const override { return {720, 700}; }
};

// What the chats ask of the notch: the taller panel while a chat shows messages, the panel held
// while a chat's popover or file panel is up, the tab of a waiting approval and its dot, and the
// orb beside the closed notch while the Assistant works.
class ChatPanelTest : public NotchTest
{
protected:
    void SetUp() override
    {
        NotchTest::SetUp();
        screens.screens = {screen("main", QRectF(0, 0, 1440, 900), 1)};
        // Few enough tabs that both chats' tabs show.
        makeModel(allFeaturesBut({Feature::calculator, Feature::currency, Feature::translate, Feature::toggles,
                                  Feature::shortcuts, Feature::clipboard, Feature::tray}));
        // The base fixture's services, with two questions sent to the real model. The lambdas read
        // it when called, so a test may change the model after the controller is built.
        auto s = services();
        s.chatHasMessages = [this] { return model->chatHasMessages(); };
        s.chatManagingTeam = [this] { return model->chatManagingTeam(); };
        controller = std::make_unique<NotchController>(*model, window, s);
    }

    void TearDown() override
    {
        // The controller goes before the base fixture is torn down, because it was built on the
        // model and its callbacks still read it.
        controller.reset();
        NotchTest::TearDown();
    }

    // Feeds the chat's turn a tool permission request, as its event stream would, which leaves an
    // approval waiting in that chat's state. Both chats can use the same request id, since each
    // call goes to the turn of the chat it is given.
    static void ask(AgentChat &chat, ChatProvider provider)
    {
        chat.turn().handleClaudeEvent("control_request",
                               {{"type", "control_request"},
                                {"request_id", "r1"},
                                {"request", QJsonObject{{"subtype", "can_use_tool"}, {"tool_name", "Bash"},
                                                        {"input", QJsonObject{{"command", "rm -rf /tmp/x"}}}}}},
                               provider);
    }

    Window window;
    std::unique_ptr<NotchController> controller;
};

TEST_F(ChatPanelTest, AChatWithMessagesMakesTheOpenPanelTaller)
{
    controller->expand(NotchTab::agents, false);
    EXPECT_FALSE(model->chatHasMessages());
    EXPECT_EQ(model->interfaceState().windowExtra(), 0);
    ChatConversation conversation;
    conversation.messages = {ChatMessage::make(ChatRole::user, "hello")};
    // The conversation is filed under one provider, so it counts only while that provider is the
    // chosen one.
    model->chat().state().setConversation(conversation, ChatProvider::claude);
    EXPECT_TRUE(model->chatHasMessages());
    EXPECT_EQ(model->interfaceState().windowExtra(), NotchController::chatExtra);
    // Another provider's empty conversation, or another tab, is the usual panel again.
    model->chat().setProvider(ChatProvider::chatGPT);
    EXPECT_FALSE(model->chatHasMessages());
    model->chat().setProvider(ChatProvider::claude);
    model->interfaceState().setTab(NotchTab::assistant);
    EXPECT_FALSE(model->chatHasMessages());
    // Back on the chat's own tab, so that only the closing can turn the answer to false.
    model->interfaceState().setTab(NotchTab::agents);
    controller->collapse();
    EXPECT_FALSE(model->chatHasMessages()) << "a closed panel shows no chat";
}

TEST_F(ChatPanelTest, AChatManagingItsViewsHoldsThePanelOpen)
{
    controller->expand(NotchTab::agents, false);
    model->helper().setManagingTeam(true);
    // This collapse is refused while the flag is set. Once it is cleared the test asks anew and
    // does not count on the refused request.
    controller->collapse();
    EXPECT_TRUE(model->interfaceState().isExpanded());
    model->helper().setManagingTeam(false);
    controller->collapse();
    EXPECT_FALSE(model->interfaceState().isExpanded());
}

TEST_F(ChatPanelTest, AWaitingApprovalPicksItsTabAndLightsItsDot)
{
    // Starts on a tab that neither chat uses, so landing on the agents tab must come from the
    // approval.
    model->interfaceState().setTab(NotchTab::home);
    ASSERT_TRUE(model->shownTabs().contains(NotchTab::assistant) && model->shownTabs().contains(NotchTab::agents));
    EXPECT_FALSE(HeaderContent::tabMarks(NotchTab::agents, *model).alert);
    ask(model->chat(), ChatProvider::claude);
    ASSERT_TRUE(model->chat().state().approval());
    EXPECT_TRUE(HeaderContent::tabMarks(NotchTab::agents, *model).alert);
    EXPECT_FALSE(HeaderContent::tabMarks(NotchTab::assistant, *model).alert);
    // With no tab named, the controller picks one itself.
    controller->expand(std::nullopt, false);
    EXPECT_EQ(model->interfaceState().tab(), NotchTab::agents);
    controller->collapse();

    // The Assistant's question comes first.
    ask(model->helper(), ChatProvider::ombrel);
    ASSERT_TRUE(model->helper().state().approval());
    EXPECT_TRUE(HeaderContent::tabMarks(NotchTab::assistant, *model).alert);
    controller->expand(std::nullopt, false);
    EXPECT_EQ(model->interfaceState().tab(), NotchTab::assistant);
}

TEST_F(ChatPanelTest, TheOrbBesideTheClosedNotchHasItsRectangleWhileTheAssistantWorks)
{
    EXPECT_FALSE(model->closedNotch().closedSideRect());
    ask(model->helper(), ChatProvider::ombrel);
    // A waiting approval already counts as work, so no running turn is needed here.
    ASSERT_TRUE(model->assistantBusy());
    const std::optional<QRectF> area = model->closedNotch().closedSideRect();
    ASSERT_TRUE(area);
    const NotchGeometry &g = model->geometry();
    const double nh = g.notchSize.height();
    const bool drawn = g.islandStyle && !g.hasNotch;
    // For a band 32 high that is not drawn, the core is min(28, 32 - 6) = 26 and the area 36 wide
    // and 39 high; a drawn island loses 5 more, giving 21 and 31. The core stops growing at 28.
    EXPECT_DOUBLE_EQ(area->width(), std::min(28.0, nh - (drawn ? 5 : 0) - 6) + 10);
    EXPECT_DOUBLE_EQ(area->height(), nh + 7);
    EXPECT_DOUBLE_EQ(area->top(), g.screenFrame.top() - 1);
    EXPECT_GT(area->left(), g.centerX) << "beside the notch, on its right";
    // A band 32 high: core 26, the view 35; 20 high: core 14, the view 19.
    EXPECT_EQ(ClosedNotchOrb::side(32, 0), 35);
    EXPECT_EQ(ClosedNotchOrb::side(20, 0), 19);

    // At a screen edge the orb floats above the handle: its rectangle lies against the edge,
    // 50 wide, its foot 3 points above the handle's top, and the edge view draws the orb there.
    Defaults::suite().setString(QStringLiteral("notchPlacement"), QStringLiteral("right"));
    // Follows the setting, so that the notch is placed by the new value.
    model->placeNotch();
    ASSERT_TRUE(model->geometry().edge);
    const std::optional<QRectF> edge = model->closedNotch().closedSideRect();
    ASSERT_TRUE(edge);
    const QRectF panel = model->geometry().panelFrame(0);
    const QSizeF handle = closedExtrasSize(model->closedNotch().closedItems());
    const NotchGeometry &at = model->geometry();
    const double high = std::min(28.0, at.notchSize.height() - (at.islandStyle && !at.hasNotch ? 5 : 0) - 6) + 10;
    // With the panel's middle at 450, a handle 100 high and an area 36 high, the top is 450 - 50 -
    // 3 - 36 = 361 and the foot 397, 3 above the handle's top at 400.
    EXPECT_EQ(*edge, QRectF(1440 - 50, panel.center().y() - handle.height() / 2 - 3 - high, 50, high));
    EdgeRootView view(*model, makeTabPage);
    view.resize(panel.size().toSize());
    view.refresh();
    // The pill takes time to reach its place; the orb is measured against the target, so the
    // comparison has to wait until both rectangles agree.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.pillRect() == view.targetPillRect(); }, 5000));
    ClosedNotchOrb *orb = view.orb();
    ASSERT_TRUE(orb && !orb->isHidden());
    const QRectF pill = view.targetPillRect();
    EXPECT_NEAR(orb->geometry().center().x(), pill.center().x(), 1);
    EXPECT_LT(orb->geometry().bottom(), pill.top()) << "above the handle";
    EXPECT_TRUE(view.drawnRegion().contains(orb->geometry().center())) << "a window cut to what it draws keeps it";
    // The orb's geometry is in the view's coordinates and the rectangle in the screen's; the view
    // is as large as the panel, so adding the panel's corner converts one to the other.
    EXPECT_TRUE(edge->contains(panel.topLeft() + orb->geometry().center()))
        << "resting on it opens the Assistant";
}

} // namespace
