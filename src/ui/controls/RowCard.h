#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QPainter;
class SettledClicks;

// The frame of a list row: 38 high, content inset 6 left and right, a rounded outline in the
// border colour, a hover fill while the pointer is over it, and optionally a fill of the
// owner's drawn behind the hover layer (the timer rows paint their progress there). Rows put
// their children into contentLayout(). Clicks count only once the row has settled under the
// pointer (SettledClicks).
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
    // The row shows another title or state in place: clicks wait until it settles.
    void showsChange();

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
    SettledClicks *m_settled = nullptr;
    bool m_hovering = false;
};

// Short looks for list changes, drawn from a snapshot so the widgets themselves change at once
// and tests and stores never wait. They run only while the widget is on screen and end, with
// their overlay, when it goes.
namespace rowmotion {

// Ticking an item and edits: the old look fades into the new.
inline constexpr int changeMs = 200;
// Removing items, rows making room, and pages coming and going.
inline constexpr int removeMs = 150;

// Call before changing `widget`: its present look is laid over it and fades out over `ms`.
void crossFade(QWidget *widget, int ms = changeMs);
// The two halves of crossFade, for changes that raise other children over the widget's own:
// the present look (none while off screen), and that look laid over the widget, fading.
QPixmap lookOf(QWidget *widget);
void fadeFrom(QWidget *widget, const QPixmap &look, int ms);
// Call before hiding or deleting `widget`: its look stays where it was and fades out over `ms`.
void fadeAway(QWidget *widget, int ms = removeMs);

} // namespace rowmotion
