#pragma once

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What every closed set of cases stored by its raw value shares. Derived declares an unscoped
// `enum Value` numbered from 0 in case order, `static constexpr int count`, a conversion to
// Value and `QString rawValue() const`; it inherits publicly from RawEnum<Derived>.
template <typename Derived>
class RawEnum
{
public:
    static const QList<Derived> &allCases()
    {
        static const QList<Derived> all = [] {
            QList<Derived> list;
            for (int i = 0; i < Derived::count; ++i)
                list.append(Derived(static_cast<typename Derived::Value>(i)));
            return list;
        }();
        return all;
    }

    // Exact match of the raw value (letter case included).
    static std::optional<Derived> fromRawValue(const QString &raw)
    {
        for (const Derived value : allCases()) {
            if (value.rawValue() == raw)
                return value;
        }
        return std::nullopt;
    }

    // The cases named in the list, in its order; names that match no case are skipped and
    // repeats are kept.
    static QList<Derived> fromRawValues(const QStringList &names)
    {
        QList<Derived> values;
        for (const QString &name : names) {
            if (const auto value = fromRawValue(name))
                values.append(*value);
        }
        return values;
    }

    static QStringList rawValues(const QList<Derived> &values)
    {
        QStringList names;
        for (const Derived value : values)
            names.append(value.rawValue());
        return names;
    }

    friend size_t qHash(Derived value, size_t seed = 0) noexcept
    {
        return qHash(static_cast<int>(typename Derived::Value(value)), seed);
    }
};
