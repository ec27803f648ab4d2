/*
 * Strips a scroll area of its bars, frame and background, and can turn a vertical wheel into
 * sideways scrolling. The wheel part is an event filter on the viewport, where wheel events
 * arrive; it moves the horizontal bar, which still holds the position although it is hidden.
 */
#include "ui/controls/QuietScrollArea.h"

#include <QApplication>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace {

class SidewaysWheel final : public QObject
{
public:
    explicit SidewaysWheel(QScrollArea *scroll)
        : QObject(scroll)
        , m_scroll(scroll)
    {
        scroll->viewport()->installEventFilter(this);
    }

protected:
    // One notch down is an angle of -120; with 3 lines per notch and a single step of 20 that
    // makes -60 pixels, and subtracting it moves the row 60 to the right.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Wheel)
            return false;
        auto *wheel = static_cast<QWheelEvent *>(event);
        const QPoint angle = wheel->angleDelta();
        QScrollBar *across = m_scroll->horizontalScrollBar();
        // Left to the normal handling: a wheel that is mainly sideways, an area that can still
        // scroll vertically, and a row that fits and has nowhere to go.
        if (std::abs(angle.y()) <= std::abs(angle.x()) || m_scroll->verticalScrollBar()->maximum() > 0
            || across->maximum() <= 0)
            return false;
        // A touchpad tells pixels; a wheel tells notches of 120, each some lines' worth.
        const int pixels = !wheel->pixelDelta().isNull()
            ? wheel->pixelDelta().y()
            : int(std::lround(angle.y() / 120.0 * QApplication::wheelScrollLines() * across->singleStep()));
        // Down shows what lies after, as in a list that scrolls down.
        across->setValue(across->value() - pixels);
        // Consumed, so the scroll area does not handle the same wheel event again.
        return true;
    }

private:
    QScrollArea *m_scroll;
};

} // namespace

void makeQuietScrollArea(QScrollArea *scroll)
{
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    for (QWidget *layer : {static_cast<QWidget *>(scroll), scroll->viewport(), scroll->widget()}) {
        // The content widget is null when none has been set yet.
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

void scrollSidewaysByWheel(QScrollArea *scroll)
{
    // Not leaked: the filter is a child of the scroll area and is deleted with it.
    new SidewaysWheel(scroll);
}
