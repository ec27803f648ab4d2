/*
 * Tests the text grab view in its full and compact forms, its use as a tab and a home block, and
 * the rectangle arithmetic of the region picker. The views watch a TextGrabber that the tests
 * drive directly, and the labels are then found by object name. Its picker only stores the
 * callback it gets, so a test decides when and how a pick ends and no screen is touched. Reading a
 * picture ends some time after the call, so those steps wait until the phase is no longer reading.
 */
#include "tools/textgrab/TextGrabber.h"
#include "platform/ScreenRegionPicker.h"
#include "ui/TabPages.h"
#include "ui/planner/home/HomeBlockView.h"
#include "ui/tools/textgrab/GrabRow.h"
#include "ui/tools/textgrab/RegionPicker.h"
#include "ui/tools/textgrab/TextGrabView.h"

#include "AppModelFixture.h"
#include "FakePasteboard.h"
#include "HomeWidgetSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QLabel>
#include <QMimeData>

namespace {

// Keeps a pick open until the test calls pending with true or false. Another pick before that
// overwrites the callback, and the first one is then never called.
class StillPicker final : public ScreenRegionPicker
{
public:
    bool canReadScreen() override { return readable; }
    void pick(const QString &, std::function<void(bool)> done) override { pending = std::move(done); }
    bool readable = true;
    std::function<void(bool)> pending;
};

// Most checks need no app model and use the fixture's own grabber; the tab and home block test
// makes a model for itself.
class TextGrabViewTest : public AppModelTest
{
protected:
    void SetUp() override
    {
        AppModelTest::SetUp();
        freshGrabber();
    }
    // Replaces grabber and picker together. A view built on the old grabber holds on to it, so
    // that view must be gone before this is called.
    void freshGrabber()
    {
        grabber = std::make_unique<TextGrabber>(pasteboard, nullptr, QString());
        auto still = std::make_unique<StillPicker>();
        // Taken before the move: the grabber owns the picker from then on, and this pointer is
        // good only until the grabber is replaced or reset.
        picker = still.get();
        grabber->setPicker(std::move(still));
    }
    void TearDown() override
    {
        grabber.reset();
        AppModelTest::TearDown();
    }

    // Gives the text even while the label is hidden, so visibility is checked separately.
    QString status(QWidget &view) { return child<QLabel>(&view, "grabStatus")->text(); }

    // Declared ahead of the grabber, which is built on it, and so destroyed after it.
    FakePasteboard pasteboard;
    StillPicker *picker = nullptr;
    std::unique_ptr<TextGrabber> grabber;
};

TEST_F(TextGrabViewTest, TheStatusLineFollowsTheGrabberInBothForms)
{
    for (const bool compact : {false, true}) {
        SCOPED_TRACE(compact);
        // The second form must not start with what the first one left behind; the view of the
        // round before was destroyed at the end of the loop body.
        freshGrabber();
        TextGrabView view(*grabber, compact);
        showAt(view, {560, 220});
        EXPECT_FALSE(child(&view, "grabStatus")->isVisible());
        EXPECT_EQ(view.findChild<QWidget *>("grabPaste") != nullptr, !compact);

        grabber->pick();
        settle();
        EXPECT_EQ(status(view), "Drag over the text. Esc cancels.");
        EXPECT_FALSE(child(&view, "grabButton")->isEnabled());
        // The stored callback is emptied before it is called, so a new pick started from inside it
        // would not be wiped out. False ends the pick with nothing saved.
        std::exchange(picker->pending, nullptr)(false);
        settle();
        EXPECT_TRUE(child(&view, "grabButton")->isEnabled());

        picker->readable = false;
        grabber->pick();
        settle();
        EXPECT_EQ(status(view), "The screen can't be read");
        picker->readable = true;
        view.hide();
        view.show();
        settle();
        EXPECT_FALSE(child(&view, "grabStatus")->isVisible()) << "showing the page again rechecks";

        // There is no settle() before the next check, so read() must have put the view in its
        // reading state by the time it returns. The missing file then ends in "No text found
        // there."
        grabber->read(QStringLiteral("/nonexistent.png"), false);
        EXPECT_EQ(status(view), "Reading…");
        ASSERT_TRUE(QTest::qWaitFor([this] { return grabber->state().phase != TextGrabber::Phase::reading; }, 5000));
        settle();
        EXPECT_EQ(status(view), "No text found there.");
    }
}

TEST_F(TextGrabViewTest, GrabsFillTheListAndTheCompactCardShowsTheNewest)
{
    TextGrabView full(*grabber, false);
    showAt(full, {620, 220});
    EXPECT_EQ(child<QLabel>(&full, "grabEmpty")->text(), "What you grab shows up here, and is on the clipboard.");
    EXPECT_EQ(child(&full, "grabDropCard")->width(), 270) << "on the notch surface";

    // finish() takes a text as if it had just been read, so no picture is needed; the status
    // counts the words of the latest one, here 3.
    grabber->finish(QStringLiteral("one"));
    grabber->finish(QStringLiteral("three words here"));
    settle();
    EXPECT_EQ(status(full), "Copied · 3 words");
    EXPECT_FALSE(child(&full, "grabEmpty")->isVisible());
    const QList<GrabRow *> rows = full.findChildren<GrabRow *>();
    ASSERT_EQ(rows.size(), 2);

    // Built after the grabs on the same grabber, so it must pick up what is already there. Its
    // status line stays hidden although the full view still says "Copied · 3 words".
    TextGrabView compact(*grabber, true);
    showAt(compact, {300, 200});
    EXPECT_EQ(child<QLabel>(&compact, "grabNewest")->text(), "three words here");
    EXPECT_FALSE(child(&compact, "grabStatus")->isVisible());

    // A click on a row copies it again and says so for 1.2 s.
    GrabRow *older = nullptr;
    // Matched by text, so the test doesn't rely on the order in which findChildren() returns the
    // rows.
    for (GrabRow *row : full.findChildren<GrabRow *>())
        if (row->grab().text == QLatin1String("one"))
            older = row;
    ASSERT_NE(older, nullptr);
    QTest::mouseClick(older, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(QApplication::clipboard()->text(), "one");
    EXPECT_EQ(child<QLabel>(older, "grabAge")->text(), "Copied");
    clock.advance(GrabRow::copiedMs);
    EXPECT_NE(child<QLabel>(older, "grabAge")->text(), "Copied");
}

TEST_F(TextGrabViewTest, DraggingAPictureOverTheCardOutlinesIt)
{
    TextGrabView view(*grabber, false);
    showAt(view, {620, 220});
    QWidget *card = child(&view, "grabDropCard");
    // The drag event keeps only a pointer to this data, so the data has to outlive it.
    QMimeData picture;
    picture.setImageData(QImage(40, 20, QImage::Format_RGB32));
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &picture, Qt::LeftButton, {});
    QApplication::sendEvent(card, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(view.isDropping());
    EXPECT_EQ(child<QLabel>(&view, "grabDropText")->text(), "Drop to read it");
    QDragLeaveEvent leave;
    QApplication::sendEvent(card, &leave);
    EXPECT_FALSE(view.isDropping());
    EXPECT_EQ(child<QLabel>(&view, "grabDropText")->text(), "Or drop a picture here");

    QMimeData words;
    words.setText(QStringLiteral("not a picture"));
    EXPECT_FALSE(TextGrabView::acceptsData(words));
    EXPECT_FALSE(view.dropData(words));
    QMimeData file;
    // The test writes no such file: what counts is that the drop is taken and reading begins at
    // once, not what the read finds.
    file.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/shot.png"))});
    EXPECT_TRUE(view.dropData(file));
    EXPECT_EQ(grabber->state().phase, TextGrabber::Phase::reading);
    ASSERT_TRUE(QTest::qWaitFor([this] { return grabber->state().phase != TextGrabber::Phase::reading; }, 5000));

    // Paste Image without a picture says so until Grab Text is pressed.
    QTest::mouseClick(child<QAbstractButton>(&view, "grabPaste"), Qt::LeftButton);
    settle();
    EXPECT_TRUE(view.pasteFailed());
}

TEST_F(TextGrabViewTest, ThePageIsATabAndAHomeBlock)
{
    makeModel();
    EXPECT_TRUE(hasTabPage(NotchTab::textGrab));
    std::unique_ptr<QWidget> tab(makeTabPage(NotchTab::textGrab, *model));
    EXPECT_NE(tab->findChild<QWidget *>("grabList"), nullptr);
    HomeBlockView block(HomeBlock::textGrab, *model, {});
    ASSERT_NE(block.card(), nullptr);
    // The newest-grab label belongs to the compact form, so finding it shows which form the home
    // block uses.
    EXPECT_NE(block.card()->findChild<QWidget *>("grabNewest"), nullptr);
}

TEST(RegionPickerTest, TheDraggedRectangleIsCutFromTheStillPicture)
{
    QImage shot(200, 100, QImage::Format_RGB32);
    shot.fill(Qt::white);
    EXPECT_EQ(RegionPicker::cropped(shot, QRect(10, 10, 50, 20), 1).size(), QSize(50, 20));
    // The corners are put in order and their plain difference is the size: 60 - 10 = 50 and 30 -
    // 10 = 20. QRect's own constructor from two points would count both ends and give 51 by 21.
    EXPECT_EQ(RegionPicker::between(QPoint(60, 30), QPoint(10, 10)), QRect(10, 10, 50, 20)) << "dragged up and left";
    // At factor 2 the cut runs from (20, 20) to (80, 60), well inside the 200x100 picture, so
    // nothing is clipped.
    EXPECT_EQ(RegionPicker::cropped(shot, QRect(10, 10, 30, 20), 2).size(), QSize(60, 40)) << "device pixels";
    // From (180, 80) only 20 columns and 20 rows are left.
    EXPECT_EQ(RegionPicker::cropped(shot, QRect(180, 80, 50, 50), 1).size(), QSize(20, 20)) << "kept inside the picture";
    // Being 2 wide is enough to give a null image, although the height is 30.
    EXPECT_TRUE(RegionPicker::cropped(shot, QRect(10, 10, 2, 30), 1).isNull()) << "a click is no region";
}

} // namespace
