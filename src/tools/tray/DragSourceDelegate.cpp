/*
 * Holds one app-wide flag for a running drag and signals only when its value changes.
 */
#include "tools/tray/DragSourceDelegate.h"

DragSourceDelegate &DragSourceDelegate::shared()
{
    static DragSourceDelegate *instance = new DragSourceDelegate;
    return *instance;
}

void DragSourceDelegate::setDragging(bool on)
{
    if (on == m_dragging)
        return;
    m_dragging = on;
    Q_EMIT draggingChanged();
}
