/*
 * Filters a panel's drag events and lands what is dropped. On entry the payload is read once to
 * decide whether to take the drag, and the tab it belongs to is brought up. The drop then goes
 * through perform(), which sends files to the tray, raw data through landData() and plain text to
 * the current note. The drop-targeted flag in the interface state is raised on an accepted entry
 * and lowered on leave or drop.
 */
#include "ui/tools/tray/NotchDropTarget.h"

#include "app/AppModel.h"
#include "store/NoteStore.h"
#include "store/TrayStore.h"
#include "store/WorkspaceData.h"
#include "tools/tray/DragSourceDelegate.h"
#include "tools/tray/TrayDrop.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QMimeDatabase>
#include <QUuid>
#include <QWidget>

#include <fcntl.h>
#include <unistd.h>

namespace {

bool isTrayDragging()
{
    return DragSourceDelegate::shared().isDragging();
}

} // namespace

NotchDropTarget::NotchDropTarget(AppModel &model, QWidget *panel)
    : QObject(panel)
    , m_model(model)
{
    panel->setAcceptDrops(true);
    panel->installEventFilter(this);
}

// Returning true consumes the four drag events, so the panel's own handlers don't see them; other
// events pass through.
bool NotchDropTarget::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto *e = static_cast<QDragEnterEvent *>(event);
        const TrayDrop drop = TrayDrop::read(*e->mimeData());
        // A drag of the app's own (a tray file taken out) never lands here.
        if (e->source() || !acceptsTrayDrop(drop, m_model.features(), isTrayDragging())) {
            e->ignore();
            return true;
        }
        if (m_model.interfaceState().tab() != drop.targetTab())
            m_model.interfaceState().setTab(drop.targetTab());
        m_model.interfaceState().setIsDropTargeted(true);
        // The action is forced to copy even if the source proposes a move, since a source told of
        // a move may remove its originals.
        e->setDropAction(Qt::CopyAction);
        e->accept();
        Q_EMIT dragAccepted();
        return true;
    }
    case QEvent::DragMove: {
        auto *e = static_cast<QDragMoveEvent *>(event);
        if (isTrayDragging() || e->source()) {
            e->ignore();
        } else {
            e->setDropAction(Qt::CopyAction);
            e->accept();
        }
        return true;
    }
    case QEvent::DragLeave:
        m_model.interfaceState().setIsDropTargeted(false);
        return true;
    case QEvent::Drop: {
        auto *e = static_cast<QDropEvent *>(event);
        // Lowered here as well, because Qt sends no leave event after a drop.
        m_model.interfaceState().setIsDropTargeted(false);
        if (e->source() || !perform(*e->mimeData())) {
            e->ignore();
            return true;
        }
        e->setDropAction(Qt::CopyAction);
        e->accept();
        return true;
    }
    default:
        return false;
    }
}

bool NotchDropTarget::perform(const QMimeData &mime)
{
    // Checked again because perform() is public and can be called without the event filter.
    if (isTrayDragging())
        return false;
    const TrayDrop drop = TrayDrop::read(mime);
    if (drop.isEmpty())
        return false;
    for (const QUrl &file : drop.files) {
        m_model.roots().tray().add({file}, false);
        if (m_model.interfaceState().tab() != NotchTab::tray)
            m_model.interfaceState().setTab(NotchTab::tray);
    }
    if (drop.dataFormat)
        landData(mime.data(*drop.dataFormat), *drop.dataFormat, drop.suggestedName);
    // Text counts only when it came alone: a drop carrying a file and a text adds the file and
    // leaves the note as it was.
    if (drop.text && drop.files.isEmpty() && !drop.dataFormat) {
        if (WorkspaceData *space = m_model.currentSpace())
            space->note().append(*drop.text);
        if (m_model.interfaceState().tab() != NotchTab::home)
            m_model.interfaceState().setTab(NotchTab::home);
    }
    return true;
}

void NotchDropTarget::landData(const QByteArray &bytes, const QString &format, const std::optional<QString> &suggested)
{
    // The dropped bytes pass through a temporary file of our own (exclusive, 0600), removed once
    // the tray has its copy.
    const QString extension = QMimeDatabase().mimeTypeForName(format).preferredSuffix();
    // A format with no preferred suffix gives a name that ends at the UUID, without a dot.
    const QString temp = QDir::tempPath() + QStringLiteral("/tolvane-drop-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
        + (extension.isEmpty() ? QString() : QLatin1Char('.') + extension);
    const int fd = ::open(QFile::encodeName(temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        // A short write counts as a failure: with 10 of 12 bytes written nothing reaches the tray,
        // and the temporary file is still removed.
        const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
        ::close(fd);
        if (written) {
            const QString name = droppedFileName(suggested, extension, format);
            if (const auto copy = m_model.roots().tray().keepCopy(QUrl::fromLocalFile(temp), name))
                m_model.roots().tray().add({*copy}, true);
        }
        QFile::remove(temp);
    }
    if (m_model.interfaceState().tab() != NotchTab::tray)
        m_model.interfaceState().setTab(NotchTab::tray);
}
