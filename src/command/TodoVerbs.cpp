// `notch todo` and `notch note`: the current workspace's to-dos and quick note.

#include "command/CommandListings.h"
#include "command/CommandOutput.h"
#include "command/CommandStores.h"
#include "command/CommandWords.h"
#include "command/NotchVerbs.h"
#include "store/DataFiles.h"
#include "store/NoteStore.h"
#include "store/TodoStore.h"

#include <algorithm>

namespace {

const QString kTodoAddUsage = QStringLiteral("Usage: notch todo add <text>");
const QString kTodoMoveUsage = QStringLiteral("Usage: notch todo move <number> <new position>  (open to-dos only, 1 = top)");
const QString kTodoEditUsage = QStringLiteral("Usage: notch todo edit <number> <new text>");

std::optional<TodoItem> findTodo(const TodoStore &todos, const QString &reference)
{
    if (reference.isEmpty())
        return std::nullopt;
    return todos.find(reference);
}

} // namespace

int todoCommand(const QStringList &words)
{
    // Held from reading the file to writing it, so a concurrent writer never loses a change.
    DataFolderLock lock;
    const auto place = commandWorkspace();
    if (!place)
        return 1;
    TodoStore todos(place->folder);
    if (words.isEmpty()) {
        printTodos(todos);
        return 0;
    }

    const QString &sub = words.first();
    const QString rest = joinedFrom(words, 1);
    const auto is = [&sub](std::initializer_list<const char *> names) {
        return std::any_of(names.begin(), names.end(), [&sub](const char *n) { return sub == QLatin1String(n); });
    };
    const auto noMatch = [&rest] {
        return printError(QStringLiteral("No to-do matches \"") + rest + QStringLiteral("\". See `notch todo`."));
    };

    if (is({"add"})) {
        if (rest.isEmpty())
            return printError(kTodoAddUsage);
        todos.add(rest);
    } else if (is({"done", "check", "undo", "undone", "uncheck"})) {
        const auto item = findTodo(todos, rest);
        if (!item)
            return noMatch();
        todos.setDone(item->id, is({"done", "check"}));
    } else if (is({"remove", "delete"})) {
        const auto item = findTodo(todos, rest);
        if (!item)
            return noMatch();
        todos.remove(item->id);
    } else if (is({"move"})) {
        if (words.size() != 3)
            return printError(kTodoMoveUsage);
        const auto item = findTodo(todos, words.at(1));
        const auto position = wholeNumber(words.at(2));
        if (!item || item->isDone || !position)
            return printError(kTodoMoveUsage);
        const qint64 index = std::clamp<qint64>(*position, -1, std::numeric_limits<int>::max()) - 1;
        todos.move(item->id, static_cast<qsizetype>(index));
    } else if (is({"edit"})) {
        if (words.size() < 3)
            return printError(kTodoEditUsage);
        const auto item = findTodo(todos, words.at(1));
        const QString title = joinedFrom(words, 2);
        // The store deletes a to-do whose title is made blank; an edit never should.
        if (!item || title.trimmed().isEmpty())
            return printError(kTodoEditUsage);
        todos.edit(item->id, title);
    } else {
        return printUnknown(QStringLiteral("Unknown: notch todo "), sub);
    }

    todos.flush();
    printTodos(todos);
    return 0;
}

int noteCommand(const QStringList &words)
{
    DataFolderLock lock;
    const auto place = commandWorkspace();
    if (!place)
        return 1;
    NoteStore note(place->folder);
    if (words.isEmpty()) {
        printLine(note.text());
        return 0;
    }

    const QString &sub = words.first();
    const QString rest = joinedFrom(words, 1);
    if (sub == QLatin1String("append") || sub == QLatin1String("add"))
        note.append(rest);
    else if (sub == QLatin1String("set"))
        note.storeText(rest);
    else if (sub == QLatin1String("clear"))
        note.storeText(QString());
    else
        return printUnknown(QStringLiteral("Unknown: notch note "), sub);

    note.flush();
    printLine(note.text());
    return 0;
}
