/*
 * Asks for a workspace name or a confirmation in a modal dialog and, on a yes, passes the result
 * to the model's workspace editor. Creating and renaming share one name dialog, which returns
 * nothing when there is no usable name, so the callers then leave the workspaces alone.
 */
#include "ui/windows/WorkspaceDialogs.h"

#include "app/AppModel.h"
#include "ui/controls/DarkDialog.h"
#include "ui/notch/Alerts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kFieldWidth = 300;
constexpr int kFieldHeight = 24;

// The name the person typed, trimmed; none when the dialog was not confirmed or the name is blank.
std::optional<QString> askName(const QString &objectName, const QString &message, const QString &detail,
                               const QString &action, const QString &initial)
{
    // Lives on the stack for the length of exec(); the widgets below are its children and go with
    // it.
    QDialog dialog;
    dialog.setObjectName(objectName);
    dialog.setWindowTitle(message);
    dialog.setPalette(darkDialogPalette());
    auto *column = new QVBoxLayout(&dialog);
    auto *title = new QLabel(message, &dialog);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    // Renaming passes an empty detail and so gets no label here, rather than a blank gap.
    if (!detail.isEmpty()) {
        auto *info = new QLabel(detail, &dialog);
        info->setWordWrap(true);
        column->addWidget(info);
    }
    auto *field = new QLineEdit(initial, &dialog);
    field->setObjectName(QStringLiteral("workspaceName"));
    field->setPlaceholderText(QStringLiteral("Name"));
    field->setFixedSize(kFieldWidth, kFieldHeight);
    column->addWidget(field);
    auto *buttons = new QDialogButtonBox(&dialog);
    QPushButton *ok = buttons->addButton(action, QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    // Lets Return in the name field confirm the dialog.
    ok->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    column->addWidget(buttons);
    field->setFocus();
    dialog.raise();
    dialog.activateWindow();
    // Escape and the window's close button end up here too, as a rejection.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Closing only hides the dialog, so the field can still be read. " Work " gives "Work"; a name
    // of spaces gives nothing, the same as Cancel.
    const QString name = field->text().trimmed();
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

Workspace target(AppModel &model, const std::optional<Workspace> &workspace)
{
    return workspace.value_or(model.workspace());
}

} // namespace

void showNewWorkspaceDialog(AppModel &model)
{
    if (const auto name = askName(QStringLiteral("newWorkspaceDialog"), QStringLiteral("New Workspace"),
                                  QStringLiteral("A separate note, to-dos, routines and reminders, for example Work or Home."),
                                  QStringLiteral("Create"), {}))
        model.workspaceEditor().createWorkspace(*name);
}

void showRenameWorkspaceDialog(AppModel &model, std::optional<Workspace> workspace)
{
    // Settled before the dialog opens: exec() keeps handling events, and a switch of the current
    // workspace meanwhile must not change which one is renamed.
    const Workspace ws = target(model, workspace);
    if (const auto name = askName(QStringLiteral("renameWorkspaceDialog"), QStringLiteral("Rename Workspace"), {},
                                  QStringLiteral("Rename"), ws.title))
        model.workspaceEditor().renameWorkspace(ws.id, *name);
}

QString deleteWorkspaceMessage(const QString &title)
{
    return QStringLiteral("Delete \u201C") + title + QStringLiteral("\u201D?");
}

void confirmDeleteWorkspace(AppModel &model, std::optional<Workspace> workspace)
{
    // A copy taken before the question, so the workspace named in the message is the one deleted.
    const Workspace ws = target(model, workspace);
    if (confirmDestructive(deleteWorkspaceMessage(ws.title),
                           QStringLiteral("Its note, to-dos, routines, reminders and archive move to the Trash."),
                           QStringLiteral("Delete")))
        model.workspaceEditor().deleteWorkspace(ws);
}
