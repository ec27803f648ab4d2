#pragma once

#include "BerlinTime.h"
#include "TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QVBoxLayout>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// The test process runs in Europe/Berlin with the C locale.

// The named child, failing the test when it is missing.
template<class T = QWidget>
T *child(const QObject *parent, const char *name)
{
    T *found = parent->findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << "no child " << name;
    return found;
}

// Shows a page as a window of the given size and waits until it is on screen.
inline bool showPage(QWidget &page, QSize size)
{
    page.resize(size);
    page.show();
    return QTest::qWaitForWindowExposed(&page);
}

// Lets posted events (deleteLater, layout requests) run.
inline void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

// Moves the pointer onto the middle of a widget, so it and its ancestors get their enter events.
inline void hover(QWidget *widget)
{
    QTest::mouseMove(widget, widget->rect().center());
    QApplication::processEvents();
}

// Where the screenshots go when OMBREL_DOCS_DIR names a folder; empty when not asked.
inline QString screenshotFolder()
{
    return qEnvironmentVariable("OMBREL_DOCS_DIR");
}

// The black notch panel a page sits in, for the screenshots.
inline QWidget *notchScreenshotPanel(QWidget *page)
{
    auto *panel = new QWidget;
    panel->setAutoFillBackground(true);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, Qt::black);
    panel->setPalette(p);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(14, 12, 14, 14);
    layout->addWidget(page);
    return panel;
}

// Writes the widget as it is drawn now to the screenshot folder.
inline bool saveScreenshot(QWidget *widget, const QString &name)
{
    settle();
    return widget->grab().save(QDir(screenshotFolder()).filePath(name), "PNG");
}
