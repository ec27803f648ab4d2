/*
 * Shows small real windows, has them pictured into a folder, and checks the file names and image
 * size that come out. The fixture owns the windows, and their order of creation matters, because a
 * window's number is part of its file name.
 */
#include "ui/app/WindowSnapshots.h"

#include "TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QWidget>

#include <memory>
#include <vector>

namespace {

class WindowSnapshotsTest : public DataFolderTest
{
protected:
    void TearDown() override
    {
        // The widgets go before the base fixture takes down what it set up.
        windows.clear();
        DataFolderTest::TearDown();
    }

    // The fixture keeps ownership. The returned pointer stays valid as the vector grows, since
    // only the unique_ptr moves, not the widget.
    QWidget *window(const QString &title, QSize size = {120, 80})
    {
        auto w = std::make_unique<QLabel>(QStringLiteral("content"));
        w->setWindowTitle(title);
        w->resize(size);
        windows.push_back(std::move(w));
        return windows.back().get();
    }

    std::vector<std::unique_ptr<QWidget>> windows;
};

TEST_F(WindowSnapshotsTest, FileNames)
{
    EXPECT_EQ(snapshotFileName(0, "Ombrel", "QWidget"), "00-Ombrel.png");
    // Each slash becomes a dash, so a title can never name a subfolder or climb out of the target
    // folder.
    EXPECT_EQ(snapshotFileName(7, "Team / Chat/Room", "QWidget"), "07-Team - Chat-Room.png");
    EXPECT_EQ(snapshotFileName(12, "", "NotchPanel"), "12-NotchPanel.png");
    EXPECT_EQ(snapshotFileName(3, "../../escape", "QWidget"), "03-..-..-escape.png");
}

TEST_F(WindowSnapshotsTest, EveryWindowKeepsItsNumberAndOnlyVisibleOnesArePictured)
{
    QWidget *first = window("First");
    QWidget *hidden = window("Hidden");
    QWidget *third = window("Team/Chat", {200, 100});
    first->show();
    hidden->show();
    third->show();
    hidden->hide();
    // Has no title, so its class name is used. It gets 03 because the hidden window still uses up
    // 01.
    QWidget *untitled = new QWidget;
    windows.emplace_back(untitled);
    untitled->resize(50, 40);
    untitled->show();
    window("Never shown");

    const QString folder = homeDir() + "/snaps/deeper";
    snapshotWindows(folder);
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(files, (QStringList{"00-First.png", "02-Team-Chat.png", "03-QWidget.png"}));

    const QImage picture(folder + "/02-Team-Chat.png");
    ASSERT_FALSE(picture.isNull());
    // Pictures are in device pixels: at a scale of 2 the 200 by 100 window gives 400 by 200.
    const qreal scale = third->devicePixelRatioF();
    EXPECT_EQ(picture.size(), QSize(int(200 * scale), int(100 * scale)));
}

TEST_F(WindowSnapshotsTest, AFolderThatCannotBeMadeWritesNothingAndSaysNothing)
{
    window("First")->show();
    const QString blocker = homeDir() + "/not-a-folder";
    writeFile("../not-a-folder", "file");
    snapshotWindows(blocker + "/snaps");
    EXPECT_FALSE(QFileInfo::exists(blocker + "/snaps"));
    EXPECT_TRUE(logLines.isEmpty());
}

} // namespace
