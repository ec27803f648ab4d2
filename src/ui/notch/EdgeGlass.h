#pragma once

#include <QColor>
#include <QWidget>

class QPainter;
class QVariantAnimation;

// The glass of the edge panel, its closed handle and the notice beside it: a night-blue shade
// over a dark backdrop, dimmed when `darker`, with the moon gradient and its glow laid over it
// while `closed` (fading in over 0.35 s when it closes, out over 0.12 s when it opens), clipped
// to a rounded rectangle with a 1-point rim.
class EdgeGlass final : public QWidget
{
    Q_OBJECT

public:
    explicit EdgeGlass(QWidget *parent = nullptr);

    qreal radius() const { return m_radius; }
    bool isDarker() const { return m_darker; }
    QColor rim() const { return m_rim; }
    bool isClosed() const { return m_closed; }
    // The moon layer's opacity now (0 to 1).
    qreal moonOpacity() const { return m_moon; }

    void setRadius(qreal radius);
    // All four at once, as the views change them together; the moon fades only when `closed`
    // changes.
    void setLook(qreal radius, bool darker, const QColor &rim, bool closed);

    // The glass in `rect`, the moon layer at `moon` opacity.
    static void paint(QPainter &painter, const QRectF &rect, qreal radius, bool darker, const QColor &rim,
                      qreal moon);

    static constexpr int closeFadeMs = 350;
    static constexpr int openFadeMs = 120;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_radius = 18;
    bool m_darker = true;
    QColor m_rim = QColor(255, 255, 255, 66);
    bool m_closed = true;
    qreal m_moon = 1;
    QVariantAnimation *m_moonFade = nullptr;
};
