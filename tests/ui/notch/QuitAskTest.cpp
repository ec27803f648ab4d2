/*
 * Tests the card that asks before the app quits, and the line clamping that keeps long text to a
 * set number of lines. The model holds whether the question is open: the header's power button
 * sets it, and Cancel or Escape clears it. The card is built by each test itself, on a model whose
 * timers and reminders were started beforehand, and its warnings are compared with the model's.
 * The last test runs the real event loop to see the application end.
 */
#include "Rendering.h"
#include "ShellTestSupport.h"

#include "ui/notch/HeaderBar.h"
#include "ui/notch/HeaderButtons.h"
#include "look/LineClamp.h"
#include "ui/notch/QuitAsk.h"
#include "look/Theme.h"
#include "store/TimerStore.h"
#include "store/WorkspaceData.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QSignalSpy>
#include <QTimer>

namespace {

class QuitAskTest : public ShellTest
{
protected:
    // Reads the accessible names, which carry each warning in full, in the order the card's rows
    // are found.
    QStringList rowTexts(const QuitAsk &ask) const
    {
        QStringList out;
        for (QWidget *row : ask.findChildren<QWidget *>(QStringLiteral("quitWarning")))
            out.append(row->accessibleName());
        return out;
    }
};

TEST(LineClampTest, LongTextIsCutAtTheEndOfItsLastAllowedLine)
{
    const QFont font = Theme::font(11);
    const QFontMetricsF metrics(font);
    const qreal width = 200;

    const QString shortText = QStringLiteral("Timer \"Tea\" is running");
    EXPECT_EQ(clampedLines(shortText, font, width, 2), QStringList{shortText});
    // Empty text gives an empty list, not one blank line.
    EXPECT_TRUE(clampedLines(QString(), font, width, 2).isEmpty());

    QString longText;
    for (int i = 0; i < 30; ++i)
        longText += QStringLiteral("word%1 ").arg(i);
    longText = longText.trimmed();
    const QStringList lines = clampedLines(longText, font, width, 2);
    ASSERT_EQ(lines.size(), 2);
    // The first line is an untouched start of the text; only the last allowed line is cut, ending
    // in an ellipsis.
    EXPECT_TRUE(longText.startsWith(lines.at(0)));
    EXPECT_TRUE(lines.at(1).endsWith(QChar(0x2026))) << lines.at(1).toStdString();
    // The ellipsis counts towards the width, so the cut line has to fit 200 pixels with it.
    for (const QString &line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), width);

    // A text of about one and a half lines wraps onto two without a cut.
    QString twoLines;
    // Words are added until the text measures at least 300 pixels, one and a half times the width,
    // so it needs a second line whatever font the machine supplies.
    for (int i = 0; metrics.horizontalAdvance(twoLines) < 1.5 * width; ++i)
        twoLines += QStringLiteral(" word%1").arg(i);
    twoLines = twoLines.trimmed();
    const QStringList wrapped = clampedLines(twoLines, font, width, 2);
    ASSERT_EQ(wrapped.size(), 2);
    // Wrapping drops only the space at the break, so joining with one space gives the text back.
    EXPECT_EQ(wrapped.join(QLatin1Char(' ')), twoLines);
}

TEST_F(QuitAskTest, WithNoRunningWorkTheCardAsksAndOffersTheTwoButtonsOnly)
{
    AppModel &m = modelWith(allFeaturesBut());
    QuitAsk ask(m);
    ask.adjustSize();
    EXPECT_TRUE(ask.warnings().isEmpty());
    // Without warnings the container is not created at all, rather than left empty.
    EXPECT_EQ(ask.findChild<QWidget *>(QStringLiteral("quitWarnings")), nullptr);
    auto *question = child<QLabel>(&ask, QStringLiteral("quitQuestion"));
    EXPECT_EQ(question->text(), "Are you sure to close Ombrel?");
    EXPECT_EQ(ask.width(), 288);
    EXPECT_EQ(child<QAbstractButton>(&ask, QStringLiteral("quitCancel"))->text(), "Cancel");
    EXPECT_EQ(child<QAbstractButton>(&ask, QStringLiteral("quitClose"))->text(), "Close Ombrel");
    EXPECT_EQ(child(&ask, QStringLiteral("quitCancel"))->height(), 28);
}

// With no blur behind it the card's own backing keeps the page under it from reading through:
// drawn over white and over black, no pixel of the card differs by more than a trace.
TEST_F(QuitAskTest, ThePageBehindTheCardDoesNotReadThroughIt)
{
    AppModel &m = modelWith(allFeaturesBut());
    // A running timer puts a warning row in the card, so the row's area is compared too.
    m.roots().timers().start(QStringLiteral("Tea"), 300);
    QuitAsk ask(m);
    ask.resize(ask.sizeHint());
    const QImage overWhite = renderWidget(ask, Qt::white);
    const QImage overBlack = renderWidget(ask, Qt::black);
    // Inside the rounded corners only.
    const QRect inner = ask.rect().adjusted(18, 18, -18, -18);
    // The largest difference in any one colour channel: 0 for a fully opaque card, 255 where white
    // and black show straight through. The limit of 16 lets about 6 percent of the background
    // through.
    int worst = 0;
    for (int y = inner.top(); y <= inner.bottom(); ++y) {
        for (int x = inner.left(); x <= inner.right(); ++x) {
            const QColor a = overWhite.pixelColor(x, y);
            const QColor b = overBlack.pixelColor(x, y);
            worst = std::max({worst, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                              std::abs(a.blue() - b.blue())});
        }
    }
    EXPECT_LE(worst, 16) << "what lies behind shows through the card";
}

TEST_F(QuitAskTest, ThePowerButtonAsksWithTheWorkQuittingWouldInterruptAndCancelWithdraws)
{
    AppModel &m = modelWith(allFeaturesBut());
    m.roots().timers().start(QStringLiteral("Tea"), 300);
    // Set an hour ahead on the fixture's clock, so the reminder is still pending when the card
    // collects its warnings.
    m.currentSpace()->reminders().add(QStringLiteral("Call the bank"), clock.now().addSecs(3600));
    HeaderBar bar(m);
    showAt(bar, QSize(692, 36));
    auto *power = child(&bar, QStringLiteral("powerButton"));
    QTest::mouseClick(power, Qt::LeftButton, {}, power->rect().center());
    ASSERT_TRUE(m.askingQuit());

    // The host lays the card over the page while the question is asked.
    QuitAsk ask(m);
    showAt(ask, ask.sizeHint());
    // The card shows the model's own list, in the same order: the timer first, then the reminder.
    EXPECT_EQ(ask.warnings(), m.quitWarnings());
    ASSERT_EQ(ask.warnings().size(), 2);
    EXPECT_EQ(rowTexts(ask), ask.warnings());
    EXPECT_TRUE(ask.warnings().at(0).contains("Tea"));
    EXPECT_TRUE(ask.warnings().at(1).contains("Call the bank"));
    EXPECT_TRUE(child(&ask, QStringLiteral("quitWarnings"))->isVisible());

    QTest::mouseClick(child(&ask, QStringLiteral("quitCancel")), Qt::LeftButton);
    EXPECT_FALSE(m.askingQuit());

    // Cancel while nothing is asked tells nobody.
    QSignalSpy changed(&m, &AppModel::askingQuitChanged);
    QTest::mouseClick(child(&ask, QStringLiteral("quitCancel")), Qt::LeftButton);
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(QuitAskTest, EscapeWithdrawsTheQuestionButNeverQuits)
{
    AppModel &m = modelWith(allFeaturesBut());
    m.setAskingQuit(true);
    QuitAsk ask(m);
    showAt(ask, ask.sizeHint());
    QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
    QTest::keyClick(&ask, Qt::Key_Escape);
    // Cancel's key presses the button for a moment before it acts.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !m.askingQuit(); }, 2000));
    EXPECT_EQ(quitting.count(), 0);
    // "Close Ombrel" has no key of its own: Return does nothing.
    m.setAskingQuit(true);
    QTest::keyClick(&ask, Qt::Key_Return);
    // Nothing happening cannot be waited for, so a fixed pause gives a key press that acts late
    // the time to show itself.
    QTest::qWait(200);
    EXPECT_TRUE(m.askingQuit());
}

TEST_F(QuitAskTest, ALongWarningTakesAtMostTwoLines)
{
    AppModel &m = modelWith(allFeaturesBut());
    QString title;
    // Twelve repeats make 251 characters once trimmed, far more than two lines of the card hold.
    for (int i = 0; i < 12; ++i)
        title += QStringLiteral("very long timer name ");
    m.roots().timers().start(title.trimmed(), 300);
    QuitAsk ask(m);
    showAt(ask, ask.sizeHint());
    auto *row = child(&ask, QStringLiteral("quitWarning"));
    // The bounds allow for rounding to whole pixels: with a line spacing of 14.5, two lines are 29
    // and the row may be 28 to 30 high. The lower bound shows that the second line is really used.
    const qreal line = QFontMetricsF(row->font()).lineSpacing();
    EXPECT_LE(row->height(), int(std::ceil(2 * line)) + 1);
    EXPECT_GE(row->height(), int(2 * line) - 1);
}

TEST_F(QuitAskTest, CloseOmbrelEndsTheApplicationThroughItsQuit)
{
    AppModel &m = modelWith(allFeaturesBut());
    m.setAskingQuit(true);
    QuitAsk ask(m);
    showAt(ask, ask.sizeHint());
    QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
    auto *close = child(&ask, QStringLiteral("quitClose"));
    // exec() blocks, so the click is queued first and runs once the loop has started.
    QTimer::singleShot(0, close, [close] { QTest::mouseClick(close, Qt::LeftButton); });
    // A quit that never comes ends the loop with another status.
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(7); });
    // A normal quit returns 0, which tells it apart from the timeout's 7.
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(quitting.count(), 1);
}

} // namespace
