#pragma once

#include <QColor>
#include <QList>
#include <QWidget>

// Fills its frame with a vertical gradient: the first colour at the top edge, the last at the
// bottom. Locations (0 to 1) place the colours; without a location for every colour they are
// spread evenly. Resizing repaints at once, with nothing animated.
class LayerGradient final : public QWidget
{
    Q_OBJECT

public:
    using GradientView = LayerGradient;

    explicit LayerGradient(QList<QColor> colors = {}, QList<qreal> locations = {},
                           QWidget *parent = nullptr);

    QList<QColor> colors() const { return m_colors; }
    void setColors(const QList<QColor> &colors);
    QList<qreal> locations() const { return m_locations; }
    void setLocations(const QList<qreal> &locations);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QColor> m_colors;
    QList<qreal> m_locations;
};
