#pragma once

// What the widget suite's helper programs (test-tools/<name>) share: they tell the test what they
// show in lines on their output, and host what they show as the notch panel does.

#include <QPalette>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

// One line to the test, at once: it reads them as they come.
inline void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

// "X Y": where the widget's centre lies on the screen, where the test clicks it.
inline QString centreOf(const QWidget *widget)
{
    const QPoint centre = widget->mapToGlobal(widget->rect().center());
    return QStringLiteral("%1 %2").arg(centre.x()).arg(centre.y());
}

// `content` filling `panel`, a frameless window on the notch panel's black at `geometry`, shown.
// The panel is declared before `content`, so that what it hosts leaves it before it goes.
inline void showOnBlackPanel(QWidget &panel, QWidget *content, const QRect &geometry)
{
    panel.setWindowFlags(Qt::FramelessWindowHint);
    panel.setAutoFillBackground(true);
    QPalette black = panel.palette();
    black.setColor(QPalette::Window, Qt::black);
    panel.setPalette(black);
    auto *layout = new QVBoxLayout(&panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    panel.setGeometry(geometry);
    panel.show();
}
