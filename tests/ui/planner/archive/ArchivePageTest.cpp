// The archive page on the real widgets: the recent days by week, put back, delete, download.

#include "AppModelFixture.h"

#include "ui/planner/archive/ArchiveColumn.h"
#include "ui/planner/archive/ArchiveView.h"
#include "ui/controls/ElidedLabel.h"
#include "store/DataFiles.h"
#include "store/WorkspaceData.h"

#include "PageTestSupport.h"

#include <QDir>
#include <QLabel>

namespace {

// Makes a ticked to-do with a new random id on each call, so a test that compares ids has to keep
// the returned item.
TodoItem doneTodo(const char *title, std::optional<QDateTime> doneAt)
{
    return TodoItem{QUuid::createUuid(), QString::fromLatin1(title), true, berlin(2025, 1, 1), doneAt};
}

// Passing std::nullopt for doneAt gives a reminder that is marked done but has no time for it; the
// page then has to fall back on dueAt.
Reminder doneReminder(const char *title, const QDateTime &dueAt, std::optional<QDateTime> doneAt)
{
    return Reminder{QUuid::createUuid(), QString::fromLatin1(title), dueAt, true, doneAt};
}

// isVisible() is true only when the row and its parents are shown, so the page must be on screen
// first, otherwise the list comes back empty. Titles come in the order findChildren meets the
// rows, which the tests take as the order on the page.
QStringList rowTitles(const QWidget *column)
{
    QStringList out;
    for (const QWidget *row : column->findChildren<QWidget *>(QStringLiteral("archiveRow"))) {
        if (row->isVisible())
            out.append(row->findChild<ElidedLabel *>(QStringLiteral("archiveTitle"))->text());
    }
    return out;
}

// Wednesday 5 March 2025; the week began on Monday 3 March.
class ArchivePageTest : public AppModelTest
{
protected:
    void SetUp() override
    {
        AppModelTest::SetUp();
        clock.set(berlin(2025, 3, 5, 12, 0));
        QDir().mkpath(path(QStringLiteral("Workspaces/Personal")));
    }

    void TearDown() override
    {
        // The page refers to the model, so it goes before the base class tears down; left to the
        // fixture's destructor it would outlive TearDown.
        page.reset();
        AppModelTest::TearDown();
    }

    // Builds the model and then the page on it, so a test writes its JSON files before calling
    // this. It checks with EXPECT_TRUE because ASSERT_TRUE can't be used in a function that
    // returns a value.
    ArchiveView &makePage()
    {
        makeModel();
        page = std::make_unique<ArchiveView>(*model);
        EXPECT_TRUE(showPage(*page, QSize(640, 360)));
        settle();
        return *page;
    }

    std::unique_ptr<ArchiveView> page;
};

TEST_F(ArchivePageTest, RecentItemsShowByWeekAndOlderOnesAreCounted)
{
    // With today on 5 March, 4 March falls in this week, 28 February in last week (24 February to
    // 2 March), and 20 February before both, so that item is only counted. The one done today
    // appears neither in the rows nor in the older count.
    writeFile("Workspaces/Personal/todos.json",
              encodeRecordList(QList<TodoItem>{doneTodo("Tax return", berlin(2025, 3, 4, 18, 0)),
                                               doneTodo("Book flights", berlin(2025, 2, 28, 9, 0)),
                                               doneTodo("Old one", berlin(2025, 2, 20, 9, 0)),
                                               doneTodo("Today", berlin(2025, 3, 5, 8, 0))}));
    writeFile("Workspaces/Personal/reminders.json",
              encodeRecordList(QList<Reminder>{doneReminder("Call bank", berlin(2025, 3, 3, 9, 0), std::nullopt)}));
    makePage();

    EXPECT_EQ(rowTitles(page->todosColumn()), (QStringList{"Tax return", "Book flights"}));
    EXPECT_EQ(page->todosColumn()->groupLabels(), (QStringList{"This week", "Last week"}));
    EXPECT_EQ(child<QLabel>(page->todosColumn(), "archiveCount")->text(), QStringLiteral("2"));
    EXPECT_EQ(rowTitles(page->remindersColumn()), (QStringList{"Call bank"}));
    // Marked done without a time: listed under its due day.
    EXPECT_EQ(child<QLabel>(page->remindersColumn(), "archiveDate")->text(), QStringLiteral("Mon 3"));
    auto *older = child<QLabel>(page.get(), "archiveOlder");
    EXPECT_TRUE(older->isVisible());
    EXPECT_EQ(older->text(), QStringLiteral("1 older"));
}

// No files are written here, so both lists start empty. The counters are then hidden instead of
// showing 0.
TEST_F(ArchivePageTest, AnEmptyArchiveSaysSoInBothColumns)
{
    makePage();
    EXPECT_TRUE(child<QWidget>(page->todosColumn(), "archiveEmpty")->isVisible());
    EXPECT_TRUE(child<QWidget>(page->remindersColumn(), "archiveEmpty")->isVisible());
    EXPECT_FALSE(child<QWidget>(page->todosColumn(), "archiveCount")->isVisible());
    EXPECT_FALSE(child<QWidget>(page.get(), "archiveOlder")->isVisible());
}

TEST_F(ArchivePageTest, PuttingBackATodoReopensItInPlace)
{
    const TodoItem open{QUuid::createUuid(), "Open first", false, berlin(2025, 1, 1), std::nullopt};
    const TodoItem done = doneTodo("Tax return", berlin(2025, 3, 4, 18, 0));
    // The done item is stored ahead of the open one, so finding it at index 0 afterwards shows
    // that it kept its place and was not moved to the end.
    writeFile("Workspaces/Personal/todos.json", encodeRecordList(QList<TodoItem>{done, open}));
    makePage();

    QWidget *row = child<QWidget>(page->todosColumn(), "archiveRow");
    QWidget *putBack = child<QWidget>(row, "archivePutBack");
    QWidget *date = child<QWidget>(row, "archiveDate");
    EXPECT_FALSE(putBack->isVisible());
    EXPECT_TRUE(date->isVisible());
    hover(row);
    // The button takes the date's place only while the row is hovered, so the hover has to come
    // before the click.
    ASSERT_TRUE(putBack->isVisible());
    EXPECT_FALSE(date->isVisible());
    QTest::mouseClick(putBack, Qt::LeftButton);
    settle();

    const QList<TodoItem> &items = model->currentSpace()->todos().items();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].id, done.id);
    EXPECT_FALSE(items[0].isDone);
    EXPECT_FALSE(items[0].doneAt.has_value());
    EXPECT_TRUE(rowTitles(page->todosColumn()).isEmpty());
    EXPECT_TRUE(child<QWidget>(page->todosColumn(), "archiveEmpty")->isVisible());
}

TEST_F(ArchivePageTest, DeletingAReminderRemovesItAtOnce)
{
    const Reminder keep = doneReminder("Keep", berlin(2025, 3, 2, 9, 0), berlin(2025, 3, 2, 9, 30));
    writeFile("Workspaces/Personal/reminders.json",
              encodeRecordList(QList<Reminder>{doneReminder("Call bank", berlin(2025, 3, 3, 9, 0), berlin(2025, 3, 3, 10, 0)),
                                               keep}));
    makePage();
    // The first row is "Call bank" whether rows follow the file or the newest done time: it is
    // written first, and 3 March is later than the 2 March of "Keep".
    QWidget *row = page->remindersColumn()->findChildren<QWidget *>(QStringLiteral("archiveRow")).first();
    hover(row);
    QTest::mouseClick(child<QWidget>(row, "archiveDelete"), Qt::LeftButton);
    settle();
    const QList<Reminder> &items = model->currentSpace()->reminders().list().items();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first().id, keep.id);
    EXPECT_EQ(rowTitles(page->remindersColumn()), (QStringList{"Keep"}));
}

TEST_F(ArchivePageTest, DownloadSavesTheSpreadsheetSelectsItInFilesAndSaysSo)
{
    writeFile("Workspaces/Personal/todos.json",
              encodeRecordList(QList<TodoItem>{doneTodo("Tax return", berlin(2025, 3, 4, 18, 0))}));
    withFileReveal = true;
    makePage();
    QTest::mouseClick(child<QWidget>(page.get(), "archiveDownload"), Qt::LeftButton);
    // The name holds the workspace and the test clock's day, 5 March 2025, so it is the same on
    // whatever day the test runs.
    const QString file = homeDir() + QStringLiteral("/Downloads/Ombrel Archive Personal 2025-03-05.csv");
    ASSERT_TRUE(QFileInfo::exists(file));
    ASSERT_TRUE(model->notices().toast().has_value());
    EXPECT_EQ(model->notices().toast()->text, QStringLiteral("Archive saved to Downloads"));
    EXPECT_EQ(model->notices().toast()->tone, Notice::Tone::success);
    ASSERT_EQ(fileReveal->revealed.size(), 1) << "the file itself, selected";
    EXPECT_EQ(fileReveal->revealed.first(), QStringList{file});
    EXPECT_TRUE(urlOpener->opened.isEmpty()) << "not only its folder";

    // A second download the same day takes the next free name.
    QTest::mouseClick(child<QWidget>(page.get(), "archiveDownload"), Qt::LeftButton);
    EXPECT_TRUE(QFileInfo::exists(homeDir() + QStringLiteral("/Downloads/Ombrel Archive Personal 2025-03-05 2.csv")));

    // No file manager could show it: said on screen.
    fileReveal->result = false;
    QTest::mouseClick(child<QWidget>(page.get(), "archiveDownload"), Qt::LeftButton);
    // A toast from the earlier downloads may still be up, so it is the text that shows this
    // click's outcome.
    ASSERT_TRUE(model->notices().toast().has_value());
    EXPECT_EQ(model->notices().toast()->text, QStringLiteral("Couldn't show it in Files"));
}

TEST_F(ArchivePageTest, AFailedDownloadSaysSoAndLogs)
{
    makePage();
    // With the target folder gone the file can't be written, which also shows that the export
    // doesn't create the folder itself.
    QDir(homeDir() + QStringLiteral("/Downloads")).removeRecursively();
    QTest::mouseClick(child<QWidget>(page.get(), "archiveDownload"), Qt::LeftButton);
    ASSERT_TRUE(model->notices().toast().has_value());
    EXPECT_EQ(model->notices().toast()->text, QStringLiteral("Couldn't save the archive"));
    EXPECT_EQ(model->notices().toast()->tone, Notice::Tone::attention);
    EXPECT_TRUE(urlOpener->opened.isEmpty());
    ASSERT_FALSE(logLines.isEmpty());
    EXPECT_TRUE(logLines.last().startsWith(QStringLiteral("Ombrel: archive export failed: ")))
        << logLines.last().toStdString();
    QDir().mkpath(homeDir() + QStringLiteral("/Downloads"));
}

TEST_F(ArchivePageTest, SwitchingTheWorkspaceShowsItsArchive)
{
    writeFile("Workspaces/Personal/todos.json",
              encodeRecordList(QList<TodoItem>{doneTodo("Personal thing", berlin(2025, 3, 4, 18, 0))}));
    makePage();
    model->workspaceEditor().createWorkspace(QStringLiteral("Work"));
    // Keeps an empty id if no workspace is titled "Work"; the ASSERT_FALSE below then stops the
    // test before it switches.
    Workspace work;
    for (const Workspace &w : model->workspaces()) {
        if (w.title == QLatin1String("Work"))
            work = w;
    }
    ASSERT_FALSE(work.id.isEmpty());
    model->switchWorkspace(work);
    settle();
    EXPECT_TRUE(rowTitles(page->todosColumn()).isEmpty());
    // The item is added after the switch, to the new workspace's own store, so it shows only if
    // the page now follows that store.
    model->space(work)->todos().setItems({doneTodo("Work thing", berlin(2025, 3, 3, 11, 0))});
    settle();
    EXPECT_EQ(rowTitles(page->todosColumn()), (QStringList{"Work thing"}));
}

} // namespace
