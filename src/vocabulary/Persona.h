#pragma once

#include "store/RawEnum.h"
#include "vocabulary/Feature.h"
#include "vocabulary/HomeBlock.h"
#include "vocabulary/NotchTab.h"

#include <QList>
#include <QString>

// A role the person picks in the setup; stored by raw value under "personas".
class Persona final : public RawEnum<Persona>
{
public:
    enum Value : quint8 { developer, student, leader, finance, teacher, people, other };
    static constexpr int count = 7;

    constexpr Persona() = default;
    constexpr Persona(Value value) : m_value(value) {} // NOLINT: a case is a persona
    constexpr operator Value() const { return m_value; }

    QString rawValue() const;
    QString title() const;
    QString detail() const;
    QString symbol() const;

    QList<Feature> features() const;
    QList<NotchTab> tabs() const;
    QList<HomeBlock> homeBlocks() const;

    // "personas" of the settings suite, names of no persona skipped.
    static QList<Persona> stored();
    // The "NotchPersonas" launch value (comma-separated, exact names) when given, else stored().
    static QList<Persona> saved();
    static void save(const QList<Persona> &personas);

private:
    Value m_value = other;
};

// The lists merged round-robin: first elements of all, then second ones, no repeats.
template<typename T>
QList<T> uniquedMerge(const QList<QList<T>> &lists)
{
    qsizetype longest = 0;
    for (const QList<T> &list : lists)
        longest = std::max(longest, list.size());
    QList<T> merged;
    for (qsizetype i = 0; i < longest; ++i) {
        for (const QList<T> &list : lists) {
            if (i < list.size() && !merged.contains(list[i]))
                merged.append(list[i]);
        }
    }
    return merged;
}
