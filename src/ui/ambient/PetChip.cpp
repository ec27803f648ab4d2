/*
 * Paints a round button whose picture is either a font symbol or the silhouette of a pet. The
 * owner sets the on state through the constructor and set(); a click only sends the button's own
 * signals and flips nothing here. Once setAnimal has stored a figure, painting uses it instead of
 * the symbol, though the on state still picks both colours.
 */
#include "ui/ambient/PetChip.h"

#include "look/Symbols.h"
#include "look/Theme.h"

#include <QPainter>
#include <QPainterPath>

PetChip::PetChip(const QString &symbol, bool isOn, int size, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_isOn(isOn)
    , m_size(size)
{
    setFixedSize(size, size);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

namespace {

// The sprite's painted pixels, cropped to their bounds.
QImage petFigure(PetKind kind)
{
    // Renders the pose once on a sprite canvas and grows a rectangle over each pixel that isn't
    // fully transparent, so the empty margin doesn't shrink or shift the figure in the chip.
    PixelCanvas canvas(40, 30);
    drawPet(canvas, kind, PetPose::sit(), 0, false);
    const QImage image = canvas.makeImage();
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                bounds |= QRect(x, y, 1, 1);
    return image.copy(bounds);
}

} // namespace

void PetChip::setAnimal(PetKind kind)
{
    m_animal = kind;
    m_figure = petFigure(kind);
    update();
}

void PetChip::set(const QString &symbol, bool isOn)
{
    if (symbol == m_symbol && isOn == m_isOn)
        return;
    m_symbol = symbol;
    m_isOn = isOn;
    update();
}

QColor PetChip::circleColor() const
{
    if (m_isOn)
        return QColor::fromRgbF(1, 1, 1, 0.92f);
    return QColor::fromRgbF(0, 0, 0, m_hovering ? 0.55f : 0.4f);
}

QColor PetChip::symbolColor() const
{
    return m_isOn ? QColor(Qt::black) : QColor::fromRgbF(1, 1, 1, 0.92f);
}

void PetChip::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    m_hovering = true;
    update();
}

void PetChip::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_hovering = false;
    update();
}

void PetChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(0, 0, m_size, m_size);
    p.setPen(Qt::NoPen);
    p.setBrush(circleColor());
    p.drawEllipse(circle);
    // The rim, inside the circle's edge.
    p.setPen(QPen(Theme::rim().brush(circle), 0.5));
    p.setBrush(Qt::NoBrush);
    // A 0.5 pen is centred on its path, so moving the path in by 0.25 puts its outer side exactly
    // on the circle's edge.
    p.drawEllipse(circle.adjusted(0.25, 0.25, -0.25, -0.25));
    const qreal glyph = symbolBoxSize(m_size * 0.42);
    const QRectF box((m_size - glyph) / 2, (m_size - glyph) / 2, glyph, glyph);
    if (m_figure.isNull()) {
        paintSymbol(p, box, m_symbol, symbolColor());
        return;
    }
    // The figure's shape filled with the symbol colour, as wide as the chip's inner circle.
    const qreal side = m_size * 0.62;
    // In a 40-point chip the side is 24.8: a 20 by 10 figure becomes 24.8 by 12.4 and is drawn at
    // 7.6, 13.8.
    QSizeF size = QSizeF(m_figure.size()).scaled(side, side, Qt::KeepAspectRatio);
    const QRectF target((m_size - size.width()) / 2, (m_size - size.height()) / 2, size.width(), size.height());
    QImage tinted = m_figure.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter fill(&tinted);
        // SourceIn keeps the figure's alpha and replaces its colours. The block ends this painter
        // before the image is drawn.
        fill.setCompositionMode(QPainter::CompositionMode_SourceIn);
        fill.fillRect(tinted.rect(), symbolColor());
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, tinted);
}
