#pragma once

#include <QWidget>

// An area of an editor that takes a dragged chip: it repaints as the drag comes over it and
// leaves, and its subclass draws the two looks.
class DropPanel : public QWidget
{
public:
    using QWidget::QWidget;

    bool isTargeted() const { return m_targeted; }
    void setTargeted(bool targeted)
    {
        if (targeted == m_targeted)
            return;
        m_targeted = targeted;
        update();
    }

private:
    bool m_targeted = false;
};
