#pragma once

#include "store/Workspace.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// The three item lists of a workspace, in this order.
enum class SiriListKind { todos, reminders, routines };

QString rawValue(SiriListKind kind);
std::optional<SiriListKind> listKindFromRawValue(const QString &raw);

// Where an item or a whole list lives. Identifiers join the workspace id, the kind and the
// item's UUID with "|": "Personal|todos|<UUID>", and "Personal|todos" for the list.
struct SiriPlace final
{
    Workspace workspace;
    SiriListKind kind = SiriListKind::todos;
    std::optional<QUuid> item;

    QString itemID() const;
    QString listID() const;

    // The place an identifier names, in `workspaces` (read once per request by the caller):
    // empty pieces dropped, the workspace by id or title, the kind spelled exactly, a third
    // piece that is no UUID giving the whole list. Nothing when it names no place.
    static std::optional<SiriPlace> parse(const QString &identifier, const QList<Workspace> &workspaces);

    friend bool operator==(const SiriPlace &, const SiriPlace &) = default;
};

// The workspaces identifiers can name: an id holding "|" would read as another workspace's
// identifier, so such a workspace is left out.
QList<Workspace> schemaWorkspaces(const QList<Workspace> &workspaces);
