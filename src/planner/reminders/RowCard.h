#pragma once

#include <QColor>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QPainter;

// The frame of a list row: 38 high, content inset 6 left and right, a rounded outline in the
// border colour, a hover fill while the pointer is over it, and optionally a fill of the
// owner's drawn behind the hover layer (the timer rows paint their progress there). Rows put
// their children into contentLayout().
class RowCard : public QWidget
{
    Q_OBJECT

public:
    static constexpr int height = 38;
    static constexpr int inset = 6;
    static constexpr qreal cornerRadius = 10;

    // Painted behind the row, clipped to its rounded shape.
    using Fill = std::function<void(QPainter &painter, const QRectF &rect)>;

    explicit RowCard(QWidget *parent = nullptr);

    QHBoxLayout *contentLayout() const { return m_layout; }

    bool isHovering() const { return m_hovering; }
    const QColor &border() const { return m_border; }
    void setBorder(const QColor &border);
    void setFill(Fill fill);

Q_SIGNALS:
    void hoveringChanged(bool hovering);

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setHovering(bool hovering);

    QHBoxLayout *m_layout;
    QColor m_border;
    Fill m_fill;
    bool m_hovering = false;
};
