#pragma once

#include "vocabulary/Feature.h"

#include <QWidget>

class QPainter;

// The wide scene of a feature's store card: a dark sky with its glows and star dust, the tilted
// orbit ring with three badges, and the icon above its faint reflection. Still and the same on
// every draw; drawn once per feature and size.
void paintFeatureArt(QPainter &painter, const QSizeF &size, Feature feature, qreal iconSize);
QPixmap featureArtPixmap(Feature feature, const QSize &size, qreal iconSize, qreal pixelRatio);

class FeatureArt final : public QWidget
{
    Q_OBJECT

public:
    FeatureArt(Feature feature, qreal iconSize, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Feature m_feature;
    qreal m_iconSize;
};
