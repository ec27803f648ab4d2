/*
 * Supplies the ready-made routines and to-dos for each role, describes when they are due and adds
 * them to a workspace. SetupAnswers collects the lists from forPersona, merges them and picks the
 * ticked ones by title. addToWorkspace then compares with what the stores hold, so it can be
 * repeated without doubling entries.
 */
#include "vocabulary/Starter.h"

#include "store/RoutineStore.h"
#include "store/TodoStore.h"
#include "store/WorkspaceData.h"

#include <QLocale>

namespace {

Starter routine(const char *title, QList<int> weeks, std::optional<QList<int>> months = std::nullopt)
{
    return {QString::fromUtf8(title), Starter::Kind::routine, std::move(weeks), std::move(months)};
}

Starter todo(const char *title)
{
    return {QString::fromUtf8(title), Starter::Kind::todo, {}, std::nullopt};
}

} // namespace

QList<Starter> Starter::forPersona(Persona persona)
{
    // All four week columns; scheduleLabel shows this as "Every week".
    const QList<int> every{1, 2, 3, 4};
    switch (persona) {
    case Persona::developer:
        return {routine("Update dependencies", {1}), routine("Clean up old branches and builds", {4})};
    case Persona::student:
        return {routine("Review this week's lecture notes", every), routine("Check upcoming deadlines", every)};
    case Persona::leader:
        return {routine("Review last month's numbers", {1}), routine("Set next month's priorities", {4}),
                todo("Write this week's top 3 priorities")};
    case Persona::finance:
        return {routine("Reconcile bank accounts", {1}), routine("VAT / sales tax return", {3}),
                routine("Payroll check", {4}), routine("Quarterly tax prepayment", {2}, QList<int>{1, 4, 7, 10})};
    case Persona::teacher:
        return {routine("Enter grades", every), routine("Plan next month's lessons", {4})};
    case Persona::people:
        return {routine("Check in with new joiners", {1}), routine("Review open applications", every),
                routine("Payroll inputs", {4})};
    case Persona::other:
        return {routine("Pay the bills", {1})};
    }
    return {};
}

QList<Starter> Starter::mergeRoundRobin(const QList<QList<Starter>> &lists)
{
    // Two starters are repeats only if title, kind, weeks and months all match; the same title
    // with other weeks stays.
    return uniquedMerge(lists);
}

QString Starter::scheduleLabel() const
{
    if (kind == Kind::todo)
        return QStringLiteral("This week");
    QString label;
    // Goes by the number of weeks, not their values, so the list must not name a week twice.
    if (weeks.size() == 4) {
        label = QStringLiteral("Every week");
    } else {
        QStringList numbers;
        for (const int w : weeks)
            numbers.append(QString::number(w));
        label = QStringLiteral("Week ") + numbers.join(QStringLiteral(", "));
    }
    // "monthly" is added only next to single weeks: weeks 1 and 3 without months give "Week 1, 3 ·
    // monthly", all four just "Every week".
    if (!months) {
        if (weeks.size() != 4)
            label += QStringLiteral(" \u00B7 monthly");
    } else {
        QStringList names;
        // The month names follow the default locale, so they need not be English.
        for (const int m : *months)
            names.append(QLocale().monthName(m, QLocale::ShortFormat));
        label += QStringLiteral(" \u00B7 ") + names.join(QStringLiteral(", "));
    }
    return label;
}

void Starter::addToWorkspace(WorkspaceData &space) const
{
    if (kind == Kind::todo) {
        for (const TodoItem &item : space.todos().items()) {
            if (item.title == title)
                return;
        }
        space.todos().add(title);
        return;
    }
    RoutineStore &routines = space.routines();
    // Each week is checked on its own: if a weekly routine is already in week 2, only weeks 1, 3
    // and 4 are added.
    for (const int week : weeks) {
        bool there = false;
        for (const RoutineItem &item : routines.items(week))
            there = there || item.title == title;
        if (there)
            continue;
        const auto id = routines.add(title, week);
        // Months are set only on an entry added just now; one that was there before keeps its own.
        if (id && months)
            routines.setMonths(*id, months);
    }
}
