/*
 * Checks that the clipboard feature switch starts and stops the history, that saveAll writes out
 * its pending changes, and that a write to its file from outside is loaded. Copies are made on a
 * fake pasteboard handed to the model among its services.
 */
#include "AppModelFixture.h"
#include "FakePasteboard.h"

#include "tools/clipboard/ClipboardHistory.h"

#include <QFileInfo>

namespace {

class ClipboardWiringTest : public AppModelTest
{
protected:
    AppModel &makeWithPasteboard()
    {
        // Assigning a new model alone would build it before the old one is destroyed, leaving two
        // on the same data folder for a moment.
        model.reset();
        AppServices services;
        services.urlOpener = std::make_unique<FakeUrlOpener>();
        services.notifications = std::make_unique<FakeNotifications>();
        services.loginItems = std::make_unique<FakeLoginItems>();
        auto board = std::make_unique<FakePasteboard>();
        // The pointer is taken before ownership moves into the services; the test only borrows it
        // and must not use it once the model is gone.
        pasteboard = board.get();
        services.pasteboard = std::move(board);
        model = std::make_unique<AppModel>(dataDir(), std::move(services));
        return *model;
    }

    FakePasteboard *pasteboard = nullptr;
};

TEST_F(ClipboardWiringTest, TheFeatureStartsAndStopsTheHistoryAndSavingFlushesIt)
{
    AppModel &m = makeWithPasteboard();
    m.setFeature(Feature::clipboard, true);
    EXPECT_TRUE(m.clipboard().isRunning());
    pasteboard->copy(QStringLiteral("kept"));
    EXPECT_TRUE(m.clipboard().list().hasPendingSave());
    m.saveAll();
    EXPECT_FALSE(m.clipboard().list().hasPendingSave());
    EXPECT_TRUE(QFileInfo::exists(path(ClipboardHistory::fileName)));

    m.setFeature(Feature::clipboard, false);
    EXPECT_FALSE(m.clipboard().isRunning());
    pasteboard->copy(QStringLiteral("not kept"));
    // The one item is still "kept"; a stopped history ignores new copies.
    EXPECT_EQ(m.clipboard().items().size(), 1);

    // Another process's write of clipboard.json reaches the history through the watcher's route.
    writeFile(ClipboardHistory::fileName,
              R"([{"copiedAt":"2025-03-04T09:15:00Z","id":"0B6F1E8A-5C1D-4A8E-9F0E-2F6D1C7A3B41","isPinned":true,"text":"from outside"}])");
    // The feature is still off here, yet the file is loaded and its single entry replaces "kept".
    m.dataFolderChanged({path(ClipboardHistory::fileName)});
    ASSERT_EQ(m.clipboard().items().size(), 1);
    EXPECT_EQ(m.clipboard().items().first().text, "from outside");
}

} // namespace
