/*
 * Builds each alert as a message box on the stack: prepare sets its look and texts, the caller
 * adds icon and buttons, and runFrontmost blocks until it is dismissed.
 */
#include "ui/notch/Alerts.h"

#include "ui/controls/DarkDialog.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

void prepare(QMessageBox &box, const QString &title, const QString &message)
{
    box.setPalette(darkDialogPalette());
    box.setWindowTitle(title);
    box.setText(title);
    box.setInformativeText(message);
    // Changing window flags hides a widget that is already showing, so this is done before
    // runFrontmost.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
}

int runFrontmost(QMessageBox &box)
{
    // The box is shown first so that raise and activateWindow have a window to act on; exec then
    // waits.
    box.show();
    box.raise();
    box.activateWindow();
    return box.exec();
}

} // namespace

void showInfoAlert(const QString &title, const QString &message)
{
    QMessageBox box;
    prepare(box, title, message);
    box.setIcon(QMessageBox::Information);
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    runFrontmost(box);
}

bool confirmDestructive(const QString &title, const QString &message, const QString &actionTitle)
{
    QMessageBox box;
    prepare(box, title, message);
    box.setIcon(QMessageBox::Warning);
    QPushButton *action = box.addButton(actionTitle, QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    // Return triggers the action, while Escape or closing the window counts as "Cancel".
    box.setDefaultButton(action);
    box.setEscapeButton(cancel);
    runFrontmost(box);
    return box.clickedButton() == action;
}
