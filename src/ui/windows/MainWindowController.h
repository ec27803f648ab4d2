#pragma once

#include "vocabulary/WindowPage.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class AppModel;
class MainWindow;

// Builds the main window on first show and drops it a turn after it closes (unless it was
// shown again meanwhile); closing writes every pending save first. The next show builds a new
// window on the saved frame.
class MainWindowController final : public QObject
{
    Q_OBJECT

public:
    explicit MainWindowController(AppModel &model, QObject *parent = nullptr);
    ~MainWindowController() override;

    // Brings the window forward, on `page` when given (stored under "windowPage"), else on the
    // page stored last.
    void show(std::optional<WindowPage> page = std::nullopt);

    MainWindow *window() const { return m_window; }
    bool isVisible() const;

    // The menu bar's "Check for Updates…", given only when updates are set up.
    std::function<void()> checkForUpdates;

Q_SIGNALS:
    void windowClosed();

private:
    void closed();

    AppModel &m_model;
    QPointer<MainWindow> m_window;
};
