#include "ui/controls/QuietScrollArea.h"

#include <QScrollArea>

void makeQuietScrollArea(QScrollArea *scroll)
{
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    for (QWidget *layer : {static_cast<QWidget *>(scroll), scroll->viewport(), scroll->widget()}) {
        if (!layer)
            continue;
        layer->setAutoFillBackground(false);
        QPalette palette = layer->palette();
        palette.setColor(QPalette::Window, Qt::transparent);
        palette.setColor(QPalette::Base, Qt::transparent);
        layer->setPalette(palette);
    }
}

QScrollArea *quietScrollArea(QWidget *content, QWidget *parent)
{
    auto *scroll = new QScrollArea(parent);
    scroll->setWidget(content);
    makeQuietScrollArea(scroll);
    return scroll;
}
