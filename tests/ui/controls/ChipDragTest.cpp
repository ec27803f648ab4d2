/*
 * Feeds hand-made mouse events to a ChipDrag and checks, for each gesture, which callbacks it
 * makes and which events it keeps from the chip. DragHost holds the widgets and writes each
 * callback as text into one list, so a test can compare a whole gesture, order included. The send
 * helper calls the drag's event filter directly, because its return value is what tells whether an
 * event was taken. The deliverPress helper goes through Qt's own delivery instead, which shows
 * whether the drag still listens to the chip.
 */
#include "ui/controls/ChipDrag.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A host with one watched chip at (10, 20), recording what the drag tells it.
struct DragHost
{
    // `taken` is the press callback's answer and `mayDrag` the answer to whether a drag may start;
    // both are captured by value and stay fixed for this host.
    explicit DragHost(bool taken = true, bool mayDrag = true)
    {
        chip = new QWidget(&host);
        // The offset tells the two coordinate systems apart: a move at (8, 5) in the chip has to
        // be reported as (18, 25) in the host.
        chip->setGeometry(10, 20, 40, 20);
        drag = new ChipDrag(host, {
            .press =
                [this, taken](QWidget *source) {
                    // A press reported for another widget gets its own text, so the comparison of
                    // calls fails on it.
                    calls.append(source == chip ? QStringLiteral("press") : QStringLiteral("press elsewhere"));
                    return taken;
                },
            .mayDrag = [mayDrag] { return mayDrag; },
            .move =
                [this](const QPointF &at) {
                    calls.append(QStringLiteral("move %1,%2").arg(at.x()).arg(at.y()));
                },
            .drop = [this] { calls.append(QStringLiteral("drop")); },
            .click = [this] { calls.append(QStringLiteral("click")); },
        });
        drag->watch(chip);
    }

    // Hands a mouse event at `at` in the chip's coordinates to the drag, as the chip's event
    // filter; whether the drag took it (what it leaves goes on to the chip).
    bool send(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton,
              Qt::MouseButtons held = Qt::LeftButton)
    {
        const QPointF local(at);
        // In Qt a move names no button of its own, only the ones held, so `button` counts for
        // presses and releases alone.
        QMouseEvent event(type, local, QPointF(chip->mapToGlobal(at)), type == QEvent::MouseMove ? Qt::NoButton : button,
                          held, Qt::NoModifier);
        // QObject declares eventFilter public, so calling through the base works whatever access
        // ChipDrag gives its override.
        QObject &filter = *drag;
        return filter.eventFilter(chip, &event);
    }

    // Sends a press to the chip itself, through whatever filters it has.
    void deliverPress(QPoint at)
    {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(at), QPointF(chip->mapToGlobal(at)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        // Delivery is immediate: filters installed on the chip have run by the time this returns.
        QCoreApplication::sendEvent(chip, &event);
    }

    QWidget host;
    QWidget *chip = nullptr;
    ChipDrag *drag = nullptr;
    QStringList calls;
};

struct Step
{
    QEvent::Type type;
    QPoint at;
    Qt::MouseButton button = Qt::LeftButton;
    Qt::MouseButtons held = Qt::LeftButton;
};

constexpr auto press = QEvent::MouseButtonPress;
constexpr auto move = QEvent::MouseMove;
constexpr auto release = QEvent::MouseButtonRelease;

TEST(ChipDragTest, PressMoveAndReleaseBecomeAClickOrADragInTheHostsCoordinates)
{
    struct Case
    {
        const char *what;
        bool taken;
        bool mayDrag;
        QList<Step> steps;
        QStringList calls;
        // Per step: whether the drag took the event.
        QList<bool> consumed;
    };
    // The threshold, traced from a press at (5, 5): a move to (7, 6) is about 2.2 points away, so
    // the release is still a click, while (8, 5) is exactly 3 away and starts the drag. A release
    // at (21, 30) while dragging first reports "move 31,50" and then "drop", so the drop happens
    // at the place of the release.
    const Case cases[] = {
        {"a press and a release in place are a click", true, true, {{press, {5, 5}}, {release, {5, 5}}},
         {"press", "click"}, {true, true}},
        {"a move of under 3 points is no drag", true, true, {{press, {5, 5}}, {move, {7, 6}}, {release, {7, 6}}},
         {"press", "click"}, {true, true, true}},
        {"3 points start the drag; the release moves it once more and drops it", true, true,
         {{press, {5, 5}}, {move, {8, 5}}, {move, {20, 30}}, {release, {21, 30}}},
         {"press", "move 18,25", "move 30,50", "move 31,50", "drop"}, {true, true, true, true}},
        {"once dragging, a small move counts", true, true, {{press, {5, 5}}, {move, {9, 5}}, {move, {10, 5}}},
         {"press", "move 19,25", "move 20,25"}, {true, true, true}},
        {"a press the editor does not take is left to the chip", false, true,
         {{press, {5, 5}}, {move, {20, 20}}, {release, {20, 20}}}, {"press"}, {false, false, false}},
        {"a right press is no press", true, true,
         {{press, {5, 5}, Qt::RightButton, Qt::RightButton}, {release, {5, 5}, Qt::RightButton, Qt::NoButton}}, {},
         {false, false}},
        {"while it may not drag, moves are swallowed and the release is a click", true, false,
         {{press, {5, 5}}, {move, {20, 20}}, {release, {20, 20}}}, {"press", "click"}, {true, true, true}},
        {"a move without the button held is no drag", true, true,
         {{press, {5, 5}}, {move, {20, 20}, Qt::NoButton, Qt::NoButton}, {release, {20, 20}}}, {"press", "click"},
         {true, false, true}},
        {"a right release leaves the press", true, true,
         {{press, {5, 5}}, {release, {5, 5}, Qt::RightButton}, {release, {5, 5}}}, {"press", "click"},
         {true, false, true}},
    };
    for (const Case &c : cases) {
        // A new host for each case, so that no press or drag carries over from the one before.
        DragHost host(c.taken, c.mayDrag);
        QList<bool> consumed;
        for (const Step &step : c.steps)
            consumed.append(host.send(step.type, step.at, step.button, step.held));
        EXPECT_EQ(host.calls, c.calls) << c.what;
        EXPECT_EQ(consumed, c.consumed) << c.what;
    }
}

TEST(ChipDragTest, CancelForgetsThePressAndTheDrag)
{
    DragHost host;
    host.send(press, {5, 5});
    // Ten points from the press, well past the threshold, so a drag is running when it is
    // cancelled.
    host.send(move, {15, 5});
    EXPECT_TRUE(host.drag->isPressed());
    EXPECT_TRUE(host.drag->isDragging());

    host.drag->cancel();
    EXPECT_FALSE(host.drag->isPressed());
    EXPECT_FALSE(host.drag->isDragging());
    // After the cancel both events are left to the chip, and neither a drop nor a click is
    // reported for the press that was forgotten.
    EXPECT_FALSE(host.send(move, {25, 5}));
    EXPECT_FALSE(host.send(release, {25, 5}));
    EXPECT_EQ(host.calls, (QStringList{"press", "move 25,25"}));

    // A chip no longer watched reaches the drag no more.
    host.drag->unwatch(host.chip);
    host.deliverPress({5, 5});
    // Still the press and the one move from before the cancel.
    EXPECT_EQ(host.calls.size(), 2);
}

} // namespace
