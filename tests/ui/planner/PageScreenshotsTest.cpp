// Renders the archive page with sample data into a PNG file, when OMBREL_DOCS_DIR names the
// folder to write it to (the docs/ picture); skipped otherwise. It sits on the moonlight
// backdrop that draws it; the notch's own pages are pictured from the panel itself.

#include "AppModelFixture.h"

#include "ui/notch/MoonlightBackground.h"
#include "look/Theme.h"
#include "ui/planner/archive/ArchiveView.h"
#include "store/DataFiles.h"
#include "store/WorkspaceData.h"

#include "PageTestSupport.h"

#include <QBoxLayout>
#include <QDir>
#include <QPixmap>

namespace {

// Gives back what QPixmap::save reports, so a file that can't be written comes out as false and
// fails the caller's EXPECT_TRUE.
bool save(QWidget *widget, const QString &name)
{
    settle();
    const QString file = QDir(screenshotFolder()).filePath(name);
    return widget->grab().save(file, "PNG");
}

class PageScreenshotsTest : public AppModelTest
{
protected:
    void SetUp() override
    {
        AppModelTest::SetUp();
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so without the
        // variable none of the steps below are taken.
        if (screenshotFolder().isEmpty())
            GTEST_SKIP() << "set OMBREL_DOCS_DIR to a folder to write the page pictures";
        QDir().mkpath(screenshotFolder());
        clock.set(berlin(2025, 4, 10, 16, 20)); // a Thursday in week 2
        QDir().mkpath(path(QStringLiteral("Workspaces/Personal")));
    }
};

TEST_F(PageScreenshotsTest, Archive)
{
    // Measured from Thursday 10 April, the first three were done in the week that began on Monday
    // 7 April, the next two in the week before it (31 March to 6 April), and the one of 12 March
    // lies further back, so the picture has both week groups and an older item.
    writeFile("Workspaces/Personal/todos.json",
              encodeRecordList(QList<TodoItem>{
                  {QUuid::createUuid(), "File the tax return", true, berlin(2025, 4, 1), berlin(2025, 4, 9, 17, 10)},
                  {QUuid::createUuid(), "Order new running shoes", true, berlin(2025, 4, 1), berlin(2025, 4, 8, 12, 0)},
                  {QUuid::createUuid(), "Renew the passport", true, berlin(2025, 4, 1), berlin(2025, 4, 7, 9, 40)},
                  {QUuid::createUuid(), "Plan the team offsite", true, berlin(2025, 3, 20), berlin(2025, 4, 5, 11, 0)},
                  {QUuid::createUuid(), "Fix the bike light", true, berlin(2025, 3, 20), berlin(2025, 4, 4, 19, 30)},
                  {QUuid::createUuid(), "Old thing", true, berlin(2025, 3, 1), berlin(2025, 3, 12, 8, 0)},
              }));
    // The library books have no done time, so the page goes by their due day, Sunday 6 April,
    // which puts them in last week.
    writeFile("Workspaces/Personal/reminders.json",
              encodeRecordList(QList<Reminder>{
                  {QUuid::createUuid(), "Call the plumber", berlin(2025, 4, 9, 10, 0), true, berlin(2025, 4, 9, 10, 20)},
                  {QUuid::createUuid(), "Return library books", berlin(2025, 4, 6, 15, 0), true, std::nullopt},
                  {QUuid::createUuid(), "Pay the electricity bill", berlin(2025, 4, 4, 9, 0), true, berlin(2025, 4, 4, 9, 2)},
              }));
    makeModel();
    auto *backdrop = new MoonlightBackground;
    setSurface(backdrop, Surface::moonlight);
    // Owns the whole tree: layout and view become children of the backdrop, and all are freed at
    // the end of the test body, while the model the view refers to still exists.
    std::unique_ptr<QWidget> window(backdrop);
    auto *layout = new QVBoxLayout(backdrop);
    layout->setContentsMargins(20, 18, 20, 20);
    layout->addWidget(new ArchiveView(*model));
    ASSERT_TRUE(showPage(*window, QSize(720, 380)));
    EXPECT_TRUE(save(window.get(), QStringLiteral("archive.png")));
}

} // namespace
