/*
 * Fills the current workspace with sample notes, to-dos and routines, shows the Home page on a
 * black panel and saves a picture of it, so it produces a file more than it checks behaviour.
 */
#include "ui/planner/home/HomeView.h"
#include "store/WorkspaceData.h"

#include "AppModelFixture.h"
#include "HomeWidgetSupport.h"

#include <QDir>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Writes docs/home.png when OMBREL_DOCS_DIR names a folder; skipped otherwise.
class HomeScreenshotTest : public AppModelTest
{
};

// The notch panel is black; the page draws on it.
class Panel final : public QWidget
{
protected:
    // The temporary painter lives until the end of the statement, so painting has ended before the
    // handler returns.
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), Qt::black); }
};

TEST_F(HomeScreenshotTest, HomeWithItsThreeDefaultBlocks)
{
    const QString folder = qEnvironmentVariable("OMBREL_DOCS_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "set OMBREL_DOCS_DIR to write the picture";

    // Set before the model is made, so whatever is worked out from the clock comes out the same in
    // every run.
    clock.set(QDateTime(QDate(2025, 3, 4), QTime(9, 15)).toUTC());
    makeModel();
    WorkspaceData &space = *model->currentSpace();
    space.note().setText(QStringLiteral("Ask Lena about the offsite dates\nDentist Thu 16:30\nWi-Fi: moonlight-42"));
    for (const char *title : {"Send the March invoices", "Call the bank about the card", "Book train to Leipzig",
                              "Renew the library books", "Order printer ink"})
        space.todos().add(QString::fromUtf8(title));
    space.todos().toggleDone(space.todos().items().at(3).id);
    // Ticking leaves the store's order alone, so index 4 is still the last title added.
    space.todos().toggleDone(space.todos().items().at(4).id);
    const QUuid rent = *space.routines().add(QStringLiteral("Pay rent"), 1);
    space.routines().add(QStringLiteral("Water the plants"), 1);
    space.routines().add(QStringLiteral("Back up the laptop"), 1);
    space.routines().toggleDone(rent);

    // Owns the layout and the page through Qt's parent links; being local, it goes before the
    // fixture's model does.
    Panel panel;
    auto *layout = new QVBoxLayout(&panel);
    layout->setContentsMargins(14, 12, 14, 14);
    layout->addWidget(new HomeView(*model, &panel));
    showAt(panel, {760, 250});
    // A focused field could leave its text cursor in the picture.
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();

    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/home.png");
    ASSERT_TRUE(panel.grab().save(file));
}

} // namespace
