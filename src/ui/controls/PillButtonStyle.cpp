/*
 * Draws a fixed-size capsule button whose style value picks the font weight, the side padding and
 * the painted capsule. A style change therefore runs through applyFont, which sets the new font
 * before the layout is told to measure again. sizeHint and paintEvent both read font(), so the
 * measured width fits the title that is drawn.
 */
#include "ui/controls/PillButtonStyle.h"

#include "look/ContinuousShapes.h"
#include "look/ControlPainting.h"
#include "look/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr qreal kHeight = 28;
constexpr qreal kProminentPadding = 16;
constexpr qreal kQuietPadding = 14;
constexpr qreal kFontSize = 12.5;
constexpr qreal kDisabledOpacity = 0.4;

} // namespace

PillStyledButton::PillStyledButton(const QString &title, PillButtonStyle style, QWidget *parent)
    : ShapedButton(ShapedButton::Shape::capsule, parent)
    , m_style(style)
{
    setText(title);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    applyFont();
}

void PillStyledButton::setPillStyle(PillButtonStyle style)
{
    if (style.prominent == m_style.prominent)
        return;
    m_style = style;
    applyFont();
}

void PillStyledButton::setDestructive(bool destructive)
{
    if (destructive == m_destructive)
        return;
    m_destructive = destructive;
    // Only the ink changes, so a repaint is enough and the size stays.
    update();
}

void PillStyledButton::applyFont()
{
    setFont(Theme::font(kFontSize, m_style.prominent ? QFont::DemiBold : QFont::Medium));
    updateGeometry();
    update();
}

QSize PillStyledButton::sizeHint() const
{
    const qreal padding = m_style.prominent ? kProminentPadding : kQuietPadding;
    const qreal textWidth = QFontMetricsF(font()).horizontalAdvance(text());
    // Rounded up so a fractional width never cuts the title: a quiet title 50.2 wide gives 28 +
    // 50.2 = 78.2, so 79.
    return {int(std::ceil(2 * padding + textWidth)), int(kHeight)};
}

void PillStyledButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF r(rect());
    const bool pressed = isDown();

    QColor ink;
    if (m_style.prominent) {
        // The opacity stays on the painter, so it dims the capsule and the title drawn after it
        // alike.
        if (!isEnabled())
            p.setOpacity(kDisabledOpacity);
        paintProminentPill(p, r, pressed);
        ink = Qt::black;
    } else {
        paintGlassPill(p, r, pressed);
        ink = m_destructive ? Theme::red() : Theme::text();
    }
    p.setPen(ink);
    p.setFont(font());
    p.drawText(r, Qt::AlignCenter, text());
}
