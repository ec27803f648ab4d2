/*
 * Draws a capsule button that is just as wide as its title needs. The face chosen at construction
 * fixes the font and decides on fill, colour and chevron. sizeHint and paintEvent each add up the
 * same padding, text width, gap and chevron box, so a change to the horizontal layout has to be
 * made in both.
 */
#include "ui/tools/calculator/VatPill.h"

#include "look/ContinuousShapes.h"
#include "look/Symbols.h"
#include "look/Theme.h"
#include "ui/controls/ThemedText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr int kHeight = 20;
constexpr int kPadding = 8;
constexpr qreal kTitleSize = 11;
constexpr qreal kChevronSize = 7;
constexpr qreal kChevronGap = 3;
constexpr qreal kFillOpacity = 0.06;

QFont faceFont(VatPill::Face face)
{
    return face == VatPill::Face::button ? Theme::font(kTitleSize, QFont::DemiBold)
                                         : monospacedDigitsFont(kTitleSize, QFont::Medium);
}

} // namespace

VatPill::VatPill(Face face, const QString &title, QWidget *parent)
    : ShapedButton(Shape::capsule, parent)
    , m_face(face)
{
    setText(title);
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setFont(faceFont(face));
}

void VatPill::setTitle(const QString &title)
{
    if (title == text())
        return;
    setText(title);
    // The width follows from the title, so the layout has to ask for sizeHint again.
    updateGeometry();
    update();
}

QSize VatPill::sizeHint() const
{
    qreal width = QFontMetricsF(font()).horizontalAdvance(text()) + 2 * kPadding;
    if (m_face == Face::menu)
        width += kChevronGap + symbolBoxSize(kChevronSize);
    // Rounded up so that a fractional text width still fits: 40.3 + 16 = 56.3 becomes 57 for the
    // button face.
    return QSize(int(std::ceil(width)), kHeight);
}

void VatPill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 1 px pen is centred on the path; the half pixel inset keeps its outer half inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath capsule = capsulePath(box);
    if (m_face == Face::button)
        painter.fillPath(capsule, QColor::fromRgbF(1, 1, 1, kFillOpacity));
    painter.strokePath(capsule, QPen(Theme::edge().brush(QRectF(rect())), 1));
    // Only the button face turns faint when disabled; the menu face keeps its colour.
    const QColor color = m_face == Face::menu ? Theme::secondaryText()
                         : isEnabled()         ? Theme::text()
                                               : Theme::faintText();
    painter.setPen(color);
    painter.setFont(font());
    const qreal textWidth = QFontMetricsF(font()).horizontalAdvance(text());
    QRectF textBox(kPadding, 0, textWidth + 1, height());
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, text());
    if (m_face == Face::menu) {
        const qreal side = symbolBoxSize(kChevronSize);
        paintSymbol(painter, QRectF(kPadding + textWidth + kChevronGap, (height() - side) / 2, side, side),
                    QStringLiteral("chevron.down"), color);
    }
}
