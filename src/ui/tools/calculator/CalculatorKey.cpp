/*
 * Draws one calculator key and decides which points count as on it. Pressed and hovered states
 * become a single highlight number, from which `fill` derives the colour, and painting reads both
 * anew each time. The rounded outline serves for the shape as well as for the hit test.
 */
#include "ui/tools/calculator/CalculatorKey.h"

#include "look/ContinuousShapes.h"
#include "look/Symbols.h"
#include "look/Theme.h"

#include <QPainter>

namespace {

constexpr qreal kCompactRadius = 9;
constexpr qreal kFullRadius = 12;
constexpr qreal kPressedHighlight = 0.12;
constexpr qreal kHoverHighlight = 0.06;
constexpr qreal kPressedScale = 0.95;
constexpr qreal kDigitSize = 20;
constexpr qreal kOtherSize = 17;
constexpr qreal kCompactSize = 14;

} // namespace

CalculatorKey::CalculatorKey(Kind kind, const QString &text, const QString &symbol, bool compact, QWidget *parent)
    : QAbstractButton(parent)
    , m_kind(kind)
    , m_symbol(symbol)
    , m_compact(compact)
    , m_radius(compact ? kCompactRadius : kFullRadius)
{
    setText(text);
    // A click leaves the keyboard focus where it is, so typing is not interrupted.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    const qreal size = compact ? kCompactSize : (kind == Kind::digit ? kDigitSize : kOtherSize);
    setFont(Theme::font(size, kind == Kind::digit ? QFont::Normal : QFont::Medium));
}

qreal CalculatorKey::highlight() const
{
    // Pressed wins over hovered, as a key under the pointer is usually both.
    if (isDown())
        return kPressedHighlight;
    return m_hovering ? kHoverHighlight : 0;
}

QColor CalculatorKey::fill(Kind kind, qreal h, bool monochrome)
{
    // Clamped because `fill` is public and takes any highlight.
    const auto white = [](qreal alpha) { return QColor::fromRgbF(1, 1, 1, float(std::clamp(alpha, 0.0, 1.0))); };
    switch (kind) {
    case Kind::digit:
        return white(0.11 + h);
    case Kind::function:
        return white(0.24 + h);
    case Kind::operation:
        if (monochrome)
            return white(0.24 + h);
        break;
    case Kind::equals:
        if (monochrome)
            return white(0.92 - 2 * h);
        break;
    }
    QColor accent = Theme::accent();
    // The accent fades likewise, from 1 to 0.85 hovered and 0.70 pressed. This replaces any alpha
    // the theme's accent had.
    accent.setAlphaF(float(std::clamp(1 - 2.5 * h, 0.0, 1.0)));
    return accent;
}

QSize CalculatorKey::sizeHint() const
{
    return QSize(40, m_compact ? 30 : 44);
}

QSize CalculatorKey::minimumSizeHint() const
{
    return QSize(20, 18);
}

void CalculatorKey::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF box(rect());
    if (isDown()) {
        // Resizing keeps the top left corner, so the centre is taken first and restored after: 100
        // by 44 becomes 95 by 41.8 around the same point.
        const QPointF centre = box.center();
        box.setSize(box.size() * kPressedScale);
        box.moveCenter(centre);
    }
    const bool mono = isMonochrome(this);
    painter.fillPath(continuousRoundedRect(box, m_radius), fill(m_kind, highlight(), mono));
    // Black, since white would vanish on the nearly white monochrome equals key.
    const QColor label = (mono && m_kind == Kind::equals) ? QColor(Qt::black) : QColor(Qt::white);
    if (!m_symbol.isEmpty()) {
        // The symbol's box follows the key's font size, so compact keys get smaller symbols
        // without a case of their own.
        const qreal side = symbolBoxSize(font().pointSizeF());
        QRectF glyph(0, 0, side, side);
        glyph.moveCenter(box.center());
        paintSymbol(painter, glyph, m_symbol, label);
        return;
    }
    painter.setPen(label);
    painter.setFont(font());
    painter.drawText(box, Qt::AlignCenter, text());
}

void CalculatorKey::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    m_hovering = true;
    update();
}

void CalculatorKey::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_hovering = false;
    update();
}

bool CalculatorKey::hitButton(const QPoint &pos) const
{
    // Tests the pixel's centre against the full outline, not the shrunken one, so pressing near
    // the edge does not put the pointer outside. The cut-off corners do not click.
    return continuousRoundedRect(QRectF(rect()), m_radius).contains(QPointF(pos) + QPointF(0.5, 0.5));
}
