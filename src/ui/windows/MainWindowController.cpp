/*
 * Owns the main window: show() makes it when there is none and reuses it otherwise, and closing it
 * leads to its deletion. A requested page is written to Defaults first, because the window reads
 * its page from there.
 */
#include "ui/windows/MainWindowController.h"

#include "app/AppModel.h"
#include "platform/Defaults.h"
#include "ui/windows/AppMenu.h"
#include "ui/windows/MainWindow.h"

#include <QTimer>

MainWindowController::MainWindowController(AppModel &model, QObject *parent)
    : QObject(parent)
    , m_model(model)
{
}

MainWindowController::~MainWindowController()
{
    // The window has no parent to delete it. If it is already gone the pointer is null and this
    // does nothing.
    delete m_window.data();
}

void MainWindowController::show(std::optional<WindowPage> page)
{
    if (page)
        Defaults::standard().setString(WindowPage::defaultsKey, page->rawValue());
    if (!m_window) {
        m_window = new MainWindow(m_model);
        QPointer<MainWindowController> self(this);
        m_window->onClosed = [self] {
            if (self)
                self->closed();
        };
        installMainMenu(m_window->menuBar(), m_window, [self] {
            if (self)
                self->show(WindowPage(WindowPage::settings));
        }, checkForUpdates);
    }
    m_window->showStoredPage();
    if (m_window->isMinimized())
        m_window->showNormal();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

bool MainWindowController::isVisible() const
{
    return m_window && m_window->isVisible();
}

void MainWindowController::closed()
{
    m_model.saveAll();
    // A turn later, unless shown again meanwhile, the window and its pages go.
    QPointer<MainWindowController> self(this);
    // closed() runs inside the window's own closeEvent, so the deletion waits for a later turn of
    // the event loop. A show() before then makes the window visible again and calls it off.
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->m_window || self->m_window->isVisible())
            return;
        self->m_window->deleteLater();
        // Cleared before the signal, so a listener that calls show() gets a new window and not the
        // one about to go.
        self->m_window = nullptr;
        Q_EMIT self->windowClosed();
    });
}
