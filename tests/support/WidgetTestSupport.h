#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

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

// Shows a top-level widget at a size and lets it lay out.
inline void showAt(QWidget &widget, const QSize &size)
{
    widget.resize(size);
    widget.show();
    settle();
}
