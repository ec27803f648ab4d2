#pragma once

#include "intents/IntentData.h"
#include "intents/SiriPlace.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// The assistant-schema layer: every to-do, reminder and routine as a reminder entity, each
// workspace's three lists, its quick note, its folder and the one account, all as the maps the
// bus sends. Nothing is stored; every value is built from the stores of one request.
//
// Reminder fields: "id", "title", "isCompleted", "list" (a list map), and when known "note",
// "dueDate" (a map of "year", "month", "day", "hour", "minute"), "recurrence" (a map with
// "frequency" and "interval"), "creationDate", "completionDate" (ISO 8601). List: "id", "name",
// "type". Note: "id", "name", "content", "isPinned", "folder". Folder: "id", "name", "account".
// Account: "id", "name".
//
// Workspaces whose id holds "|" are left out everywhere, since their ids would name another
// workspace; the workspace list is read once per request.
class AssistantSchema final
{
public:
    explicit AssistantSchema(IntentData &data);

    enum class Type { Reminder, List, Note, Folder, Account };
    static std::optional<Type> typeNamed(const QString &name);

    QList<QVariantMap> forIds(Type type, const QStringList &ids);
    // Items and lists read the text as a search (lists, workspaces, due dates, words); notes and
    // folders by containment; the account answers no text.
    QList<QVariantMap> matching(Type type, const QString &text);
    QList<QVariantMap> suggested(Type type);

    // The schema intents. A failure is a SiriError sentence in `failure`; every check that can
    // refuse runs before the first change, so a refused intent changes nothing.
    struct Result final
    {
        QVariantMap value;
        QString failure;
    };
    Result createReminder(const QVariantMap &parameters);
    Result updateReminder(const QVariantMap &parameters);
    // The first reason a removal could not be saved; empty when all were.
    QString deleteReminders(const QStringList &ids);
    Result createNote(const QVariantMap &parameters);

    QList<QVariantMap> allReminders();
    QList<QVariantMap> allLists();

private:
    const QList<Workspace> &workspaces() const { return m_workspaces; }
    std::optional<SiriPlace> parse(const QString &id) const { return SiriPlace::parse(id, m_workspaces); }
    Workspace current() const;
    QVariantMap listMap(const SiriPlace &place) const;
    QVariantMap folderMap(const Workspace &workspace) const;
    QVariantMap noteMap(const WorkspaceData &data) const;
    QList<QVariantMap> itemsOf(WorkspaceData &data) const;
    QList<WorkspaceData *> spaces();
    std::optional<QVariantMap> find(const SiriPlace &place);
    QList<QVariantMap> matchingItems(const QString &text);
    QList<QVariantMap> matchingLists(const QString &text);
    WorkspaceData *spaceOf(const SiriPlace &place);
    // Adds the checked text to the place's list; the item's map, or the failure sentence.
    Result add(const QString &text, const SiriPlace &place, const std::optional<QVariantMap> &due);

    IntentData &m_data;
    QList<Workspace> m_workspaces;
};

// The due date components as a date: missing year, month or day from today, a missing hour
// 09:00; nothing without day and hour, or when no date forms.
std::optional<QDateTime> dueDateFromComponents(const std::optional<QVariantMap> &components);
// The trimmed title, then " · " and the trimmed note when that holds text.
QString siriItemText(const QString &title, const std::optional<QString> &note);
