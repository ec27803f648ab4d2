/*
 * Holds what each role stands for: its texts, and the features, tabs and Home blocks it suggests.
 * The texts come from a table indexed by the enum value, the suggestions from one switch each.
 * SetupAnswers combines the lists of the chosen roles, where the order within tabs() and
 * homeBlocks() decides what comes first. The chosen roles themselves are loaded and saved here as
 * a list of raw values.
 */
#include "vocabulary/Persona.h"

#include "platform/Defaults.h"
#include "platform/LaunchHooks.h"

namespace {

using F = Feature;
using T = NotchTab;
using H = HomeBlock;

struct PersonaInfo
{
    const char *raw;
    const char *title;
    const char *detail;
    const char *symbol;
};

// Indexed by Persona::Value, so the rows must stay in the enum's order; a swapped row would give a
// role another one's texts and stored name.
const PersonaInfo kInfo[Persona::count] = {
    {"developer", "Software", "Code and AI agents", "chevron.left.forwardslash.chevron.right"},
    {"student", "Student", "Classes, deadlines", "graduationcap.fill"},
    {"leader", "Manager", "Founder, CEO, lead", "briefcase.fill"},
    {"finance", "Finance", "Accounting, taxes", "banknote.fill"},
    {"teacher", "Teaching", "Lessons, grading", "book.closed.fill"},
    {"people", "People & HR", "Hiring and people", "person.2.fill"},
    {"other", "Something Else", "A bit of everything", "square.grid.2x2.fill"},
};

const QString kKey = QStringLiteral("personas");

} // namespace

QString Persona::rawValue() const
{
    return QString::fromLatin1(kInfo[m_value].raw);
}

QString Persona::title() const
{
    return QString::fromUtf8(kInfo[m_value].title);
}

QString Persona::detail() const
{
    return QString::fromUtf8(kInfo[m_value].detail);
}

QString Persona::symbol() const
{
    return QString::fromLatin1(kInfo[m_value].symbol);
}

// SetupAnswers gathers these in a set, so their order has no effect there. They also decide the
// default answers in fillDefaults: meetings, routines and breaks each turn one question to yes.
QList<Feature> Persona::features() const
{
    switch (m_value) {
    case developer:
        return {F::agents, F::assistant, F::clipboard, F::textGrab, F::toggles, F::shortcuts};
    case student:
        return {F::routines, F::breaks, F::translate, F::textGrab, F::calculator, F::assistant};
    case leader:
        return {F::meetings, F::mirror, F::assistant, F::agents, F::currency};
    case finance:
        return {F::routines, F::currency, F::calculator, F::clipboard, F::textGrab, F::assistant};
    case teacher:
        return {F::routines, F::breaks, F::translate, F::mirror, F::assistant};
    case people:
        return {F::meetings, F::mirror, F::translate, F::clipboard, F::routines, F::assistant};
    case other:
        return {F::assistant};
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler with
    // switch warnings can point out a role that was forgotten.
    return {};
}

// Most important first: SetupAnswers::tabs puts only the first six of the merged list ahead of its
// fixed tabs. With developer alone, toggles is the seventh and lands behind reminders and media.
QList<NotchTab> Persona::tabs() const
{
    switch (m_value) {
    case developer:
        return {T::agents, T::assistant, T::clipboard, T::textGrab, T::tray, T::shortcuts, T::toggles};
    case student:
        return {T::reminders, T::breaks, T::assistant, T::routines, T::translate, T::textGrab, T::calculator};
    case leader:
        return {T::meetings, T::reminders, T::assistant, T::agents, T::currency, T::mirror};
    case finance:
        return {T::routines, T::calculator, T::currency, T::clipboard, T::textGrab, T::assistant};
    case teacher:
        return {T::routines, T::reminders, T::breaks, T::translate, T::assistant, T::mirror};
    case people:
        return {T::meetings, T::routines, T::reminders, T::translate, T::clipboard, T::assistant};
    case other:
        return {T::reminders, T::assistant, T::tray};
    }
    return {};
}

QList<HomeBlock> Persona::homeBlocks() const
{
    switch (m_value) {
    case developer:
        return {H::note, H::todos, H::agents};
    case student:
        return {H::todos, H::timers, H::note};
    case leader:
    case people:
        return {H::today, H::todos, H::note};
    case finance:
        return {H::todos, H::routines, H::calculator};
    case teacher:
        return {H::todos, H::timers, H::routines};
    case other:
        return {H::note, H::todos, H::routines};
    }
    return {};
}

QList<Persona> Persona::stored()
{
    // A missing key gives an empty list, which SetupAnswers later treats as the role "other".
    return fromRawValues(Defaults::suite().stringList(kKey).value_or(QStringList()));
}

QList<Persona> Persona::saved()
{
    // A launch value wins even if it names no role: the result is then empty and the stored list
    // is not consulted. Empty parts are skipped, so "developer,,student" gives two roles.
    if (const auto given = LaunchHooks::personas())
        return fromRawValues(given->split(QLatin1Char(','), Qt::SkipEmptyParts));
    return stored();
}

void Persona::save(const QList<Persona> &personas)
{
    Defaults::suite().setStringList(kKey, rawValues(personas));
}
