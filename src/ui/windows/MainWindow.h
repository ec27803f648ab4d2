#pragma once

#include "vocabulary/WindowPage.h"

#include <QMainWindow>

#include <functional>

class AppModel;
class QLabel;
class QToolBar;

// The app's one ordinary window: one page at a time on the moonlight backdrop, the app menu in
// its menu bar, and a "Back to Settings" button in its toolbar on every page but the settings.
// Children: "pageContent" (the page), "backToSettings", "pageTitle".
class MainWindow final : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(AppModel &model, QWidget *parent = nullptr);

    // The stored page, made now; a page already shown is kept.
    void showStoredPage();
    WindowPage page() const { return m_page; }
    QWidget *pageWidget() const { return m_content; }

    // The frame written under "TolvaneMainWindow".
    void saveFrame();

    static QWidget *makePage(WindowPage page, AppModel &model, QWidget *parent);

    static constexpr int defaultWidth = 1080;
    static constexpr int defaultHeight = 700;
    static constexpr int minimumWidth = 960;
    static constexpr int minimumHeight = 600;
    static inline const QString frameKey = QStringLiteral("TolvaneMainWindow");

    // Run once the window has closed (the controller's closing steps).
    std::function<void()> onClosed;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showPage(WindowPage page);
    void restoreFrame();

    AppModel &m_model;
    WindowPage m_page = WindowPage::settings;
    bool m_hasPage = false;
    QWidget *m_holder;
    QWidget *m_content = nullptr;
    QToolBar *m_toolbar;
    QAction *m_back;
    QLabel *m_title;
};
