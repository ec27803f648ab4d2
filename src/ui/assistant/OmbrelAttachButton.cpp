/*
 * Lets the person attach files and folders to the chat. A click runs attach, which waits in
 * pickFiles for the modal dialog, or for a picker set by tests, and then merges the result into
 * the chat's attachments. The dialog gathers the paths in its own accept, and pickFiles reads them
 * from chosen after exec answers Accepted.
 */
#include "ui/assistant/OmbrelAttachButton.h"

#include "assistant/AgentChat.h"
#include "look/Symbols.h"
#include "look/Theme.h"
#include "ui/controls/FileDialogFolder.h"

#include <QAbstractItemView>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QPainter>

namespace {

std::function<QStringList()> &testPicker()
{
    static std::function<QStringList()> picker;
    return picker;
}

// Qt's own dialog, which can take files and folders together: its views keep what was
// selected, and Choose takes every selected entry, whatever its kind.
class FilesAndFolders final : public QFileDialog
{
public:
    FilesAndFolders()
    {
        // Qt's own views are needed here: a native dialog has no child views for the loop below or
        // for accept to find.
        setOption(QFileDialog::DontUseNativeDialog);
        setFileMode(QFileDialog::ExistingFiles);
        setLabelText(QFileDialog::Accept, QStringLiteral("Choose"));
        setWindowTitle(QStringLiteral("Choose the files for Ombrel."));
        setLabelText(QFileDialog::LookIn, QStringLiteral("Choose the files for Ombrel."));
        setDirectory(fileDialogFolder());
        for (QAbstractItemView *view : findChildren<QAbstractItemView *>())
            if (view->objectName() == QLatin1String("listView") || view->objectName() == QLatin1String("treeView"))
                view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }

    QStringList chosen;

protected:
    void accept() override
    {
        QStringList paths;
        for (QAbstractItemView *view : findChildren<QAbstractItemView *>()) {
            // The list and the tree are two views of the same folder, and only the one on show
            // counts. The names also leave out other item views, such as the sidebar.
            if ((view->objectName() != QLatin1String("listView") && view->objectName() != QLatin1String("treeView"))
                || !view->isVisible() || !view->selectionModel())
                continue;
            for (const QModelIndex &index : view->selectionModel()->selectedRows()) {
                const QString path = index.data(QFileSystemModel::FilePathRole).toString();
                if (!path.isEmpty() && !paths.contains(path))
                    paths.append(path);
            }
        }
        // Nothing is selected, for instance when a name was typed by hand: Qt checks it. It may
        // keep the dialog open, and then the next accept overwrites chosen.
        if (paths.isEmpty()) {
            QFileDialog::accept();
            chosen = selectedFiles();
            return;
        }
        chosen = paths;
        // QFileDialog::accept would open a selected folder instead of choosing it, so its handling
        // is skipped.
        QDialog::accept();
    }
};

} // namespace

void setFilePickerForTesting(std::function<QStringList()> picker)
{
    testPicker() = std::move(picker);
}

QStringList pickFiles(AgentChat &chat)
{
    const bool held = chat.isManagingTeam();
    if (!held)
        chat.setManagingTeam(true);
    QStringList files;
    if (testPicker()) {
        files = testPicker()();
    } else {
        FilesAndFolders dialog;
        dialog.raise();
        dialog.activateWindow();
        if (dialog.exec() == QDialog::Accepted) {
            files = dialog.chosen;
            rememberFileDialogChoice(files);
        }
    }
    chat.setManagingTeam(false);
    return files;
}

OmbrelAttachButton::OmbrelAttachButton(AgentChat &chat, QWidget *parent)
    : QAbstractButton(parent)
    , m_chat(chat)
{
    setObjectName(QStringLiteral("attach"));
    setFixedSize(20, 20);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(QStringLiteral("Add a file for Ombrel to look at (a spreadsheet that won't open, a PDF, photos…)"));
    connect(this, &QAbstractButton::clicked, this, &OmbrelAttachButton::attach);
}

void OmbrelAttachButton::attach()
{
    const QStringList picked = pickFiles(m_chat);
    // Read after the dialog has closed, since its event loop lets the attachments change
    // meanwhile.
    QStringList next = m_chat.attachments();
    bool added = false;
    for (const QString &file : picked) {
        // The list grows as the loop runs, so this also drops repeats among the picked files: with
        // a attached, picking a, b, b gives a, b.
        if (next.contains(file))
            continue;
        next.append(file);
        added = true;
    }
    if (added)
        m_chat.setAttachments(next);
}

void OmbrelAttachButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = symbolBoxSize(11.5);
    paintSymbol(p, QRectF((width() - side) / 2, (height() - side) / 2, side, side), QStringLiteral("paperclip"),
                Theme::secondaryText());
}
