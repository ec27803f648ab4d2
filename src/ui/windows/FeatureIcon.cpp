/*
 * Draws a feature's icon from gradients and a symbol, cut to a rounded square with superellipse
 * corners. FeatureIcon::paintEvent() just places the pixmap that featureIconPixmap() keeps, and
 * that one calls paintFeatureIcon() on a cache miss. squirclePath() gives both the clip for the
 * layers and the line of the rim. It has to take the corners in turn, since addCorner() carries on
 * from where the path stands.
 */
#include "ui/windows/FeatureIcon.h"

#include "look/Symbols.h"
#include "windows/FeatureArtTables.h"

#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>

namespace {

constexpr qreal kCornerReach = 1.52;
// At 2 the corner would be a plain ellipse quarter; a higher value pushes the curve out towards
// the corner.
constexpr qreal kExponent = 5;
constexpr int kCornerSteps = 12;

using namespace FeatureArtTables;

// One quarter of |x|^n + |y|^n = 1 from the edge into the corner, around `centre`.
void addCorner(QPainterPath &path, const QPointF &centre, qreal rx, qreal ry, qreal startDegrees)
{
    // Starts at 1 because the path already stands at the quarter's first point. Each of the 12
    // steps covers 7.5 degrees, and the last one lands on the quarter's end.
    for (int i = 1; i <= kCornerSteps; ++i) {
        const qreal t = (startDegrees + 90.0 * i / kCornerSteps) * M_PI / 180.0;
        const qreal c = std::cos(t);
        const qreal s = std::sin(t);
        // The fifth powers of |cos|^(2/5) and |sin|^(2/5) are cos² and sin², which add up to 1, so
        // the point lies on the curve. At 45 degrees both are about 0.87, against 0.71 on a
        // circle. The power is taken of the absolute value, as a negative base would give NaN, and
        // copysign puts the sign back.
        const qreal x = std::copysign(std::pow(std::abs(c), 2 / kExponent), c);
        const qreal y = std::copysign(std::pow(std::abs(s), 2 / kExponent), s);
        // Screen y grows downwards, so y is subtracted and the angles run counterclockwise as
        // seen.
        path.lineTo(centre.x() + rx * x, centre.y() - ry * y);
    }
}

} // namespace

QPainterPath squirclePath(const QRectF &r, qreal radius)
{
    // Held to half the side, or opposite corners would overlap. In a square of 100, a radius of 20
    // reaches 30.4, while 40 would reach 60.8 and is cut to 50, which leaves no straight piece.
    const qreal rx = std::min(radius * kCornerReach, r.width() / 2);
    const qreal ry = std::min(radius * kCornerReach, r.height() / 2);
    QPainterPath path;
    path.moveTo(r.right(), r.top() + ry);
    // Round from the right edge: top right, top left, bottom left, bottom right.
    addCorner(path, QPointF(r.right() - rx, r.top() + ry), rx, ry, 0);
    path.lineTo(r.left() + rx, r.top());
    addCorner(path, QPointF(r.left() + rx, r.top() + ry), rx, ry, 90);
    path.lineTo(r.left(), r.bottom() - ry);
    addCorner(path, QPointF(r.left() + rx, r.bottom() - ry), rx, ry, 180);
    path.lineTo(r.right() - rx, r.bottom());
    addCorner(path, QPointF(r.right() - rx, r.bottom() - ry), rx, ry, 270);
    // Adds the last straight piece, up the right side to the starting point.
    path.closeSubpath();
    return path;
}

void paintFeatureIcon(QPainter &painter, const QPointF &origin, Feature feature, qreal size)
{
    const Colors colors = FeatureArtTables::colors(feature);
    const QRectF box(origin, QSizeF(size, size));
    const QPainterPath shape = squirclePath(box, iconCornerRadius(size));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Holds the layers that follow inside the squircle, the symbol and the rim included; restore()
    // at the end lifts the clip again.
    painter.setClipPath(shape);
    painter.setPen(Qt::NoPen);

    QLinearGradient base(box.topLeft(), box.bottomLeft());
    base.setColorAt(0, QColor::fromRgbF(0.11f, 0.12f, 0.16f));
    base.setColorAt(1, QColor::fromRgbF(0.02f, 0.025f, 0.05f));
    painter.fillPath(shape, base);

    auto at = [](QColor c, qreal opacity) {
        c.setAlphaF(float(opacity));
        return c;
    };
    // The centre lies below the icon. At size 100 it sits at y 108 with a radius of 92, so the
    // light rises from the bottom edge and ends at y 16.
    QRadialGradient bottom(QPointF(box.left() + 0.5 * size, box.top() + 1.08 * size), 0.92 * size);
    bottom.setColorAt(0, at(colors.deep, 0.9));
    bottom.setColorAt(0.5, at(colors.deep, 0.25));
    bottom.setColorAt(1, at(colors.deep, 0));
    painter.fillPath(shape, bottom);

    // Fades out at 0.34 of the size, just inside the 0.36 circle it is painted on, so that circle
    // shows no edge.
    QRadialGradient centre(box.center(), 0.34 * size);
    centre.setColorAt(0, at(colors.light, 0.5));
    centre.setColorAt(1, at(colors.light, 0));
    painter.setBrush(centre);
    painter.drawEllipse(box.center(), 0.36 * size, 0.36 * size);

    const qreal symbolSide = symbolBoxSize(iconSymbolSize(feature, size));
    const QRectF symbolRect(box.center() - QPointF(symbolSide / 2, symbolSide / 2), QSizeF(symbolSide, symbolSide));
    QLinearGradient fill(symbolRect.topLeft(), symbolRect.bottomLeft());
    fill.setColorAt(0, Qt::white);
    fill.setColorAt(1, blendColor(colors.light, Qt::white, 0.35));
    paintSymbol(painter, symbolRect, symbol(feature), QBrush(fill));

    QLinearGradient gloss(box.topLeft(), QPointF(box.left(), box.top() + 0.55 * size));
    gloss.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.13f));
    gloss.setColorAt(0.5, QColor::fromRgbF(1, 1, 1, 0.02f));
    gloss.setColorAt(1, Qt::transparent);
    painter.fillPath(shape, gloss);

    const qreal edge = iconEdgeWidth(size);
    QLinearGradient rim(box.topLeft(), box.bottomLeft());
    rim.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.5f));
    rim.setColorAt(0.5, QColor::fromRgbF(1, 1, 1, 0.07f));
    rim.setColorAt(1, at(colors.light, 0.4));
    // A stroke is centred on its path. Moved in by half its width it lies wholly inside the clip,
    // which would otherwise cut off the outer half. The corner radius shrinks by the same amount,
    // but not below zero.
    const QRectF inner = box.adjusted(edge / 2, edge / 2, -edge / 2, -edge / 2);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QBrush(rim), edge));
    painter.drawPath(squirclePath(inner, std::max<qreal>(0, iconCornerRadius(size) - edge / 2)));
    painter.restore();
}

QPixmap featureIconPixmap(Feature feature, qreal size, qreal pixelRatio)
{
    static QHash<QString, QPixmap> cache;
    // Size and ratio are written with up to six significant digits, so 46 at ratio 2 ends in
    // "/46@2", and values that differ only beyond that share a pixmap.
    const QString key = feature.rawValue() + QLatin1Char('/') + QString::number(size) + QLatin1Char('@')
                        + QString::number(pixelRatio);
    const auto found = cache.constFind(key);
    if (found != cache.constEnd())
        return *found;
    // Rounded up to whole pixels: 46 points at ratio 1.25 are 57.5 and get 58.
    const int side = int(std::ceil(size * pixelRatio));
    QPixmap pixmap(side, side);
    pixmap.setDevicePixelRatio(pixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintFeatureIcon(painter, QPointF(0, 0), feature, size);
    painter.end();
    cache.insert(key, pixmap);
    return pixmap;
}

FeatureIcon::FeatureIcon(Feature feature, qreal size, QWidget *parent)
    : QWidget(parent)
    , m_feature(feature)
    , m_size(size)
{
    setObjectName(QStringLiteral("featureIcon-") + feature.rawValue());
    // sizeHint() reads m_size, which the initializer list has set by now.
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize FeatureIcon::sizeHint() const
{
    // Rounded to the nearest whole point, so 45.5 gives a widget of 46, while the drawing still
    // uses the exact m_size.
    const int side = int(std::lround(m_size));
    return {side, side};
}

void FeatureIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(QPointF(0, 0), featureIconPixmap(m_feature, m_size, devicePixelRatioF()));
}
