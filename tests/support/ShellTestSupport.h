#pragma once

#include "vocabulary/Feature.h"
#include "vocabulary/HomeBlock.h"
#include "vocabulary/NotchTab.h"

#include "AppModelFixture.h"
#include "WidgetTestSupport.h"

#include <QEnterEvent>
#include <QTest>

// The app model's fixture, for the shell's widget tests.
class ShellTest : public AppModelTest
{
protected:
    // Every feature on but the ones named.
    static QSet<Feature> allFeaturesBut(const QSet<Feature> &off = {})
    {
        QSet<Feature> on;
        for (const Feature f : Feature::allCases()) {
            if (!off.contains(f))
                on.insert(f);
        }
        return on;
    }

    AppModel &modelWith(const QSet<Feature> &features, const QList<HomeBlock> &blocks = {HomeBlock::note})
    {
        Feature::save(features);
        saveHomeBlocks(blocks);
        return makeModel();
    }
};

// A list of tabs written as their cases: tabs({NotchTab::home, NotchTab::media}).
inline QList<NotchTab> tabs(std::initializer_list<NotchTab::Value> values)
{
    QList<NotchTab> out;
    for (const auto v : values)
        out.append(v);
    return out;
}

// The pointer comes over a widget (and leaves it again).
inline void hover(QWidget *widget)
{
    const QPointF p = QRectF(widget->rect()).center();
    QEnterEvent enter(p, p, widget->mapToGlobal(p));
    QCoreApplication::sendEvent(widget, &enter);
}

inline void unhover(QWidget *widget)
{
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &leave);
}

// A press on `widget`, moves to `to` (in the widget's coordinates, inside or outside it) and a
// release there: the widget keeps the mouse from press to release, as a person's drag does.
inline void dragTo(QWidget *widget, const QPoint &from, const QPoint &to, int steps = 8)
{
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(widget, from + (to - from) * i / steps);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, to);
    QApplication::processEvents();
}

// A point of `target` (its centre by default) in the coordinates of `from`.
inline QPoint pointIn(const QWidget *from, const QWidget *target, std::optional<QPoint> at = std::nullopt)
{
    return from->mapFromGlobal(target->mapToGlobal(at.value_or(target->rect().center())));
}
