#pragma once

#include "vocabulary/Persona.h"

#include <QList>
#include <QString>

#include <optional>

class WorkspaceData;

// A ready-made routine or to-do the setup offers for a persona.
struct Starter final
{
    enum class Kind { routine, todo };

    QString title;
    Kind kind = Kind::todo;
    QList<int> weeks;                // routine: the week columns, 1 to 4
    std::optional<QList<int>> months; // routine: none means every month

    friend bool operator==(const Starter &, const Starter &) = default;

    static QList<Starter> forPersona(Persona persona);
    static QList<Starter> mergeRoundRobin(const QList<QList<Starter>> &lists);
    // "This week", "Every week", "Week 1 · monthly", "Week 2 · Jan, Apr, Jul, Oct".
    QString scheduleLabel() const;
    // Into the workspace; what is there already (a routine by title and week, a to-do by title)
    // is not added again.
    void addToWorkspace(WorkspaceData &space) const;
};
