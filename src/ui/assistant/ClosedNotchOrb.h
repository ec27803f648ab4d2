#pragma once

#include <QWidget>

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
    // Places itself in its parent, which lies at `parentOrigin` (global coordinates).
    void refresh(const QPointF &parentOrigin);

private:
    AppModel &m_model;
    AssistantOrb *m_orb;
};
