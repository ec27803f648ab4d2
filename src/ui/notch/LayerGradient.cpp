/*
 * Paints a vertical gradient over the whole widget, built afresh from the two stored lists at each
 * paint; the setters repaint only when a list really changes.
 */
#include "ui/notch/LayerGradient.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

LayerGradient::LayerGradient(QList<QColor> colors, QList<qreal> locations, QWidget *parent)
    : QWidget(parent)
    , m_colors(std::move(colors))
    , m_locations(std::move(locations))
{
}

void LayerGradient::setColors(const QList<QColor> &colors)
{
    if (colors == m_colors)
        return;
    m_colors = colors;
    update();
}

void LayerGradient::setLocations(const QList<qreal> &locations)
{
    if (locations == m_locations)
        return;
    m_locations = locations;
    update();
}

void LayerGradient::paintEvent(QPaintEvent *)
{
    if (m_colors.isEmpty())
        return;
    QPainter p(this);
    // A single colour is filled flat, which also keeps the even spread below from dividing by
    // zero.
    if (m_colors.size() == 1) {
        p.fillRect(rect(), m_colors.first());
        return;
    }
    const QRectF r(rect());
    QLinearGradient gradient(r.topLeft(), r.bottomLeft());
    // Locations count only if there is one per colour; otherwise three colours land at 0, 0.5 and
    // 1.
    const bool placed = m_locations.size() == m_colors.size();
    for (int i = 0; i < m_colors.size(); ++i) {
        const qreal at = placed ? std::clamp(m_locations[i], qreal(0), qreal(1))
                                : qreal(i) / (m_colors.size() - 1);
        gradient.setColorAt(at, m_colors[i]);
    }
    p.fillRect(r, gradient);
}
