#pragma once

#include "look/ContinuousShapes.h"

#include <QAbstractButton>

#include <algorithm>

// A button drawn as a capsule or a circle: only a press inside that shape (tested at the
// pixel's centre) counts, and it is never laid out smaller than its size hint.
class ShapedButton : public QAbstractButton
{
public:
    enum class Shape { capsule, circle };

    explicit ShapedButton(Shape shape, QWidget *parent = nullptr)
        : QAbstractButton(parent)
        , m_shape(shape)
    {
    }

    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    bool hitButton(const QPoint &pos) const override
    {
        const QPointF point = QPointF(pos) + QPointF(0.5, 0.5);
        if (m_shape == Shape::capsule)
            return capsulePath(QRectF(rect())).contains(point);
        const QPointF d = point - QRectF(rect()).center();
        const qreal radius = std::min(width(), height()) / 2.0;
        return d.x() * d.x() + d.y() * d.y() <= radius * radius;
    }

private:
    Shape m_shape;
};
