/*
 * Turns mouse events on a host widget into clicks, opens and file drags. An event filter feeds
 * left button events to a DragGesture, whose answer decides whether onOpen, onClick or startDrag()
 * runs. A drag carries only the files that still exist, marks the shared DragSourceDelegate as
 * dragging for its whole length and reports its result through onEnded.
 */
#include "ui/tools/tray/FileDragSource.h"

#include "tools/tray/DragSourceDelegate.h"

#include <QDrag>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

namespace {

// The icons of the dragged files, fanned out as the gesture lays them.
QPixmap pile(const QList<QUrl> &urls, QPoint &hotSpot)
{
    const QList<QRectF> frames = DragGesture::iconFrames({24, 24}, int(urls.size()));
    // The frames may reach beyond the first icon on any side, so the pixmap is as large as their
    // union and each frame is shifted by its top left corner.
    QRectF bounds;
    for (const QRectF &f : frames)
        bounds = bounds.united(f);
    QPixmap pixmap(bounds.size().toSize());
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    QFileIconProvider icons;
    // Drawn from last to first, so the first file's icon ends up on top.
    for (int i = int(frames.size()) - 1; i >= 0; --i) {
        const QIcon icon = icons.icon(QFileInfo(urls[i].toLocalFile()));
        p.drawPixmap(frames[i].translated(-bounds.topLeft()).toRect(), icon.pixmap(48, 48));
    }
    // Moves the point (24, 24) into pixmap coordinates: if the union starts at (-6, -4), the hot
    // spot is (30, 28).
    hotSpot = QPoint(24, 24) - bounds.topLeft().toPoint();
    return pixmap;
}

} // namespace

FileDragSource::FileDragSource(QWidget *host)
    : QObject(host)
    , m_host(host)
{
    host->installEventFilter(this);
}

// The list is fetched anew at each call and checked against the disk, so files deleted since then
// are left out. An unset urls callback gives an empty list.
QList<QUrl> FileDragSource::presentUrls() const
{
    QList<QUrl> kept;
    if (!urls)
        return kept;
    for (const QUrl &url : urls()) {
        if (url.isLocalFile() && QFileInfo::exists(url.toLocalFile()))
            kept.append(url);
    }
    return kept;
}

// Returns false on every path, so the host still receives its events.
bool FileDragSource::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_host)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::LeftButton)
            return false;
        const int clicks = event->type() == QEvent::MouseButtonDblClick ? 2 : 1;
        if (m_gesture.press(e->position(), clicks) == DragGesture::Action::open && onOpen)
            onOpen();
        return false;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        if ((e->buttons() & Qt::LeftButton) && m_gesture.move(e->position()) == DragGesture::Action::drag)
            startDrag();
        return false;
    }
    case QEvent::MouseButtonRelease: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() == Qt::LeftButton && m_gesture.release(1) == DragGesture::Action::click && onClick)
            onClick();
        return false;
    }
    default:
        return false;
    }
}

void FileDragSource::startDrag()
{
    // With no file left there is no drag, and onEnded isn't called either.
    const QList<QUrl> kept = presentUrls();
    if (kept.isEmpty())
        return;
    // exec() runs an event loop in which the host, and this object with it, may be destroyed. The
    // callback is copied beforehand, and nothing after the drag touches a member.
    auto ended = onEnded;
    DragSourceDelegate::shared().setDragging(true);
    Qt::DropAction action = Qt::IgnoreAction;
    if (dragRunner) {
        action = dragRunner(kept);
    } else {
        auto *drag = new QDrag(m_host);
        auto *mime = new QMimeData;
        mime->setUrls(kept);
        drag->setMimeData(mime);
        QPoint hotSpot;
        drag->setPixmap(pile(kept, hotSpot));
        drag->setHotSpot(hotSpot);
        // Blocks until the drop or the cancel; copying is the default among the three actions
        // offered.
        action = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
    }
    DragSourceDelegate::shared().setDragging(false);
    if (ended)
        ended(action, kept);
}
