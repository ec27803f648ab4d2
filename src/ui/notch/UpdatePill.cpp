/*
 * Draws the two buttons that offer a waiting update and holds the actions they trigger. A click on
 * the pill runs installNow(), a click on the round button runs showNotes(), which does no more
 * than set a flag in the interface state. Both buttons renew their tooltip whenever the waiting
 * update changes, but neither decides here when it is visible.
 */
#include "ui/notch/UpdatePill.h"

#include "app/AppModel.h"
#include "app/Updates.h"
#include "look/Animations.h"
#include "look/ContinuousShapes.h"
#include "look/Symbols.h"
#include "look/Theme.h"
#include "notch/UpdateTexts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace {

constexpr qreal kPillTextSize = 11.5;
constexpr int kFadeMs = 150;
constexpr qreal kPillPadding = 10;
constexpr qreal kPillHeight = 22;
constexpr QSize kInfoFrame(22, 22);
constexpr qreal kInfoSymbol = 10;

QFont pillFont()
{
    return Theme::font(kPillTextSize, QFont::DemiBold);
}

// Shared by sizeHint() and paintEvent(), so the text measured is the text drawn.
const QString &pillTitle()
{
    static const QString title = QStringLiteral("Update Now");
    return title;
}

} // namespace

namespace UpdateActions {

void installNow(AppModel &model, QWidget *from)
{
    // A null widget skips only the raising; the install request still goes out.
    if (QWidget *window = from ? from->window() : nullptr) {
        window->raise();
        window->activateWindow();
    }
    model.updates().installNow();
}

void showNotes(AppModel &model, bool show)
{
    model.interfaceState().setShowsUpdateNotes(show);
}

} // namespace UpdateActions

UpdatePill::UpdatePill(AppModel &model, QWidget *parent)
    : ShapedButton(ShapedButton::Shape::capsule, parent)
    , m_model(model)
{
    m_fade = new QVariantAnimation(this);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    m_fade->setDuration(kFadeMs);
    m_fade->setEasingCurve(easeOutCurve());
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this] { update(); });
    setObjectName(QStringLiteral("updatePill"));
    setText(pillTitle());
    setAccessibleName(pillTitle());
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    refreshToolTip();
    connect(&model.updates(), &Updates::waitingChanged, this, &UpdatePill::refreshToolTip);
    connect(this, &QAbstractButton::clicked, this, [this] { UpdateActions::installNow(m_model, this); });
}

void UpdatePill::refreshToolTip()
{
    setToolTip(UpdateTexts::pillToolTip(m_model.updates().waiting()));
}

QSize UpdatePill::sizeHint() const
{
    // Text 68.3 wide is rounded up to 69, and padding on both sides makes the pill 89 wide.
    const qreal w = std::ceil(QFontMetricsF(pillFont()).horizontalAdvance(pillTitle())) + 2 * kPillPadding;
    return {int(std::ceil(w)), int(kPillHeight)};
}

void UpdatePill::showEvent(QShowEvent *event)
{
    ShapedButton::showEvent(event);
    // start() does nothing on a running animation, so stopping first makes each show fade in from
    // 0.
    m_fade->stop();
    m_fade->start();
}

void UpdatePill::hideEvent(QHideEvent *event)
{
    m_fade->stop();
    ShapedButton::hideEvent(event);
}

void UpdatePill::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Once the animation has ended or been stopped, its value is ignored and the pill is drawn
    // fully opaque.
    if (m_fade->state() == QAbstractAnimation::Running)
        p.setOpacity(m_fade->currentValue().toReal());
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    p.fillPath(capsulePath(r), isDown() ? QColor::fromRgbF(1, 1, 1, 0.8f) : QColor(Qt::white));
    p.setFont(pillFont());
    p.setPen(Qt::black);
    p.drawText(r, Qt::AlignCenter | Qt::TextSingleLine, pillTitle());
}

UpdateInfoButton::UpdateInfoButton(AppModel &model, QWidget *parent)
    : ShapedButton(ShapedButton::Shape::circle, parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("updateInfoButton"));
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    refreshToolTip();
    connect(&model.updates(), &Updates::waitingChanged, this, &UpdateInfoButton::refreshToolTip);
    connect(this, &QAbstractButton::clicked, this, [this] { UpdateActions::showNotes(m_model, true); });
}

void UpdateInfoButton::refreshToolTip()
{
    const QString tip = UpdateTexts::infoToolTip(m_model.updates().waiting());
    setToolTip(tip);
    // The button shows only a symbol, so the tooltip also serves as its name for screen readers.
    setAccessibleName(tip);
}

QSize UpdateInfoButton::sizeHint() const
{
    return kInfoFrame;
}

void UpdateInfoButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Keeps the shape a circle if the button is not square: at 30 by 22 it is 22 across and starts
    // at x = 4.
    const qreal side = std::min(width(), height());
    const QRectF circle(QRectF(rect()).center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::chipFill());
    p.drawEllipse(circle);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Theme::chipStroke().brush(circle), 1));
    // A pen of width 1 straddles its path, so the outline is drawn half a pixel further in. A 22
    // wide circle gets a path of 21, and the stroke ends on the fill's edge.
    p.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
    const qreal symbol = symbolBoxSize(kInfoSymbol);
    paintSymbol(p, QRectF(circle.center() - QPointF(symbol / 2, symbol / 2), QSizeF(symbol, symbol)),
                QStringLiteral("info"), Theme::text());
}
