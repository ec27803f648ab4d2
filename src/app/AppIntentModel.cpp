/*
 * Adapts the running app model to the interface the intents use. Most calls pass straight through
 * to the model, which is held by reference and must outlive this object; a few first translate
 * page names, tab names or minutes.
 */
#include "app/AppIntentModel.h"

#include "app/AppModel.h"
#include "planner/timers/BreakTimer.h"
#include "planner/timers/FocusLoop.h"

AppIntentModel::AppIntentModel(AppModel &model)
    : m_model(model)
{
}

QString AppIntentModel::dataFolder() const
{
    return m_model.dataFolder();
}

SaveContext AppIntentModel::saving() const
{
    return m_model.saving();
}

Workspace AppIntentModel::currentWorkspace() const
{
    return m_model.workspace();
}

WorkspaceData *AppIntentModel::space(const Workspace &workspace)
{
    return m_model.space(workspace);
}

TimerStore &AppIntentModel::timers()
{
    return m_model.roots().timers();
}

void AppIntentModel::switchWorkspace(const Workspace &workspace)
{
    m_model.switchWorkspace(workspace);
}

void AppIntentModel::startFocus()
{
    FocusLoop &focus = m_model.focus();
    // Stops a running loop and resets the count before starting, so the intent begins at round 1
    // whatever went before.
    focus.stop();
    focus.setRound(1);
    focus.startRound();
}

void AppIntentModel::startBreak(std::optional<int> minutes)
{
    m_model.breaks().start(minutes ? std::optional<qint64>(*minutes) : std::nullopt);
}

void AppIntentModel::openWindow(const QString &page)
{
    if (m_model.openWindow)
        m_model.openWindow(WindowPage::fromRawValue(page));
}

void AppIntentModel::showNotch(const std::optional<QString> &tab)
{
    // The callback may be unset, in which case the request is dropped.
    if (!m_model.showNotch)
        return;
    m_model.showNotch(tab ? NotchTab::fromRawValue(*tab) : std::nullopt);
}
