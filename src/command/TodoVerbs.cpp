// `notch todo` and `notch note`: the current workspace's to-dos and quick note.

#include "command/TodoVerbs.h"

#include "command/CommandListings.h"
#include "command/CommandOutput.h"
#include "command/CommandStores.h"
#include "command/CommandWords.h"
#include "store/NoteStore.h"
#include "store/TextLimits.h"
#include "store/TodoStore.h"

#include <algorithm>

namespace {

const QString kTodoAddUsage = QStringLiteral("Usage: notch todo add <text>");
const QString kTodoMoveUsage = QStringLiteral("Usage: notch todo move <number> <new position>  (open to-dos only, 1 = top)");
const QString kTodoEditUsage = QStringLiteral("Usage: notch todo edit <number> <new text>");

// Turns what was typed into one to-do, or none when the store finds no match. Callers must test
// the result before they use its id.
std::optional<TodoItem> findTodo(const TodoStore &todos, const QString &reference)
{
    // An empty reference is answered here and never reaches the store's own search.
    if (reference.isEmpty())
        return std::nullopt;
    return todos.find(reference);
}

} // namespace

// Only the change itself is written here; changeWorkspaceStore gets it together with the words and
// the printer. `change` answers 0 when it went through, else the status of the error it printed,
// and each refusal returns before the store is altered.
int todoCommand(const QString &dataFolder, const QStringList &words)
{
    const auto change = [](TodoStore &todos, const QString &sub, const QStringList &args) {
        // add, done and remove use the arguments joined as one text, so a reference there may be
        // several words. move and edit take the first argument alone as the reference, since more
        // follows it.
        const QString rest = joinedFrom(args, 0);
        const auto noMatch = [&rest] {
            return printError(QStringLiteral("No to-do matches \"") + rest + QStringLiteral("\". See `notch todo`."));
        };

        if (sub == QLatin1String("add")) {
            // Blank words make no to-do: the same answer as no words.
            if (rest.trimmed().isEmpty())
                return printError(kTodoAddUsage);
            if (const auto problem = titleLengthProblem(rest, "to-do title"))
                return printError(*problem);
            todos.add(rest);
        } else if (isOneOf(sub, {"done", "check", "undo", "undone", "uncheck"})) {
            const auto item = findTodo(todos, rest);
            if (!item)
                return noMatch();
            // The wanted state is passed, not toggled: `done` on a finished to-do asks for done
            // again and does not reopen it.
            todos.setDone(item->id, isOneOf(sub, {"done", "check"}));
        } else if (isOneOf(sub, {"remove", "delete"})) {
            const auto item = findTodo(todos, rest);
            if (!item)
                return noMatch();
            todos.remove(item->id);
        } else if (sub == QLatin1String("move")) {
            if (args.size() != 2)
                return printError(kTodoMoveUsage);
            const auto item = findTodo(todos, args.at(0));
            const auto position = wholeNumber(args.at(1));
            if (!item || item->isDone || !position)
                return printError(kTodoMoveUsage);
            // Positions are typed from 1 and stored from 0: 3 becomes index 2, and 0 becomes -1.
            // Clamping before the subtraction keeps a huge or very negative number from
            // overflowing it or the cast below.
            const qint64 index = std::clamp<qint64>(*position, -1, std::numeric_limits<int>::max()) - 1;
            todos.move(item->id, static_cast<qsizetype>(index));
        } else if (sub == QLatin1String("edit")) {
            if (args.size() < 2)
                return printError(kTodoEditUsage);
            const auto item = findTodo(todos, args.at(0));
            const QString title = joinedFrom(args, 1);
            // The store deletes a to-do whose title is made blank; an edit never should.
            if (!item || title.trimmed().isEmpty())
                return printError(kTodoEditUsage);
            if (const auto problem = titleLengthProblem(title, "to-do title"))
                return printError(*problem);
            todos.edit(item->id, title);
        } else {
            return printUnknown(QStringLiteral("Unknown: notch todo "), sub);
        }
        return 0;
    };
    return changeWorkspaceStore<TodoStore>(dataFolder, words, printTodos, change);
}

int noteCommand(const QString &dataFolder, const QStringList &words)
{
    const auto change = [](NoteStore &note, const QString &sub, const QStringList &args) {
        const QString rest = joinedFrom(args, 0);
        const bool adds = sub == QLatin1String("append") || sub == QLatin1String("add");
        // An unknown sub-command is refused before the text is looked at, so a mistyped word is
        // named even when the text has a problem too.
        if (!adds && sub != QLatin1String("set") && sub != QLatin1String("clear"))
            return printUnknown(QStringLiteral("Unknown: notch note "), sub);
        if (const auto problem = noteInputProblem(rest.trimmed()))
            return printError(*problem);
        // append and add extend the note; set replaces all of it, and clear stores an empty text
        // through the same call.
        if (adds)
            note.append(rest);
        else
            note.storeText(sub == QLatin1String("set") ? rest : QString());
        return 0;
    };
    return changeWorkspaceStore<NoteStore>(dataFolder, words, [](const NoteStore &note) { printLine(note.text()); }, change);
}
