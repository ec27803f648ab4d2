#pragma once

#include "app/AppModel.h"
#include "app/Feature.h"
#include "planner/HomeBlock.h"

#include "FakeLoginItems.h"
#include "FakeNotifications.h"
#include "FakeUrlOpener.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

// A model on the test's own data folder and settings, with fake services, for the shell's
// widget tests.
class ShellTest : public DataFolderTest
{
protected:
    void TearDown() override
    {
        model.reset();
        DataFolderTest::TearDown();
    }

    AppModel &makeModel()
    {
        model.reset();
        AppServices services;
        auto opener = std::make_unique<FakeUrlOpener>();
        auto notes = std::make_unique<FakeNotifications>();
        notes->autoAnswer = true;
        urlOpener = opener.get();
        services.urlOpener = std::move(opener);
        services.notifications = std::move(notes);
        services.loginItems = std::make_unique<FakeLoginItems>();
        model = std::make_unique<AppModel>(std::move(services));
        return *model;
    }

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

    std::unique_ptr<AppModel> model;
    FakeUrlOpener *urlOpener = nullptr;
};

// Finds the one child with this objectName; fails the test when there is none.
template<class T = QWidget>
T *child(const QObject *parent, const QString &name)
{
    T *found = parent->findChild<T *>(name);
    EXPECT_NE(found, nullptr) << "no child named " << name.toStdString();
    return found;
}

// Runs what is queued, widgets retired with deleteLater included.
inline void settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

inline void showAt(QWidget &widget, const QSize &size)
{
    widget.resize(size);
    widget.show();
    settle();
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
