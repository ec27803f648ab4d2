#pragma once

#include <QObject>

// The one source of the app's file drags out of the tray: while such a drag runs, the notch's
// drop target refuses drops and the closed notch does not open for it.
class DragSourceDelegate final : public QObject
{
    Q_OBJECT

public:
    static DragSourceDelegate &shared();

    bool isDragging() const { return m_dragging; }
    void setDragging(bool on);

Q_SIGNALS:
    void draggingChanged();

private:
    DragSourceDelegate() = default;
    bool m_dragging = false;
};
