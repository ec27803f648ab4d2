#pragma once

#include "intents/Intents.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class WritingIntents;

// Runs one of the ten app shortcuts as a desktop action starts it: its intent with no values,
// asking each missing one with its prompt until the intent can run, then telling the outcome. In
// the app a change waits its turn among the bus's writing intents (`writes`), so the app's thread
// waits for neither the lock nor the disk; the outcome is told once it was saved or refused.
class ShortcutRunner final
{
public:
    // The answer to one question: a value of the parameter's type, or nothing when the person
    // cancelled (the shortcut then ends without a word).
    using Answer = std::function<void(std::optional<QVariant>)>;
    struct Hooks
    {
        // Asks for `parameter` (its prompt says what) under the shortcut's short title; may
        // answer later, from the event loop.
        std::function<void(const QString &title, const IntentParameter &parameter, Answer answer)> ask;
        // The outcome, as a notification: the shortcut's short title and the sentence.
        std::function<void(const QString &title, const QString &body)> tell;
    };

    ShortcutRunner(QString dataFolder, Hooks hooks, WritingIntents *writes = nullptr);

    // Shortcut `number`, 1 to 10 in the table's order; false for any other number.
    bool run(int number);

    // The entity type whose ids a parameter takes ("TodoEntity" for "todo"); empty for others.
    static QString entityTypeOf(const QString &parameter);

private:
    void step(const AppShortcut &shortcut, QVariantMap values, int questions);
    void reached(const AppShortcut &shortcut, QVariantMap values, int questions, const IntentOutcome &outcome);

    QString m_dataFolder;
    Hooks m_hooks;
    WritingIntents *m_writes;
    // An outcome that comes after the runner is gone is dropped.
    std::shared_ptr<char> m_alive = std::make_shared<char>();
};
