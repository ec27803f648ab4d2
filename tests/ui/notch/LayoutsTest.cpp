/*
 * Checks the header row's layout, two painted backgrounds and the modal alerts, each on its own
 * with no panel round them. The layout tests hand children of fixed sizes to a HeaderRowLayout and
 * compare the rectangles it gives them. The background tests render a widget into an image and
 * sample its pixels. The alert tests call functions that block until their box is closed, so each
 * one queues its answer with answerNextAlert before the call.
 */
#include "ui/notch/Alerts.h"
#include "ui/notch/HeaderRowLayout.h"
#include "ui/notch/LayerGradient.h"
#include "ui/notch/MoonlightBackground.h"

#include "Rendering.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A child with a fixed ideal and smallest size, as a tab button or chip would report.
class Sized final : public QWidget
{
public:
    Sized(QSize ideal, int smallestWidth, QWidget *parent = nullptr)
        : QWidget(parent), m_ideal(ideal), m_smallest(smallestWidth)
    {
    }
    QSize sizeHint() const override { return m_ideal; }
    // Only the width has a smaller fallback: the smallest height equals the ideal one.
    QSize minimumSizeHint() const override { return {m_smallest, m_ideal.height()}; }

private:
    QSize m_ideal;
    int m_smallest;
};

// Exact geometry in a row 692 wide and 30 high, first with no gap, then with a wide and a narrow
// one. Tabs stand 2 apart, so tab i starts at 102 × i, and each view is centred in the height: (30
// − 24) / 2 = 3 for a tab.
TEST(HeaderRowLayoutTest, PlacesTabsStatusAndTrailingViewsByTheirRoles)
{
    QWidget header;
    auto *layout = new HeaderRowLayout(0, &header);
    QList<Sized *> tabs;
    for (int i = 0; i < 6; ++i) {
        tabs.append(new Sized({100, 24}, 100, &header));
        layout->addWidget(tabs.last());
    }
    auto *status = new Sized({80, 20}, 30, &header);
    HeaderLayout::setRole(status, HeaderLayout::Role::status);
    auto *trailing = new Sized({60, 26}, 60, &header);
    HeaderLayout::setRole(trailing, HeaderLayout::Role::trailing);
    layout->addWidget(trailing); // order among roles does not matter
    layout->addWidget(status);

    header.resize(692, 30);
    layout->activate();
    // The header is never shown, so the test lays it out by hand, and does so again after each
    // change before it reads positions.
    layout->setGeometry(QRect(0, 0, 692, 30));

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(tabs[i]->geometry(), QRect(102 * i, 3, 100, 24)) << i;
    // A tab without room is parked far to the left with an empty size; its y of 15 is the middle
    // of the row.
    EXPECT_EQ(tabs[5]->geometry(), QRect(-10000, 15, 0, 0)) << "the tab that does not fit";
    EXPECT_EQ(trailing->geometry(), QRect(632, 2, 60, 26));
    // Status: 8 after the last visible tab (516) up to 8 before the trailing view (624).
    EXPECT_EQ(status->geometry(), QRect(544, 5, 80, 20));

    // With a notch the tabs split round it, and lane 2 ends at W − 176.
    layout->setGap(212);
    // Lane 1 ends at (692 − 212) / 2 = 240: two tabs reach 202, a third would reach 304. Lane 2 is
    // 516 − 452 = 64 wide, too short for a tab of 100.
    layout->setGeometry(QRect(0, 0, 692, 30));
    EXPECT_EQ(tabs[0]->x(), 0);
    EXPECT_EQ(tabs[1]->x(), 102);
    EXPECT_EQ(tabs[2]->x(), -10000) << "lane 2 (452 to 516) is too short for it";
    // The status keeps to the right end of its room, 624 − 80 = 544, so the gap does not move it.
    EXPECT_EQ(status->geometry(), QRect(544, 5, 80, 20));
    layout->setGap(40);
    // Lane 1 now runs to 326 and takes three tabs, which reach 304. In lane 2, from 366 to 516,
    // the fourth tab ends at 466 and a fifth would need 468 to 568.
    layout->setGeometry(QRect(0, 0, 692, 30));
    EXPECT_EQ(tabs[2]->x(), 204);
    EXPECT_EQ(tabs[3]->x(), 366) << "lane 2 starts at (W + gap) / 2";
    EXPECT_EQ(tabs[4]->x(), -10000);
    layout->setGap(212);

    // A hidden widget takes no part: the next tab moves into its place.
    tabs[1]->hide();
    layout->setGeometry(QRect(0, 0, 692, 30));
    EXPECT_EQ(tabs[2]->x(), 102);
}

TEST(HeaderRowLayoutTest, IdealSizeFollowsTheHeaderArithmetic)
{
    QWidget header;
    auto *layout = new HeaderRowLayout(0, &header);
    layout->addWidget(new Sized({149, 24}, 149, &header));
    layout->addWidget(new Sized({149, 24}, 149, &header));
    auto *status = new Sized({46, 22}, 20, &header);
    HeaderLayout::setRole(status, HeaderLayout::Role::status);
    layout->addWidget(status);
    auto *trailing = new Sized({46, 28}, 46, &header);
    HeaderLayout::setRole(trailing, HeaderLayout::Role::trailing);
    layout->addWidget(trailing);
    // The tabs take 149 + 2 + 149 = 300, then 8 + 46 for the status and 8 + 46 for the trailing
    // view: 408. The height is that of the tallest child, 28.
    EXPECT_EQ(layout->sizeHint(), QSize(408, 28));
    layout->setGap(212);
    // 812 is 2 × 300 + 212: the tabs' full width on both sides of the gap.
    EXPECT_EQ(layout->sizeHint(), QSize(812, 28));
    // A smallest width of 0 keeps the row from forcing its parent wider; what does not fit is left
    // out instead.
    EXPECT_EQ(layout->minimumSize().width(), 0);
}

TEST(LayerGradientTest, FillsTopToBottomAtItsLocations)
{
    LayerGradient gradient({Qt::red, Qt::blue});
    // With 101 rows, row 50 is the exact middle, where red has fallen to about half of 255.
    gradient.resize(10, 101);
    QImage image = renderWidget(gradient);
    EXPECT_GT(image.pixelColor(5, 0).red(), 250);
    EXPECT_GT(image.pixelColor(5, 100).blue(), 250);
    EXPECT_NEAR(image.pixelColor(5, 50).red(), 127, 4);

    // Blue is now reached at a fifth of the height, about row 20, and holds from there down, so
    // row 60 is pure blue.
    gradient.setLocations({0, 0.2});
    image = renderWidget(gradient);
    EXPECT_EQ(image.pixelColor(5, 60), QColor(Qt::blue));

    // A resize is drawn right away at the new size.
    gradient.resize(10, 400);
    image = renderWidget(gradient);
    EXPECT_EQ(image.height(), 400);
    // The blend now ends near row 80, so row 20 is still mostly red. A picture kept from the old
    // height would be blue here already.
    EXPECT_GT(image.pixelColor(5, 20).red(), 100);
    EXPECT_EQ(image.pixelColor(5, 399), QColor(Qt::blue));
}

TEST(MoonlightBackgroundTest, StretchesTheBackdropEdgeToEdge)
{
    MoonlightBackground backdrop;
    backdrop.resize(960, 640);
    // Rendered over white, so a corner or edge the backdrop fails to cover shows up as bright
    // pixels in the count below.
    const QImage image = renderWidget(backdrop, Qt::white);
    const auto near = [](const QColor &c, int r, int g, int b) {
        return std::abs(c.red() - r) <= 3 && std::abs(c.green() - g) <= 3 && std::abs(c.blue() - b) <= 3;
    };
    EXPECT_TRUE(near(image.pixelColor(0, 0), 12, 16, 32));
    EXPECT_TRUE(near(image.pixelColor(959, 0), 66, 80, 112));
    EXPECT_TRUE(near(image.pixelColor(959, 639), 4, 5, 12));
    EXPECT_TRUE(near(image.pixelColor(0, 639), 14, 12, 30));
    EXPECT_EQ(countPixels(image, image.rect(), [](const QColor &c) { return c.red() > 150; }), 0)
        << "no white shows through";
}

// Answers the next modal message box with `answer`.
void answerNextAlert(std::function<void(QMessageBox *)> answer)
{
    // The zero timer fires inside the event loop the modal box runs, when the box is already up.
    // Answers may therefore capture the test's locals by reference: the blocking call has not
    // returned yet.
    QTimer::singleShot(0, [answer = std::move(answer)] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            answer(box);
    });
}

// Compares the whole label, and gives null when no button carries it.
QAbstractButton *buttonTitled(QMessageBox *box, const QString &title)
{
    for (QAbstractButton *b : box->buttons())
        if (b->text() == title)
            return b;
    return nullptr;
}

TEST(AlertsTest, ConfirmDestructiveIsTrueOnlyForTheActionButton)
{
    QString text, detail;
    QStringList titles;
    answerNextAlert([&](QMessageBox *box) {
        text = box->text();
        detail = box->informativeText();
        for (QAbstractButton *b : box->buttons())
            titles.append(b->text());
        buttonTitled(box, "Delete")->click();
    });
    EXPECT_TRUE(confirmDestructive("Delete workspace?", "Its items go too.", "Delete"));
    EXPECT_EQ(text, "Delete workspace?");
    EXPECT_EQ(detail, "Its items go too.");
    EXPECT_TRUE(titles.contains("Delete"));
    EXPECT_TRUE(titles.contains("Cancel"));

    answerNextAlert([](QMessageBox *box) { buttonTitled(box, "Cancel")->click(); });
    EXPECT_FALSE(confirmDestructive("Delete workspace?", "", "Delete"));

    // Escape has to count as Cancel, never as consent.
    answerNextAlert([](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_FALSE(confirmDestructive("Delete workspace?", "", "Delete"));
}

TEST(AlertsTest, InfoAlertHasOneOkButton)
{
    QStringList titles;
    answerNextAlert([&](QMessageBox *box) {
        for (QAbstractButton *b : box->buttons())
            titles.append(b->text());
        box->buttons().first()->click();
    });
    showInfoAlert("Exported", "The file is in Downloads.");
    // Comparing the whole list checks the label and that there is no second button.
    EXPECT_EQ(titles, QStringList{"OK"});
}

} // namespace
