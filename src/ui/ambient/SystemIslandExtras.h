#pragma once

#include <QWidget>

class AppModel;
class NoticeBubble;

// Beside an island the system draws itself: a black capsule 8 points right of it with the mark,
// the agents' glyphs and the mark's text, the assistant's orb after it while the assistant is
// busy, and the notice bubble below. It covers the panel's width; refresh() reads the model again.
class SystemIslandExtras final : public QWidget
{
    Q_OBJECT

public:
    explicit SystemIslandExtras(AppModel &model, QWidget *parent = nullptr);

    void refresh();
    QWidget *capsule() const { return m_capsule; }
    QWidget *orb() const { return m_orb; }
    NoticeBubble *bubble() const { return m_bubble; }
    // The capsule, the orb and the bubble, in this view's coordinates.
    QRegion drawnRegion() const;
    // The orb's side and its leading padding for a bar `barHeight` high.
    static std::pair<double, double> orbSize(double barHeight);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AppModel &m_model;
    QWidget *m_capsule = nullptr;
    QWidget *m_orb = nullptr;
    NoticeBubble *m_bubble = nullptr;
    QRectF m_capsuleRect;
};
