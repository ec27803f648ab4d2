/*
 * Puts an opacity mask on a scroll area's viewport and rebuilds it when the bar's value or range
 * changes or the viewport is resized. While nothing is hidden, the effect is removed altogether.
 */
#include "ui/controls/FadingEdges.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

EdgeFade edgeFade(double offset, double contentHeight, double visibleHeight)
{
    // With 300 of content in 200 visible, offset 0 hides 100 below; at offset 99 just 1 is left,
    // so the lower fade is off.
    return {offset > 2, contentHeight - offset - visibleHeight > 2};
}

FadingEdges *FadingEdges::apply(QScrollArea *scroll, double length)
{
    // One fader per area: a second call returns the first and ignores its own `length`.
    if (auto *existing = scroll->findChild<FadingEdges *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new FadingEdges(scroll, length);
}

FadingEdges::FadingEdges(QScrollArea *scroll, double length)
    : QObject(scroll)
    , m_viewport(scroll->viewport())
    , m_bar(scroll->verticalScrollBar())
    , m_length(length)
{
    connect(m_bar, &QScrollBar::valueChanged, this, &FadingEdges::refresh);
    connect(m_bar, &QScrollBar::rangeChanged, this, &FadingEdges::refresh);
    m_viewport->installEventFilter(this);
    refresh();
}

bool FadingEdges::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_viewport && event->type() == QEvent::Resize)
        refresh();
    return QObject::eventFilter(watched, event);
}

void FadingEdges::refresh()
{
    // Either may already be gone while the area is being destroyed.
    if (!m_viewport || !m_bar)
        return;
    const double visible = m_viewport->height();
    // The bar's range is the part that doesn't fit: 200 visible and a range of 100 make 300.
    const double content = visible + (m_bar->maximum() - m_bar->minimum());
    m_fade = edgeFade(m_bar->value() - m_bar->minimum(), content, visible);
    if (!m_fade.above && !m_fade.below) {
        if (m_effect) {
            m_viewport->setGraphicsEffect(nullptr); // deletes it
            m_effect = nullptr;
        }
        return;
    }
    if (!m_effect) {
        m_effect = new QGraphicsOpacityEffect(m_viewport);
        // The effect's default opacity is 0.7, which would dim the whole list.
        m_effect->setOpacity(1);
        m_viewport->setGraphicsEffect(m_effect);
    }
    QLinearGradient mask(0, 0, 0, std::max(1.0, visible));
    // A share of the height: 20 points of 200 are 0.1. The cap of 0.5 keeps the two fades from
    // crossing in a low viewport.
    const double edge = std::min(0.5, m_length / std::max(1.0, visible));
    mask.setColorAt(0, m_fade.above ? Qt::transparent : Qt::black);
    mask.setColorAt(edge, Qt::black);
    mask.setColorAt(1 - edge, Qt::black);
    mask.setColorAt(1, m_fade.below ? Qt::transparent : Qt::black);
    m_effect->setOpacityMask(QBrush(mask));
}
