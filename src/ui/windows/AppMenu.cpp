/*
 * Fills a window's menu bar with the app, Edit and Window menus and builds the About box. The app
 * menu calls the functions passed in by the caller, the edit commands go by name to whichever
 * widget has the focus, and the window commands act on the given window through a guarded pointer.
 * The menus belong to the bar.
 */
#include "ui/windows/AppMenu.h"

#include "app/Updates.h"
#include "ui/controls/DarkDialog.h"
#include "ui/controls/DarkMenu.h"

#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace {

// The edit commands go to the focused editor, as the system's do.
void sendToFocus(const char *slot)
{
    if (QWidget *focus = QApplication::focusWidget())
        QMetaObject::invokeMethod(focus, slot);
}

} // namespace

// Returns the box without showing it; running and freeing it is up to the caller.
QMessageBox *makeAboutBox(QWidget *parent)
{
    auto *box = new QMessageBox(parent);
    box->setPalette(darkDialogPalette());
    box->setWindowTitle(QStringLiteral("About Ombrel"));
    // Plain text, so nothing in the version string is read as markup.
    box->setTextFormat(Qt::PlainText);
    box->setText(QStringLiteral("Ombrel ") + appVersion());
    box->setInformativeText(
        QStringLiteral("A panel at the top of the screen for your day's small things and your coding agents."));
    if (!QApplication::windowIcon().isNull())
        box->setIconPixmap(QApplication::windowIcon().pixmap(64, 64));
    // A button of our own: a standard one takes the desktop style's icons.
    QPushButton *ok = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    ok->setObjectName(QStringLiteral("aboutOK"));
    ok->setIcon(QIcon());
    // Enter and Escape both lead to the one button, so either key closes the box.
    box->setDefaultButton(ok);
    box->setEscapeButton(ok);
    return box;
}

void installMainMenu(QMenuBar *bar, QWidget *window, std::function<void()> openSettings,
                     std::function<void()> checkForUpdates)
{
    // The actions can outlive the window, and this pointer turns null when the window is
    // destroyed. Close and Minimize then do nothing, and the About box opens without a parent.
    QPointer<QWidget> target(window);
    // The window is dark, and so are its menus.
    QMenu *app = bar->addMenu(new DarkMenu(QStringLiteral("Ombrel"), bar))->menu();
    app->setObjectName(QStringLiteral("appMenu"));
    app->addAction(QStringLiteral("About Ombrel"), [target] {
        QMessageBox *box = makeAboutBox(target);
        // With this set, exec deletes the box once it is closed, so each opening makes a new one
        // and none pile up.
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->exec();
    });
    // An empty function means there is no update check to offer, and the entry is left out.
    if (checkForUpdates)
        app->addAction(QStringLiteral("Check for Updates\u2026"), checkForUpdates);
    app->addSeparator();
    QAction *settings = app->addAction(QStringLiteral("Settings\u2026"), std::move(openSettings));
    settings->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    // No "Hide Ombrel": a Linux desktop hides no app as a whole; the window's Close and
    // Minimize do what there is to do.
    app->addSeparator();
    QAction *quit = app->addAction(QStringLiteral("Quit Ombrel"), [] { QCoreApplication::quit(); });
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    QMenu *edit = bar->addMenu(new DarkMenu(QStringLiteral("Edit"), bar))->menu();
    edit->setObjectName(QStringLiteral("editMenu"));
    edit->addAction(QStringLiteral("Undo"), [] { sendToFocus("undo"); })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    edit->addAction(QStringLiteral("Redo"), [] { sendToFocus("redo"); })
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    edit->addSeparator();
    edit->addAction(QStringLiteral("Cut"), [] { sendToFocus("cut"); })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    edit->addAction(QStringLiteral("Copy"), [] { sendToFocus("copy"); })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    edit->addAction(QStringLiteral("Paste"), [] { sendToFocus("paste"); })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    edit->addAction(QStringLiteral("Select All"), [] { sendToFocus("selectAll"); })
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));

    QMenu *windows = bar->addMenu(new DarkMenu(QStringLiteral("Window"), bar))->menu();
    windows->setObjectName(QStringLiteral("windowMenu"));
    windows->addAction(QStringLiteral("Close"), [target] {
        if (target)
            target->close();
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    windows->addAction(QStringLiteral("Minimize"), [target] {
        if (target)
            target->showMinimized();
    })->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
}
