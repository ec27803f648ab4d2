#pragma once

#include <QColor>
#include <QWidget>

class QHBoxLayout;

// A row or tile that reacts as a whole: a single click anywhere on it (outside child buttons)
// emits clicked(), and while the pointer is over it a rounded rectangle with continuous
// corners is filled behind its content. Rows put their children into contentLayout().
class HoverRow : public QWidget
{
    Q_OBJECT

public:
    explicit HoverRow(qreal radius, QWidget *parent = nullptr);

    QHBoxLayout *contentLayout() const { return m_layout; }
    bool isHovering() const { return m_hovering; }
    qreal radius() const { return m_radius; }
    // The fill while hovered and otherwise (clear by default).
    void setFills(const QColor &hovered, const QColor &rest);

Q_SIGNALS:
    void clicked();
    void hoveringChanged(bool hovering);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setHovering(bool hovering);

    QHBoxLayout *m_layout;
    qreal m_radius;
    QColor m_hoverFill;
    QColor m_restFill = Qt::transparent;
    bool m_hovering = false;
    bool m_pressed = false;
};
