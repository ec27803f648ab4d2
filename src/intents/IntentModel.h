#pragma once

#include "store/SaveContext.h"
#include "store/Workspace.h"

#include <QString>

#include <memory>
#include <optional>

class TimerStore;
class WorkspaceData;

// What the intents need of the running app. The app sets its own at launch; intents read it anew
// at each point of use and never keep it, so a request during shutdown finds none and uses the
// files instead.
class IntentModel
{
public:
    virtual ~IntentModel() = default;

    // The data folder the app works on, and how its stores save (and take the lock).
    virtual QString dataFolder() const = 0;
    virtual SaveContext saving() const = 0;
    virtual Workspace currentWorkspace() const = 0;
    // The app's cached stores of the workspace, loaded and cached when missing.
    virtual WorkspaceData *space(const Workspace &workspace) = 0;
    virtual TimerStore &timers() = 0;
    virtual void switchWorkspace(const Workspace &workspace) = 0;
    // Stops the focus loop and starts its first round.
    virtual void startFocus() = 0;
    // Minutes, else the configured break length.
    virtual void startBreak(std::optional<int> minutes) = 0;
    // A main-window page by its raw value ("archive", "settings").
    virtual void openWindow(const QString &page) = 0;
    // The notch, on the tab of that raw value, or on the tab it picks.
    virtual void showNotch(const std::optional<QString> &tab) = 0;
};

// The process-wide weak reference to the running app's model; empty when none runs.
std::shared_ptr<IntentModel> runningModel();
void setRunningModel(const std::weak_ptr<IntentModel> &model);

// Whom one request acts for, handed to it where it begins: the running app's model (its own
// stores), or the files, loaded into stores that save as `saving` says.
struct IntentRequest
{
    // None: the request loads the stores it needs from the files.
    std::shared_ptr<IntentModel> model;
    SaveContext saving = SaveContext::command();
    // For a request on the app's writer: the app's workspace (the files only name the default).
    std::optional<Workspace> current;

    // The running app's model where one runs, else the files as a process of its own acts on them.
    static IntentRequest here();
    // A request the app's writer performs on the files, in the app's workspace `current`.
    static IntentRequest onWriter(Workspace current);
    // How the stores and the lock of this request save: the model's, else `saving`.
    SaveContext savingHere() const { return model ? model->saving() : saving; }
};
