#pragma once

#include <QScrollArea>

class AdaptiveGrid;
class AppModel;
class NotchSwitch;
class SettingsRow;
class SettingsSection;
template<typename T>
class PillMenu;

// The main window's hub: the feature store banner, the workspaces, the tiles to the other
// pages, the general settings, feedback and Quit. Children: "storeBanner", "workspaceGrid",
// "tileGrid", "openAtLogin", "pauseMenu", "meetingAlert", "revealData", "updatesRow",
// "quitButton".
class SettingsPage final : public QScrollArea
{
    Q_OBJECT

public:
    explicit SettingsPage(AppModel &model, QWidget *parent = nullptr);

    AdaptiveGrid *workspaceGrid() const { return m_workspaces; }
    void setOpenAtLogin(bool on);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void open(int page);
    void rebuildWorkspaces();
    void readOpenAtLogin();
    QWidget *generalSection();

    AppModel &m_model;
    AdaptiveGrid *m_workspaces = nullptr;
    NotchSwitch *m_openAtLogin = nullptr;
    SettingsRow *m_loginRow = nullptr;
    PillMenu<int> *m_pause = nullptr;
};
