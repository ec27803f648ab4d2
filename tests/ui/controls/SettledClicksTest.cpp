/*
 * Checks that a row which moves or changes under a resting pointer ignores clicks until it has
 * been still for settleMs, while hover is reported at once. The fixture puts a row with a button
 * in a shown window, and SettledClicks watches the row and calls back with the hover state. Time
 * comes from the test clock, so a click counts or is dropped depending on the advance before it.
 */
#include "ui/controls/SettledClicks.h"

#include "TestEnvironment.h"

#include <QCursor>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A row with a button, in a window; the pointer rests where the test puts it.
class SettledClicksTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        m_window.setGeometry(50, 50, 300, 200);
        m_row = new QWidget(&m_window);
        m_row->setGeometry(0, 0, 300, 30);
        m_button = new QPushButton(QStringLiteral("×"), m_row);
        m_button->setGeometry(260, 5, 20, 20);
        m_settled = new SettledClicks(m_row, [this](bool over) { m_hover.append(over); });
        QObject::connect(m_button, &QPushButton::clicked, [this] { ++m_clicks; });
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
        // Showing the window may already have reported hover, depending on where the pointer was;
        // the tests compare the complete list.
        m_hover.clear();
    }

    void pointAt(QPoint inWindow) { QCursor::setPos(m_window.mapToGlobal(inWindow)); }

    QWidget m_window;
    QWidget *m_row = nullptr;
    QPushButton *m_button = nullptr;
    SettledClicks *m_settled = nullptr;
    QList<bool> m_hover;
    int m_clicks = 0;
};

TEST_F(SettledClicksTest, ARowThatArrivesUnderThePointerTakesClicksHalfASecondLater)
{
    // Below the row, which covers y 0 to 29. After the move it covers 30 to 59, and the pointer is
    // over the button.
    pointAt(QPoint(270, 45));
    m_row->move(0, 30);
    EXPECT_EQ(m_hover, QList<bool>{true}) << "hovered at once, though the pointer did not move";
    EXPECT_FALSE(m_settled->isSettled());

    QTest::mouseClick(m_button, Qt::LeftButton);
    EXPECT_EQ(m_clicks, 0) << "the press and its release are dropped";
    clock.advance(SettledClicks::settleMs - 1);
    QTest::mouseClick(m_button, Qt::LeftButton);
    EXPECT_EQ(m_clicks, 0);
    // Reaches settleMs exactly, so the limit itself already counts as settled.
    clock.advance(1);
    QTest::mouseClick(m_button, Qt::LeftButton);
    EXPECT_EQ(m_clicks, 1);

    // Its child made later is covered too.
    auto *later = new QPushButton(QStringLiteral("later"), m_row);
    later->setGeometry(0, 5, 40, 20);
    later->show();
    int laterClicks = 0;
    QObject::connect(later, &QPushButton::clicked, [&laterClicks] { ++laterClicks; });
    // Starts the wait again without a move. It covers the whole row: the new button is far from
    // the pointer and still has to wait.
    m_settled->changed();
    QTest::mouseDClick(later, Qt::LeftButton);
    QTest::mouseClick(later, Qt::LeftButton);
    EXPECT_EQ(laterClicks, 0);
    clock.advance(SettledClicks::settleMs);
    QTest::mouseClick(later, Qt::LeftButton);
    EXPECT_EQ(laterClicks, 1);
}

TEST_F(SettledClicksTest, ARowThatMovesOrChangesAwayFromThePointerTakesClicksAtOnce)
{
    // Outside the row both before and after the move, so no wait begins.
    pointAt(QPoint(150, 150));
    m_row->move(0, 30);
    EXPECT_EQ(m_hover, QList<bool>{false}) << "a row that left the pointer is no longer hovered";
    m_settled->changed();
    EXPECT_TRUE(m_settled->isSettled());
    QTest::mouseClick(m_button, Qt::LeftButton);
    EXPECT_EQ(m_clicks, 1);
}

} // namespace
