/*
 * Draws the frame around an input row and keeps its outline in step with the focus of one tracked
 * field. trackFocus() puts an event filter on the field; the filter turns focus events into
 * setFocused() calls, which repaint only on a change. Clicks on the frame run the stored focus
 * action.
 */
#include "ui/controls/InputFrame.h"

#include "look/ContinuousShapes.h"
#include "look/Theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr qreal kOutlineWidth = 1;

} // namespace

InputFrame::InputFrame(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
{
    setFixedHeight(height);
    m_layout->setContentsMargins(inset, 0, inset, 0);
}

void InputFrame::setFocused(bool focused)
{
    if (focused == m_focused)
        return;
    m_focused = focused;
    update();
}

void InputFrame::trackFocus(QWidget *field)
{
    if (m_tracked)
        m_tracked->removeEventFilter(this);
    m_tracked = field;
    if (!field)
        return;
    field->installEventFilter(this);
    setFocusAction([field] { field->setFocus(Qt::MouseFocusReason); });
    // The filter reports only later changes, so a field that already has the focus is read here.
    setFocused(field->hasFocus());
}

void InputFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path: moved in by half its width, the stroke stays inside the
    // widget, and the corner radius shrinks by the same 0.5, from 9 to 8.5.
    const qreal half = kOutlineWidth / 2;
    const QRectF outline = QRectF(rect()).adjusted(half, half, -half, -half);
    const ThemeGradient &stroke = m_focused ? Theme::brightRim() : Theme::rim();
    painter.setPen(QPen(stroke.brush(QRectF(rect())), kOutlineWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(continuousRoundedRect(outline, cornerRadius - half));
}

void InputFrame::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_focus) {
        m_focus();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

bool InputFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_tracked) {
        if (event->type() == QEvent::FocusIn)
            setFocused(true);
        else if (event->type() == QEvent::FocusOut)
            setFocused(false);
    }
    return QWidget::eventFilter(watched, event);
}
