#pragma once

#include <QObject>
#include <QPointer>

class QGraphicsOpacityEffect;
class QScrollArea;
class QScrollBar;

// Whether content is hidden beyond each edge of a scrolled list (more than 2 points of it).
struct EdgeFade
{
    bool above = false;
    bool below = false;
    friend bool operator==(const EdgeFade &, const EdgeFade &) = default;
};
EdgeFade edgeFade(double offset, double contentHeight, double visibleHeight);

// Fades a scroll area's list out over `length` points at an edge only while content is hidden
// beyond that edge; a list that fits is drawn as it is.
class FadingEdges final : public QObject
{
    Q_OBJECT

public:
    static FadingEdges *apply(QScrollArea *scroll, double length);

    EdgeFade fade() const { return m_fade; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FadingEdges(QScrollArea *scroll, double length);
    void refresh();

    // Kept apart from the scroll area: its viewport still sends events while the area goes.
    QPointer<QWidget> m_viewport;
    QPointer<QScrollBar> m_bar;
    double m_length;
    EdgeFade m_fade;
    QGraphicsOpacityEffect *m_effect = nullptr;
};
