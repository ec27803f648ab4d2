/*
 * Checks two tools as members of the app model: quick actions, which are read from and saved to a
 * file in the data folder, and keep-awake, which shows as the mark on the closed notch.
 */
#include "AppModelFixture.h"

#include "tools/quickactions/QuickActions.h"
#include "tools/toggles/QuickToggles.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

const char kActions[] = R"([{"id":"6F1E4C9A-3D2B-4A8E-9C1F-2B3D4E5F6A7B","kind":"link","title":"Docs","value":"https://docs.example"}])";

class ToolMembersTest : public AppModelTest
{
};

TEST_F(ToolMembersTest, QuickActionsFollowTheirFileAndFlushWithSaveAll)
{
    AppModel &m = makeModel();
    EXPECT_TRUE(m.quickActions().items().isEmpty());
    writeFile("quick-actions.json", kActions);
    // The test reports the change itself; the model then reads the file again.
    m.dataFolderChanged({path("quick-actions.json")});
    ASSERT_EQ(m.quickActions().items().size(), 1);
    EXPECT_EQ(m.quickActions().items()[0].title, QStringLiteral("Docs"));

    // The rename only leaves a save pending, which saveAll() has to write before the file is read
    // back.
    m.quickActions().rename(m.quickActions().items()[0].id, QStringLiteral("Manual"));
    m.saveAll();
    const QJsonArray stored = QJsonDocument::fromJson(readFile("quick-actions.json")).array();
    EXPECT_EQ(stored[0].toObject()[QStringLiteral("title")].toString(), QStringLiteral("Manual"))
        << "saving everything writes the pending save at once";
}

TEST_F(ToolMembersTest, KeepAwakeIsTheClosedMarkWithoutARunningTimer)
{
    AppModel &m = makeModel();
    EXPECT_FALSE(m.closedNotch().closedMark());
    m.toggles().setAwake(true, 600);
    ASSERT_TRUE(m.closedNotch().closedMark());
    // The mark holds the end time. The test clock stands still, so now plus 600 seconds matches
    // exactly, and the text reads 10m.
    EXPECT_EQ(*m.closedNotch().closedMark(), ClosedMark::forAwake(clock.now().addSecs(600)));
    EXPECT_EQ(m.closedNotch().closedMarkText(*m.closedNotch().closedMark()), QStringLiteral("10m"));
    m.toggles().setAwake(false);
    EXPECT_FALSE(m.closedNotch().closedMark());
    // Ending keep-awake must also give back the hold on the system's sleep.
    EXPECT_TRUE(inhibitor->held.isEmpty());
}

} // namespace
