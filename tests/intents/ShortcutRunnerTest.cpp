#include "IntentsFixture.h"

#include "intents/ShortcutRunner.h"

namespace {

const QString kTodos = workspaceFile(QStringLiteral("Personal"), QStringLiteral("todos.json"));

// What a run asked and told, with the answers it is given in turn (nothing: cancel).
struct Conversation
{
    QList<std::optional<QVariant>> answers;
    QStringList asked;
    QStringList told;

    ShortcutRunner::Hooks hooks()
    {
        return {[this](const QString &, const IntentParameter &parameter, ShortcutRunner::Answer answer) {
                    asked.append(parameter.name + QStringLiteral(": ") + parameter.prompt);
                    answer(answers.isEmpty() ? std::nullopt : answers.takeFirst());
                },
                [this](const QString &title, const QString &body) { told.append(title + QStringLiteral(" | ") + body); }};
    }
};

TEST_F(IntentsTest, AShortcutAsksEachMissingValueThenTellsTheOutcome)
{
    struct Case
    {
        int number;
        QList<std::optional<QVariant>> answers;
        QStringList asked;
        QStringList told;
        qsizetype todos;
    } cases[] = {
        // "Add a To-do": the text is asked, the to-do is written, the dialog is told.
        {2, {QVariant(QStringLiteral("Call the bank"))}, {"text: What's the to-do?"},
         {"Add a To-do | Added \"Call the bank\" to your to-dos."}, 1},
        // Cancelled at the question: nothing changes and nothing is told.
        {2, {std::nullopt}, {"text: What's the to-do?"}, {}, 1},
        // An answer the intent refuses is told as its sentence.
        {2, {QVariant(QStringLiteral("   "))}, {"text: What's the to-do?"}, {"Add a To-do | The to-do is empty."}, 1},
        // An answer of the wrong type is refused like a call of the wrong type.
        {2, {QVariant(3)}, {"text: What's the to-do?"}, {"Add a To-do | The parameter \"text\" has the wrong type."}, 1},
        // Nothing to ask: told at once.
        {3, {}, {}, {"My To-dos | This week's to-dos: 1 open.\n1. Call the bank"}, 1},
    };
    for (const Case &c : cases) {
        Conversation conversation{c.answers, {}, {}};
        ShortcutRunner runner(dataDir(), conversation.hooks());
        ASSERT_TRUE(runner.run(c.number));
        EXPECT_EQ(conversation.asked, c.asked) << c.number;
        EXPECT_EQ(conversation.told.join("\n").toStdString(), c.told.join("\n").toStdString()) << c.number;
        EXPECT_EQ(readList<TodoItem>(kTodos).size(), c.todos) << c.number;
    }
}

TEST_F(IntentsTest, OnlyTheTenShortcutsRunAndEntitiesAreAskedByType)
{
    Conversation conversation;
    ShortcutRunner runner(dataDir(), conversation.hooks());
    for (const int number : {0, 11, -1})
        EXPECT_FALSE(runner.run(number)) << number;
    EXPECT_TRUE(conversation.told.isEmpty());
    EXPECT_EQ(ShortcutRunner::entityTypeOf(QStringLiteral("todo")), QStringLiteral("TodoEntity"));
    EXPECT_EQ(ShortcutRunner::entityTypeOf(QStringLiteral("workspace")), QStringLiteral("WorkspaceEntity"));
    EXPECT_TRUE(ShortcutRunner::entityTypeOf(QStringLiteral("text")).isEmpty());
}

} // namespace
