/*
 * Takes a widget off the screen at once but leaves its deletion to the event loop.
 */
#include "ui/controls/Retire.h"

#include <QWidget>

void retire(QWidget *widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->deleteLater();
}
