/*
 * Draws a list row's frame and provides short fades for changes to widgets. Enter and leave events
 * and the SettledClicks callback all feed one hover flag, which repaints the row and signals its
 * owner. The fades work on snapshots: a widget's look is grabbed into a pixmap, laid over it or
 * its parent as a child widget, and faded by an animation that ends by deleting that child. Since
 * the picture is taken at the call, the fade has to be requested before the widget changes.
 */
#include "ui/controls/RowCard.h"

#include "look/Animations.h"
#include "look/ContinuousShapes.h"
#include "look/Theme.h"
#include "ui/controls/SettledClicks.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPixmap>
#include <QVariantAnimation>

namespace {

constexpr qreal kBorderWidth = 0.5;

} // namespace

RowCard::RowCard(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QHBoxLayout(this))
    , m_border(Theme::hairline())
{
    setFixedHeight(height);
    m_layout->setContentsMargins(inset, 0, inset, 0);
    setAttribute(Qt::WA_Hover);
    m_settled = new SettledClicks(this, [this](bool over) { setHovering(over); });
}

void RowCard::showsChange()
{
    m_settled->changed();
}

void RowCard::setBorder(const QColor &border)
{
    if (border == m_border)
        return;
    m_border = border;
    update();
}

// Function objects can't be compared, so this repaints every time, unlike setBorder; an empty Fill
// takes the drawing away.
void RowCard::setFill(Fill fill)
{
    m_fill = std::move(fill);
    update();
}

void RowCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect());
    const QPainterPath shape = continuousRoundedRect(bounds, cornerRadius);
    // The clip lives inside save and restore, so it holds the owner's fill to the rounded shape
    // without cutting the outline drawn after it. The hover layer comes second and tints the fill.
    if (m_fill || m_hovering) {
        painter.save();
        painter.setClipPath(shape);
        if (m_fill)
            m_fill(painter, bounds);
        if (m_hovering)
            painter.fillPath(shape, Theme::hoverFill());
        painter.restore();
    }
    // A stroke straddles its path, so the path moves in by half the width, 0.25, and the radius
    // shrinks to 9.75; the outline then lies wholly inside the widget.
    const qreal half = kBorderWidth / 2;
    painter.setPen(QPen(m_border, kBorderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(continuousRoundedRect(bounds.adjusted(half, half, -half, -half), cornerRadius - half));
}

void RowCard::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    setHovering(true);
}

void RowCard::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setHovering(false);
}

// More than one source reports hovering, so an unchanged state returns early and hoveringChanged
// goes out once per real change.
void RowCard::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    update();
    Q_EMIT hoveringChanged(hovering);
}

namespace {

// A picture of a widget's earlier look, fading to nothing and then gone.
class FadingSnapshot final : public QWidget
{
public:
    FadingSnapshot(const QPixmap &look, QWidget *parent, const QRect &geometry, int ms)
        : QWidget(parent)
        , m_look(look)
        , m_fade(new QVariantAnimation(this))
    {
        setObjectName(QStringLiteral("fadingLook"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(geometry);
        m_fade->setStartValue(1.0);
        m_fade->setEndValue(0.0);
        m_fade->setDuration(ms);
        m_fade->setEasingCurve(easeOutCurve());
        connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_opacity = value.toReal();
            update();
        });
        // Nobody keeps a pointer to the overlay: its parent owns it, and it deletes itself when
        // the fade ends.
        connect(m_fade, &QAbstractAnimation::finished, this, &QObject::deleteLater);
        show();
        raise();
        m_fade->start();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setOpacity(m_opacity);
        painter.drawPixmap(0, 0, m_look);
    }

    void hideEvent(QHideEvent *event) override
    {
        QWidget::hideEvent(event);
        // Off screen there is nothing to watch: stop now rather than run on unseen.
        m_fade->stop();
        // Stopping an animation early doesn't emit finished, so the deletion is asked for here as
        // well.
        deleteLater();
    }

private:
    QPixmap m_look;
    QVariantAnimation *m_fade;
    qreal m_opacity = 1.0;
};

// False for null, for a widget hidden itself or through an ancestor, and for one without area, so
// callers skip the fade.
bool showsLook(const QWidget *widget)
{
    return widget && widget->isVisible() && !widget->size().isEmpty();
}

} // namespace

namespace rowmotion {

QPixmap lookOf(QWidget *widget)
{
    if (!showsLook(widget))
        return {};
    // A fade already over the widget would be caught in the picture; start from the plain look.
    for (FadingSnapshot *earlier : widget->findChildren<FadingSnapshot *>(Qt::FindDirectChildrenOnly))
        earlier->hide();
    return widget->grab();
}

void fadeFrom(QWidget *widget, const QPixmap &look, int ms)
{
    if (look.isNull() || !showsLook(widget))
        return;
    new FadingSnapshot(look, widget, widget->rect(), ms);
}

void crossFade(QWidget *widget, int ms)
{
    fadeFrom(widget, lookOf(widget), ms);
}

void fadeAway(QWidget *widget, int ms)
{
    if (!showsLook(widget) || !widget->parentWidget())
        return;
    // Hidden overlays stay children until the event loop deletes them, but grab() leaves hidden
    // children out, so the picture holds only the widget's own look.
    for (FadingSnapshot *earlier : widget->findChildren<FadingSnapshot *>(Qt::FindDirectChildrenOnly))
        earlier->hide();
    const QPixmap look = widget->grab();
    // The overlay belongs to the parent, at the widget's place there, so it outlives the widget
    // being hidden or deleted.
    new FadingSnapshot(look, widget->parentWidget(), widget->geometry(), ms);
}

} // namespace rowmotion
