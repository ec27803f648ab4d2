#pragma once

#include "intents/IntentModel.h"

#include <QPointer>

class AppModel;

// The running app as the intents see it: its current workspace, its own cached stores and
// timers, its focus loop and breaks, and the notch.
class AppIntentModel final : public IntentModel
{
public:
    explicit AppIntentModel(AppModel &model);

    QString dataFolder() const override;
    SaveContext saving() const override;
    Workspace currentWorkspace() const override;
    WorkspaceData *space(const Workspace &workspace) override;
    TimerStore &timers() override;
    void switchWorkspace(const Workspace &workspace) override;
    void startFocus() override;
    void startBreak(std::optional<int> minutes) override;
    // The main window on that page; nothing while the app has no window side.
    void openWindow(const QString &page) override;
    void showNotch(const std::optional<QString> &tab) override;

private:
    AppModel &m_model;
};
