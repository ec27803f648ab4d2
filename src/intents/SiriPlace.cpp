/*
 * Turns places into "|"-joined identifiers and back. `listID` and `itemID` write them, and `parse`
 * reads them against the given workspaces, leaving out those whose id would break the format.
 */
#include "intents/SiriPlace.h"

#include <QStringList>

namespace {

const QLatin1Char kBar('|');

} // namespace

QString rawValue(SiriListKind kind)
{
    switch (kind) {
    case SiriListKind::todos:
        return QStringLiteral("todos");
    case SiriListKind::reminders:
        return QStringLiteral("reminders");
    case SiriListKind::routines:
        break;
    }
    return QStringLiteral("routines");
}

std::optional<SiriListKind> listKindFromRawValue(const QString &raw)
{
    // Compares with rawValue, so both directions share one spelling. A new kind must be added to
    // this list to be readable.
    for (const SiriListKind kind : {SiriListKind::todos, SiriListKind::reminders, SiriListKind::routines}) {
        if (rawValue(kind) == raw)
            return kind;
    }
    return std::nullopt;
}

QString SiriPlace::listID() const
{
    return workspace.id + kBar + rawValue(kind);
}

QString SiriPlace::itemID() const
{
    return listID() + kBar + (item ? item->toString(QUuid::WithoutBraces).toUpper() : QString());
}

std::optional<SiriPlace> SiriPlace::parse(const QString &identifier, const QList<Workspace> &workspaces)
{
    const QStringList pieces = identifier.split(kBar, Qt::SkipEmptyParts);
    if (pieces.size() < 2)
        return std::nullopt;
    const auto workspace = findWorkspace(pieces.at(0), schemaWorkspaces(workspaces));
    if (!workspace)
        return std::nullopt;
    const auto kind = listKindFromRawValue(pieces.at(1));
    if (!kind)
        return std::nullopt;
    SiriPlace place{*workspace, *kind, std::nullopt};
    if (pieces.size() >= 3) {
        const QUuid uuid = QUuid::fromString(pieces.at(2));
        if (!uuid.isNull())
            place.item = uuid;
    }
    return place;
}

QList<Workspace> schemaWorkspaces(const QList<Workspace> &workspaces)
{
    QList<Workspace> kept;
    for (const Workspace &workspace : workspaces) {
        if (!workspace.id.contains(kBar))
            kept.append(workspace);
    }
    return kept;
}
