#pragma once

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

    // The data folder the app works on.
    virtual QString dataFolder() const = 0;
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

// The process-wide weak reference to the running app's model; empty when none runs, and on a
// thread inside a FilesOnlyRequest.
std::shared_ptr<IntentModel> runningModel();
void setRunningModel(const std::weak_ptr<IntentModel> &model);

// While one lives, requests on the calling thread see no running model: they act on the files as
// a process of its own does (an intent the app's writer performs), in the app's workspace
// `current`.
class FilesOnlyRequest final
{
public:
    explicit FilesOnlyRequest(Workspace current);
    ~FilesOnlyRequest();
    FilesOnlyRequest(const FilesOnlyRequest &) = delete;
    FilesOnlyRequest &operator=(const FilesOnlyRequest &) = delete;

    // The app's workspace of the request on this thread; null outside one.
    static const Workspace *current();

private:
    Workspace m_current;
};
