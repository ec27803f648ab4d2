#pragma once

#include <QAbstractButton>
#include <QColor>

#include <functional>

// A card that is one button: a continuous rounded rectangle (the hit area) with a fill that
// follows the pointer and an inner border; its content is laid out by its owner with children
// that let clicks through. Used by the settings page's tiles, workspace cards and banner.
class TileButton : public QAbstractButton
{
    Q_OBJECT

public:
    struct Look
    {
        qreal radius = 18;
        QColor fill;
        QColor hoverFill;
        QColor border;
        qreal borderWidth = 0.5;
        qreal dashOn = 0;
        qreal dashOff = 0;
    };

    explicit TileButton(QWidget *parent = nullptr);

    bool isHovering() const { return m_hovering; }
    void setLook(const Look &look);
    const Look &look() const { return m_look; }
    // Painted over the fill and under the border (the banner's gradient, for one).
    std::function<void(QPainter &, const QRectF &)> paintFill;

Q_SIGNALS:
    void hoveringChanged(bool hovering);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    void setHovering(bool on);

    Look m_look;
    bool m_hovering = false;
};

// Lets clicks on `widget` and everything in it through to the tile below.
void passClicksThrough(QWidget *widget);
