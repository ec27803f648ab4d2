#pragma once

#include "vocabulary/Feature.h"

#include <QPainterPath>
#include <QPixmap>
#include <QWidget>

class QPainter;

// A rounded square whose corners are superellipse quarters over `radius` × 1.52 of each side.
QPainterPath squirclePath(const QRectF &rect, qreal radius);

// The feature's icon drawn in a square of `size` points at `rect`'s top-left corner.
void paintFeatureIcon(QPainter &painter, const QPointF &origin, Feature feature, qreal size);
// The same icon, drawn once per feature, size and pixel ratio.
QPixmap featureIconPixmap(Feature feature, qreal size, qreal pixelRatio);

// A feature's icon: exactly `size` × `size`.
class FeatureIcon final : public QWidget
{
    Q_OBJECT

public:
    FeatureIcon(Feature feature, qreal size, QWidget *parent = nullptr);

    Feature feature() const { return m_feature; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Feature m_feature;
    qreal m_size;
};
