/*
 * Lets tests run an intent on a data folder, with no app running or with a fake one in its place.
 * The fixture passes its folder to performIntent; after startModel, a registered model opens its
 * stores on that same folder at first use and records its callbacks as short strings. Tests then
 * compare the outcome, the files and those strings.
 */
#pragma once

#include "NotchRun.h"

#include "intents/IntentModel.h"
#include "intents/Intents.h"
#include "platform/Defaults.h"
#include "store/CountdownTimer.h"
#include "store/Reminder.h"
#include "store/RoutineItem.h"
#include "store/TimerStore.h"
#include "store/TodoItem.h"
#include "store/WorkspaceData.h"

#include <map>
#include <memory>

// The app's side of a running model, with its calls recorded. Its stores are the app's: they hand
// their saves to `writer` (none: written at once) and only try the lock.
class FakeIntentModel final : public IntentModel
{
public:
    FakeIntentModel(QString folder, SaveWriter *writer)
        : folder(std::move(folder))
        , appSaving(SaveContext::app(writer))
    {
    }
    QString folder;
    SaveContext appSaving;
    Workspace current{QStringLiteral("Personal"), QStringLiteral("Personal")};
    std::map<QString, std::unique_ptr<WorkspaceData>> spaces;
    std::unique_ptr<TimerStore> timerStore;
    QStringList calls;

    QString dataFolder() const override { return folder; }
    SaveContext saving() const override { return appSaving; }
    Workspace currentWorkspace() const override { return current; }
    // Opened on first use and kept under the workspace's id, so later calls return the same object
    // and a test can look inside it. The map stays the owner; the caller gets a plain pointer.
    WorkspaceData *space(const Workspace &workspace) override
    {
        auto &slot = spaces[workspace.id];
        if (!slot)
            slot = WorkspaceData::open(appSaving, folder, workspace);
        return slot.get();
    }
    TimerStore &timers() override
    {
        if (!timerStore)
            timerStore = std::make_unique<TimerStore>(appSaving, folder);
        return *timerStore;
    }
    // Changes only the model's own state. The stored default isn't written here, which lets a test
    // tell this route from the one without the app.
    void switchWorkspace(const Workspace &workspace) override
    {
        calls << QStringLiteral("switch ") + workspace.id;
        current = workspace;
    }
    void startFocus() override { calls << QStringLiteral("focus"); }
    void startBreak(std::optional<int> minutes) override
    {
        calls << QStringLiteral("break %1").arg(minutes ? QString::number(*minutes) : QStringLiteral("default"));
    }
    void openWindow(const QString &page) override { calls << QStringLiteral("window ") + page; }
    void showNotch(const std::optional<QString> &tab) override
    {
        calls << QStringLiteral("notch ") + tab.value_or(QStringLiteral("(none)"));
    }
};

// A data folder with the workspace "Personal"; the clock stands at Tuesday 4 March 2025, 10:15
// in Berlin (week column 1).
class IntentsTest : public NotchCommandTest
{
protected:
    void TearDown() override
    {
        // Done before the base class tears down, so no model is registered while that runs.
        setRunningModel({});
        NotchCommandTest::TearDown();
    }

    // Runs the model for the rest of the test, its stores saving to `writer` (none: at once).
    FakeIntentModel &startModel(SaveWriter *writer = nullptr)
    {
        m_model = std::make_shared<FakeIntentModel>(dataDir(), writer);
        setRunningModel(m_model);
        return *m_model;
    }

    void useTwoWorkspaces() const
    {
        writeWorkspaces({{QStringLiteral("Personal"), QStringLiteral("Personal")}, {QStringLiteral("w2"), QStringLiteral("Work")}});
    }

    // The id in the form intents use: workspace id, slash, UUID in upper case without braces.
    // Tests compare it as plain text, so the case matters.
    static QString entityId(const QString &workspace, const QUuid &id)
    {
        return workspace + QLatin1Char('/') + id.toString(QUuid::WithoutBraces).toUpper();
    }

    QDateTime now() const { return clock.now(); }

    // Created two days before the test clock's time. `done` doesn't fill in `doneAt`: a to-do
    // finished at a known time needs both.
    TodoItem todo(const QString &title, bool done = false, std::optional<QDateTime> doneAt = std::nullopt) const
    {
        return TodoItem{QUuid::createUuid(), title, done, now().addDays(-2), doneAt};
    }

    IntentOutcome perform(const QString &intent, const QVariantMap &parameters = {}) const
    {
        return performIntent(intent, parameters, dataDir());
    }

private:
    std::shared_ptr<FakeIntentModel> m_model;
};

inline std::ostream &operator<<(std::ostream &os, const IntentOutcome &outcome)
{
    // Indexed by the enum's number, so the names have to stay in the order in which the kinds are
    // declared.
    static const char *kinds[] = {"Done", "Failed", "NeedsValue", "InvalidArgs"};
    return os << kinds[static_cast<int>(outcome.kind)] << " dialog=\"" << outcome.dialog.toStdString() << "\" message=\""
              << outcome.message.toStdString() << "\"";
}
