#pragma once

#include "tools/tray/DragGesture.h"

#include <QList>
#include <QObject>
#include <QUrl>

#include <functional>

class QWidget;

// The drag-and-click layer of a view that shows files: it watches the host's mouse, tells a
// click from a double-click from a drag, and drags the files of that moment out as a move or
// a copy. While the drag runs the tray's drag flag is up.
class FileDragSource final : public QObject
{
    Q_OBJECT

public:
    explicit FileDragSource(QWidget *host);

    std::function<QList<QUrl>()> urls;
    std::function<void()> onOpen;
    std::function<void()> onClick;
    std::function<void(Qt::DropAction, const QList<QUrl> &)> onEnded;

    // The files of `urls` that exist, in order.
    QList<QUrl> presentUrls() const;

    // Test seam: runs instead of the real drag and answers its final action.
    std::function<Qt::DropAction(const QList<QUrl> &)> dragRunner;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startDrag();

    QWidget *m_host;
    DragGesture m_gesture;
};
