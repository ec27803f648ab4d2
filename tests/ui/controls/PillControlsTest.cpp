/*
 * Draws pills, a switch, menu capsules and card backgrounds into images to check single pixels,
 * and sends them synthetic mouse events to check callbacks and hit areas. Most expected greys are
 * white at some opacity over black: 7 % gives 0.07 × 255 ≈ 18 and 16 % gives 41. Sample points
 * such as (5, 14) depend on the control's size, so the pills are resized to their size hint before
 * they are drawn. An image is a snapshot, so a change of state (enabled, pressed, surface) needs a
 * new render before its pixels are read.
 */
#include "ui/controls/CardBackground.h"
#include "look/ControlPainting.h"
#include "ui/controls/GlassPill.h"
#include "ui/controls/NotchSwitch.h"
#include "ui/controls/PillButton.h"
#include "ui/controls/PillButtonStyle.h"
#include "ui/controls/PillLabel.h"
#include "ui/controls/PillMenu.h"

#include "Rendering.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// One channel is enough because white mixed over black has equal red, green and blue. It says
// nothing useful about a tinted pixel, so coloured parts are tested per channel instead.
int grey(const QColor &c)
{
    return c.red();
}

// Pixels of title text: clearly brighter (or darker) than the capsule around them.
int textPixels(const QImage &image, const std::function<bool(const QColor &)> &test)
{
    // The window skips 14 points at either end and covers rows 6 to 21 of a 28-point pill, which
    // keeps the rim and the round ends out of the count. The tests compare with a minimum such as
    // 20 pixels, since the exact number depends on the font.
    return countPixels(image, QRect(14, 6, image.width() - 28, 16), test);
}

TEST(PillButtonTest, ClickRunsTheActionOnceAndADisabledPillDoesNothing)
{
    // Captured by reference, so the count shows both that the action ran and that it ran just once
    // per click.
    int runs = 0;
    PillButton button("Sign In", "person.crop.circle", true, [&] { ++runs; });
    button.resize(button.sizeHint());
    EXPECT_EQ(button.sizeHint().height(), 28);

    QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
    EXPECT_EQ(runs, 1);

    // (1, 1) is inside the widget's rectangle but outside its rounded end, so this fails if the
    // hit test falls back to the plain rectangle.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(runs, 1) << "the corner lies outside the capsule";

    button.setEnabled(false);
    QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
    EXPECT_EQ(runs, 1);
}

TEST(PillButtonTest, ProminentIsBlackOnWhiteAndDimsWhenDisabled)
{
    // The empty action is enough here, as this test only draws the button and does not click it.
    PillButton prominent("Connect Calendar", "calendar", true, {});
    prominent.resize(prominent.sizeHint());
    const QImage on = renderWidget(prominent);
    EXPECT_EQ(grey(on.pixelColor(5, 14)), 255) << "white capsule inside its left end";
    EXPECT_EQ(on.pixelColor(0, 0).red(), 0) << "rounded corner leaves the background";
    EXPECT_GT(textPixels(on, [](const QColor &c) { return c.red() < 60; }), 20) << "black content";

    // Dimming applies to the whole pill: white at 40 % over black is 0.4 × 255 = 102. The quiet
    // pill below multiplies the same way, 0.07 × 0.4 × 255 ≈ 7.
    prominent.setEnabled(false);
    const QImage off = renderWidget(prominent);
    EXPECT_NEAR(grey(off.pixelColor(5, 14)), 102, 2) << "drawn at 40 %";

    PillButton quiet("Add Codex", "plus", false, {});
    quiet.resize(quiet.sizeHint());
    const QImage q = renderWidget(quiet);
    // White at 7 % inside, the 1-point rim at the edge, bright text.
    EXPECT_NEAR(grey(q.pixelColor(5, 14)), 18, 2);
    // Row 0 at mid-width lies on the rim. A value above 50 tells it apart from the fill, which is
    // only about 18.
    EXPECT_GT(grey(q.pixelColor(quiet.width() / 2, 0)), 50) << "rim is brightest at the top";
    EXPECT_GT(textPixels(q, [](const QColor &c) { return c.red() > 180; }), 20);
    quiet.setEnabled(false);
    EXPECT_NEAR(grey(renderWidget(quiet).pixelColor(5, 14)), 7, 2);
}

TEST(PillStyleTest, QuietPillIsRedOnlyWhenDestructiveAndNeverDimmed)
{
    PillStyledButton plain("Cancel");
    plain.resize(plain.sizeHint());
    PillStyledButton destructive("Delete");
    destructive.setDestructive(true);
    destructive.resize(destructive.sizeHint());

    // Red alone would also match white text, so red must lead green by more than 60. White (255,
    // 255, 255) passes the first condition and fails the second.
    const auto reddish = [](const QColor &c) { return c.red() > 120 && c.red() > c.green() + 60; };
    EXPECT_EQ(textPixels(renderWidget(plain), reddish), 0);
    EXPECT_GT(textPixels(renderWidget(plain), [](const QColor &c) { return c.green() > 180; }), 15);
    EXPECT_GT(textPixels(renderWidget(destructive), reddish), 15);

    const QImage enabled = renderWidget(plain);
    EXPECT_NEAR(grey(enabled.pixelColor(5, 14)), 18, 2) << "glass capsule at 7 %";
    plain.setEnabled(false);
    // Compares the complete images, so any change in fill, rim or text on disabling fails the
    // test. This is where the style differs from PillButton, whose quiet form dims.
    EXPECT_EQ(renderWidget(plain), enabled) << "the quiet style does not dim itself";

    // Pressed, the glass brightens to 16 %.
    plain.setEnabled(true);
    // A press without a release holds the button down while it is drawn. The release afterwards
    // ends the press, so the button isn't left in the pressed state.
    QTest::mousePress(&plain, Qt::LeftButton, {}, plain.rect().center());
    EXPECT_NEAR(grey(renderWidget(plain).pixelColor(5, 14)), 41, 2);
    QTest::mouseRelease(&plain, Qt::LeftButton, {}, plain.rect().center());
}

TEST(PillStyleTest, ProminentPillPressesTo80AndDimsTo40)
{
    // The flag in PillButtonStyle selects the prominent form; left out, as for the second button
    // below, the quiet form is used.
    PillStyledButton button("Start", PillButtonStyle{true});
    button.resize(button.sizeHint());
    EXPECT_EQ(button.sizeHint().height(), 28);
    EXPECT_EQ(grey(renderWidget(button).pixelColor(5, 14)), 255);
    QTest::mousePress(&button, Qt::LeftButton, {}, button.rect().center());
    // 80 % of white is 0.8 × 255 = 204. The release has to come before the button is disabled, so
    // that the next render shows only the disabled look at 102.
    EXPECT_NEAR(grey(renderWidget(button).pixelColor(5, 14)), 204, 2);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, button.rect().center());
    button.setEnabled(false);
    EXPECT_NEAR(grey(renderWidget(button).pixelColor(5, 14)), 102, 2);

    // 16 points of padding on each side of the semibold title, 14 for the quiet form.
    EXPECT_EQ(button.sizeHint().width(),
              int(std::ceil(32 + QFontMetricsF(button.font()).horizontalAdvance("Start"))));
    // The weight is part of the width: the expected widths are measured with each button's own
    // font, so a wrong weight would change both sides of that comparison and go unnoticed without
    // this check.
    EXPECT_EQ(button.font().weight(), QFont::DemiBold);
    PillStyledButton quiet("Start");
    EXPECT_EQ(quiet.sizeHint().width(),
              int(std::ceil(28 + QFontMetricsF(quiet.font()).horizontalAdvance("Start"))));
    EXPECT_EQ(quiet.font().weight(), QFont::Medium);
}

TEST(GlassPillTest, PaintsTheCapsuleBehindAnyWidget)
{
    QWidget content;
    content.resize(80, 26);
    // The pill is attached to a plain QWidget that has no painting of its own, so the grey read at
    // its centre can only come from the pill.
    GlassPill *pill = GlassPill::apply(&content);
    EXPECT_EQ(GlassPill::apply(&content), pill) << "applied once";
    EXPECT_NEAR(grey(renderWidget(content).pixelColor(40, 13)), 18, 2);
    EXPECT_EQ(renderWidget(content).pixelColor(0, 0).red(), 0);
    pill->setPressed(true);
    EXPECT_NEAR(grey(renderWidget(content).pixelColor(40, 13)), 41, 2);
}

// The default y of 9 is the middle row of the 18-point switch, where the knob is at its widest and
// its left and right edges can be read from x alone.
class NotchSwitchTest : public ::testing::Test
{
protected:
    // Track colour where the knob is not, knob colour where it is.
    static QColor at(const QImage &image, int x, int y = 9) { return image.pixelColor(x, y); }
};

TEST_F(NotchSwitchTest, ClickFlipsItAndTheKnobRestsTwoPointsFromEitherEnd)
{
    NotchSwitch toggle;
    toggle.resize(toggle.sizeHint());
    EXPECT_EQ(toggle.sizeHint(), QSize(30, 18));
    QSignalSpy toggled(&toggle, &QAbstractButton::toggled);

    const QImage off = renderWidget(toggle);
    // The knob is 14 points wide: 18 high less 2 at top and bottom. Off, it covers x from 2 to 16
    // with its centre at 9; on, it covers 14 to 28 with its centre at 21. The sample points 1, 3,
    // 26 and 28 sit just on either side of those edges.
    EXPECT_EQ(at(off, 9), QColor(Qt::white)) << "knob centre at the leading end";
    EXPECT_NEAR(at(off, 21).red(), 46, 2) << "track white at 18 %";
    EXPECT_LT(at(off, 1).red(), 80) << "2 points of track before the knob";
    EXPECT_GT(at(off, 3).red(), 240);

    QTest::mouseClick(&toggle, Qt::LeftButton, {}, QPoint(15, 9));
    ASSERT_EQ(toggled.count(), 1);
    // The first index picks the emission, the second its argument, here the new state.
    EXPECT_TRUE(toggled.at(0).at(0).toBool());
    EXPECT_TRUE(toggle.isOn());
    EXPECT_EQ(toggle.knobProgress(), 1) << "not on screen: no animation";
    EXPECT_EQ(toggle.accessibleDescription(), "On");

    const QImage on = renderWidget(toggle);
    EXPECT_EQ(at(on, 21), QColor(Qt::white)) << "knob centre at the trailing end";
    const QColor track = at(on, 9);
    EXPECT_NEAR(track.red(), 77, 2);
    EXPECT_NEAR(track.green(), 217, 2);
    EXPECT_NEAR(track.blue(), 115, 2);
    EXPECT_GT(at(on, 26).red(), 240);
    EXPECT_LT(at(on, 28).red(), 120) << "2 points of green after the knob";

    QTest::mouseClick(&toggle, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_TRUE(toggle.isOn()) << "the corner outside the capsule is no hit";
    QTest::mouseClick(&toggle, Qt::LeftButton, {}, QPoint(15, 9));
    EXPECT_FALSE(toggle.isOn());
    EXPECT_EQ(toggled.count(), 2);
    EXPECT_EQ(toggle.accessibleDescription(), "Off");
}

TEST_F(NotchSwitchTest, SlidesWhileOnScreenAndJumpsWhenTheModelSetsIt)
{
    QWidget window;
    window.resize(60, 40);
    auto *toggle = new NotchSwitch(&window);
    toggle->move(10, 10);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(15, 9));
    EXPECT_TRUE(toggle->isOn());
    // Must be read right after the click, before the event loop has had time to finish the slide.
    // The wait below then runs the loop for up to one second until the knob arrives.
    EXPECT_LT(toggle->knobProgress(), 1) << "the knob slides";
    EXPECT_TRUE(QTest::qWaitFor([&] { return toggle->knobProgress() == 1; }, 1000));

    // No waiting in between: a value set in code has to be in place on the very next line, unlike
    // the click above.
    toggle->setOn(false);
    EXPECT_EQ(toggle->knobProgress(), 0);
}

TEST(PillMenuTest, LabelShowsTheSelectionAndPickingCallsChooseWithoutSelecting)
{
    QList<int> chosen;
    using Menu = PillMenu<int>;
    // Arguments are the selected value, the choices as value and title, an optional function for a
    // shorter label, and the callback for a pick.
    Menu menu(2, {{1, "One"}, {2, "Two"}, {3, "Three"}}, {}, [&](const int &v) { chosen.append(v); });
    EXPECT_EQ(menu.label(), "Two");
    EXPECT_EQ(menu.sizeHint(), PillLabel::sizeFor("Two"));

    QList<MenuEntry> entries = menu.menuEntries();
    ASSERT_EQ(entries.size(), 3);
    EXPECT_FALSE(entries[0].checked);
    EXPECT_TRUE(entries[1].checked);
    EXPECT_EQ(entries[2].title, "Three");
    // Calls the entry's handler directly, so the callback is tested without opening a popup. The
    // menu reports 3 but keeps 2 until setSelection is called.
    entries[2].handler();
    EXPECT_EQ(chosen, QList<int>{3});
    EXPECT_EQ(menu.selection(), 2) << "the caller changes the selection";
    EXPECT_EQ(menu.label(), "Two");

    // 7 is not among the choices. The menu accepts it without falling back to a choice: the label
    // goes empty and no entry is checked.
    menu.setSelection(7);
    EXPECT_EQ(menu.label(), "") << "no choice matches and there is no short title";
    for (const MenuEntry &e : menu.menuEntries())
        EXPECT_FALSE(e.checked);

    // With a short-title function the label is built from the value, so 1 becomes "1h" and "One
    // hour" is left to the menu entry.
    Menu short_(1, {{1, "One hour"}}, [](const int &v) { return QString::number(v) + "h"; }, {});
    EXPECT_EQ(short_.label(), "1h");
}

TEST(PillMenuTest, AClickOpensTheChoicesBelowTheCapsule)
{
    QWidget window;
    window.resize(300, 200);
    QString chosen;
    auto *menu = new PillMenu<QString>("b", {{"a", "Alpha"}, {"b", "Beta"}}, {},
                                       [&](const QString &v) { chosen = v; }, &window);
    menu->move(40, 30);
    menu->resize(menu->sizeHint());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QPoint shownAt;
    QStringList shownTitles;
    bool betaChecked = false;
    // Has to be queued before the click. The click doesn't return until the popup has closed, so
    // this code runs while the popup is open and is what closes it. An ASSERT in here leaves only
    // the lambda, not the test.
    QTimer::singleShot(0, [&] {
        auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(popup, nullptr);
        shownAt = popup->pos();
        for (QAction *a : popup->actions()) {
            shownTitles.append(a->text());
            if (a->text() == "Beta")
                betaChecked = a->isChecked();
        }
        // Return triggers the active entry, so the first one is made active beforehand; that picks
        // "Alpha" and reports its value "a".
        popup->setActiveAction(popup->actions().first());
        QTest::keyClick(popup, Qt::Key_Return);
    });
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rect().center());

    EXPECT_EQ(shownTitles, (QStringList{"Alpha", "Beta"}));
    EXPECT_TRUE(betaChecked);
    // The popup's top left corner meets the capsule's bottom left corner, compared in screen
    // coordinates because a popup is a window of its own.
    EXPECT_EQ(shownAt, menu->mapToGlobal(QPoint(0, menu->height())));
    EXPECT_EQ(chosen, "a");
}

TEST(CardBackgroundTest, NotchCardIsTransparentWithAThinRimAndMoonlightCardIsFilled)
{
    QWidget window;
    auto *card = new QWidget(&window);
    card->resize(120, 80);
    CardBackground *look = CardBackground::apply(card);
    EXPECT_EQ(CardBackground::apply(card), look);
    EXPECT_EQ(cardBackground(card), card);

    const auto alphaAt = [](const QImage &image, int x, int y) { return image.pixelColor(x, y).alpha(); };

    ASSERT_EQ(look->surface(), Surface::notch);
    // On a transparent background the alpha channel gives the painted opacity directly, with no
    // background colour mixed in.
    const QImage notch = renderWidget(*card, Qt::transparent);
    EXPECT_EQ(alphaAt(notch, 60, 40), 0) << "no fill on the notch";
    // Half a point of line covers half of a pixel, so the opacity is halved: 0.26 × 0.5 × 255 ≈
    // 33. At mid-height the same sum with 0.1 gives about 13.
    EXPECT_NEAR(alphaAt(notch, 60, 0), 0.26 * 0.5 * 255, 4) << "0.5 pt of rim at the top";
    EXPECT_NEAR(alphaAt(notch, 0, 40), 0.1 * 0.5 * 255, 4) << "the rim fades toward the middle";
    EXPECT_EQ(alphaAt(notch, 60, 1), 0) << "the rim lies inside the edge";
    EXPECT_EQ(alphaAt(notch, 0, 0), 0) << "rounded corner";

    // Set on the parent window, yet the card's look reports it: the surface is inherited by child
    // widgets, also after the look has been applied.
    setSurface(&window, Surface::moonlight);
    EXPECT_EQ(look->surface(), Surface::moonlight);
    const QImage moon = renderWidget(*card, Qt::transparent);
    EXPECT_NEAR(alphaAt(moon, 60, 40), 0.055 * 255, 2) << "faint fill on moonlight";
    // The rim is blended over the fill, so it adds only to the 0.945 the fill leaves open: 0.055 +
    // 0.195 × 0.945 ≈ 0.239, or about 61 of 255.
    EXPECT_NEAR(alphaAt(moon, 60, 0), (0.055 + 0.26 * 0.75 * 0.945) * 255, 5) << "0.75 pt rim";
    EXPECT_EQ(alphaAt(moon, 0, 0), 0);
}

TEST(CardBackgroundTest, ChildrenDrawOverTheCard)
{
    QWidget card;
    card.resize(100, 60);
    cardBackground(&card);
    auto *child = new QWidget(&card);
    // The child covers the top ten rows, rim included. A card painted after its children would
    // tint the red at (50, 0).
    child->setGeometry(0, 0, 100, 10);
    child->setAutoFillBackground(true);
    QPalette p = child->palette();
    p.setColor(QPalette::Window, Qt::red);
    child->setPalette(p);
    const QImage image = renderWidget(card, Qt::transparent);
    EXPECT_EQ(image.pixelColor(50, 0), QColor(Qt::red));
}

TEST(ControlPaintingTest, StrokeInsideKeepsTheWholeLineWithinTheRect)
{
    const QImage image = paintImage({40, 20}, [](QPainter &p) {
        strokeInsideRoundedRect(p, QRectF(5, 5, 30, 10), 5, QColor(Qt::white), 2);
    }, Qt::transparent);
    // Equal counts for the full image and for the rectangle mean that no painted pixel, however
    // faint, lies outside it.
    EXPECT_EQ(countPixels(image, image.rect(), [](const QColor &c) { return c.alpha() > 0; }),
              countPixels(image, QRect(5, 5, 30, 10), [](const QColor &c) { return c.alpha() > 0; }));
    // Column 20 is on the straight part of the top edge, so the 2-point line fills rows 5 and 6
    // completely and leaves row 7 empty.
    EXPECT_EQ(image.pixelColor(20, 5).alpha(), 255);
    EXPECT_EQ(image.pixelColor(20, 6).alpha(), 255);
    EXPECT_EQ(image.pixelColor(20, 7).alpha(), 0);
}

} // namespace
