#pragma once

#include "intents/Intents.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

// Runs one of the ten app shortcuts as a desktop action starts it: its intent with no values,
// asking each missing one with its prompt until the intent can run, then telling the outcome.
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

    ShortcutRunner(QString dataFolder, Hooks hooks);

    // Shortcut `number`, 1 to 10 in the table's order; false for any other number.
    bool run(int number);

    // The entity type whose ids a parameter takes ("TodoEntity" for "todo"); empty for others.
    static QString entityTypeOf(const QString &parameter);

private:
    void step(const AppShortcut &shortcut, QVariantMap values, int questions);

    QString m_dataFolder;
    Hooks m_hooks;
};
