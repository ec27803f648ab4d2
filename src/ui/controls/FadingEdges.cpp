#include "ui/controls/FadingEdges.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

EdgeFade edgeFade(double offset, double contentHeight, double visibleHeight)
{
    return {offset > 2, contentHeight - offset - visibleHeight > 2};
}

FadingEdges *FadingEdges::apply(QScrollArea *scroll, double length)
{
    if (auto *existing = scroll->findChild<FadingEdges *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new FadingEdges(scroll, length);
}

FadingEdges::FadingEdges(QScrollArea *scroll, double length)
    : QObject(scroll)
    , m_scroll(scroll)
    , m_length(length)
{
    QScrollBar *bar = scroll->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &FadingEdges::refresh);
    connect(bar, &QScrollBar::rangeChanged, this, &FadingEdges::refresh);
    scroll->viewport()->installEventFilter(this);
    refresh();
}

bool FadingEdges::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        refresh();
    return QObject::eventFilter(watched, event);
}

void FadingEdges::refresh()
{
    const QScrollBar *bar = m_scroll->verticalScrollBar();
    const double visible = m_scroll->viewport()->height();
    const double content = visible + (bar->maximum() - bar->minimum());
    m_fade = edgeFade(bar->value() - bar->minimum(), content, visible);
    if (!m_fade.above && !m_fade.below) {
        if (m_effect) {
            m_scroll->viewport()->setGraphicsEffect(nullptr); // deletes it
            m_effect = nullptr;
        }
        return;
    }
    if (!m_effect) {
        m_effect = new QGraphicsOpacityEffect(m_scroll->viewport());
        m_effect->setOpacity(1);
        m_scroll->viewport()->setGraphicsEffect(m_effect);
    }
    QLinearGradient mask(0, 0, 0, std::max(1.0, visible));
    const double edge = std::min(0.5, m_length / std::max(1.0, visible));
    mask.setColorAt(0, m_fade.above ? Qt::transparent : Qt::black);
    mask.setColorAt(edge, Qt::black);
    mask.setColorAt(1 - edge, Qt::black);
    mask.setColorAt(1, m_fade.below ? Qt::transparent : Qt::black);
    m_effect->setOpacityMask(QBrush(mask));
}
