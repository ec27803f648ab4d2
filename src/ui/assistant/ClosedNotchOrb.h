#pragma once

#include <QRegion>
#include <QWidget>

#include <optional>

class AppModel;
class AssistantOrb;

// The Assistant's orb beside the closed notch while the Assistant replies or waits, over the
// model's orb rectangle (where resting the pointer opens the Assistant tab).
class ClosedNotchOrb final : public QWidget
{
    Q_OBJECT

public:
    ClosedNotchOrb(AppModel &model, QWidget *parent);

    // The orb view's side for a notch band `notchHeight` high with `gap` above the orb.
    static int side(double notchHeight, double gap);
    // Places itself in its parent, which lies at `parentOrigin` (global coordinates), over the
    // orb rectangle beside the closed notch.
    void refresh(const QPointF &parentOrigin);
    // Shows over `square` (in the parent's coordinates), or hides without one.
    void showAt(const std::optional<QRect> &square);
    // What it draws in its parent's coordinates, for a window cut to what it shows: the orb's
    // body without its see-through halo; empty while hidden.
    QRegion drawnRegion() const;

private:
    AppModel &m_model;
    AssistantOrb *m_orb;
};
