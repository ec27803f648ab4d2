/*
 * Runs an app shortcut as a loop of attempts: `run` starts `step`, which performs the intent with
 * the values so far, and `reached` either tells the outcome or asks for one missing value and goes
 * back to `step`. The values and the question count travel as arguments and captures, so the
 * runner keeps no state of a run in its fields. Changes made inside the running app go through the
 * WritingIntents queue and reach `reached` from its callback; everything else is performed
 * directly.
 */
#include "intents/ShortcutRunner.h"

#include "intents/IntentModel.h"
#include "intents/WritingIntents.h"

#include <algorithm>

namespace {

// Every required value is asked at most once per run; more questions than parameters would
// mean an intent that keeps asking, and the run ends instead of looping.
constexpr int kMostQuestions = 8;

} // namespace

ShortcutRunner::ShortcutRunner(QString dataFolder, Hooks hooks, WritingIntents *writes)
    : m_dataFolder(std::move(dataFolder))
    , m_hooks(std::move(hooks))
    , m_writes(writes)
{
}

bool ShortcutRunner::run(int number)
{
    // Numbers count from 1 and the list from 0, so 1 is `at(0)`. True means that the shortcut was
    // started, not that it succeeded.
    const QList<AppShortcut> &shortcuts = appShortcuts();
    if (number < 1 || number > shortcuts.size())
        return false;
    step(shortcuts.at(number - 1), {}, 0);
    return true;
}

QString ShortcutRunner::entityTypeOf(const QString &parameter)
{
    static const QList<std::pair<QString, QString>> types{
        {QStringLiteral("todo"), QStringLiteral("TodoEntity")},
        {QStringLiteral("routine"), QStringLiteral("RoutineEntity")},
        {QStringLiteral("reminder"), QStringLiteral("ReminderEntity")},
        {QStringLiteral("timer"), QStringLiteral("TimerEntity")},
        {QStringLiteral("workspace"), QStringLiteral("WorkspaceEntity")},
    };
    const auto it = std::find_if(types.cbegin(), types.cend(), [&](const auto &type) { return type.first == parameter; });
    return it == types.cend() ? QString() : it->second;
}

void ShortcutRunner::step(const AppShortcut &shortcut, QVariantMap values, int questions)
{
    const QString &intent = shortcut.intent;
    // Only a complete call that writes within the running app is worth queueing. With a value
    // still missing, performIntent is called at once and its outcome leads to the question without
    // waiting for a turn.
    if (!m_writes || !runningModel() || !intentWrites(intent) || intentCallProblem(intent, values)) {
        reached(shortcut, values, questions, performIntent(intent, values, m_dataFolder));
        return;
    }
    // Written by the work, read by the answer after it.
    auto outcome = std::make_shared<IntentOutcome>();
    // The callbacks run after this call may have returned, so they capture copies of the shortcut
    // and values and share the outcome by pointer.
    m_writes->add([outcome, intent, values](IntentData &data) { *outcome = performCheckedIntent(intent, values, data); },
                  [this, alive = std::weak_ptr<char>(m_alive), outcome, shortcut, values,
                   questions](const std::optional<QString> &refused) {
                      // `m_alive` holds the only strong reference, so it expires with the runner.
                      // This must be tested before any member is touched.
                      if (alive.expired())
                          return;
                      // A refusal outranks what the work reported: an intent may have ended as
                      // done and its change still not been accepted.
                      reached(shortcut, values, questions, refused ? IntentOutcome::failed(*refused) : *outcome);
                  },
                  intentActsOnApp(intent), WritingIntents::itemOfIntent(intent),
                  [this, alive = std::weak_ptr<char>(m_alive), shortcut](const QString &sentence) {
                      if (!alive.expired())
                          m_hooks.tell(shortcut.shortTitle, sentence);
                  },
                  [intent, values](IntentData &data) { static_cast<void>(performCheckedIntent(intent, values, data)); });
}

void ShortcutRunner::reached(const AppShortcut &shortcut, QVariantMap values, int questions,
                             const IntentOutcome &outcome)
{
    switch (outcome.kind) {
    case IntentOutcome::Kind::Done:
        m_hooks.tell(shortcut.shortTitle, outcome.dialog);
        return;
    case IntentOutcome::Kind::Failed:
    case IntentOutcome::Kind::InvalidArgs:
        m_hooks.tell(shortcut.shortTitle, outcome.message);
        return;
    case IntentOutcome::Kind::NeedsValue:
        break;
    }
    // The value asked for is the first required one not given yet, as performIntent checks them.
    const IntentDefinition *definition = findIntent(shortcut.intent);
    // Picks by presence in `values`, not by content: with two required parameters and the first
    // already answered, the second is asked.
    const auto parameter = definition ? std::find_if(definition->parameters.cbegin(), definition->parameters.cend(),
                                                     [&](const IntentParameter &p) {
                                                         return !p.optional && !values.contains(p.name);
                                                     })
                                      : QList<IntentParameter>::const_iterator();
    // The missing definition is tested first because the iterator means nothing without one. The
    // count starts at 0, so eight questions can be asked; if a value is still needed after the
    // eighth answer, the message is told instead.
    if (!definition || parameter == definition->parameters.cend() || questions >= kMostQuestions) {
        m_hooks.tell(shortcut.shortTitle, outcome.message);
        return;
    }
    // Copied because the answer may arrive long after this method has returned.
    const IntentParameter asked = *parameter;
    m_hooks.ask(shortcut.shortTitle, asked, [this, shortcut, values, questions, asked](std::optional<QVariant> answer) mutable {
        if (!answer)
            return;
        // The answer joins the earlier ones and the intent is tried from the start, so the next
        // missing value is found by the same check.
        values.insert(asked.name, *answer);
        step(shortcut, values, questions + 1);
    });
}
