#pragma once

// Mouse events go through the window, as a person's do: to the widget under the pointer, with
// the press's grab, enter and leave.
#define QTEST_QPA_MOUSE_HANDLING

#include "TestEnvironment.h"
#include "WidgetTestSupport.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>

// Readable failures for texts and lists of texts.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

template<class T = QWidget>
QList<T *> visibleChildren(const QObject *parent, const char *name)
{
    QList<T *> out;
    for (T *w : parent->findChildren<T *>(QString::fromLatin1(name))) {
        if (w->isVisible())
            out.append(w);
    }
    return out;
}

inline QPoint centerOf(const QWidget *w)
{
    return w->rect().center();
}

// A press, a few moves and a release, the way a person drags.
inline void dragBy(QWidget *widget, const QPoint &from, const QPoint &by, int steps = 6)
{
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(widget, from + by * i / steps);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, from + by);
    QApplication::processEvents();
}
