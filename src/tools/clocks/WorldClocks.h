#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimeZone>

#include <optional>

// A city's clock: its display name and a time-zone identifier the system knows.
struct WorldClock final
{
    QString name;
    QString zone;

    bool operator==(const WorldClock &) const = default;
};

// The world clocks live in one settings-suite text, "Name|Zone" entries joined by ","; they are
// parsed at every read and written back whole, so entries that don't parse vanish at the first
// edit.
namespace WorldClocks {

inline constexpr int maximumCount = 3;
QString settingKey();

// The cities the add menu offers, in menu order.
const QList<WorldClock> &cities();

QList<WorldClock> parse(const QString &setting);
std::optional<WorldClock> parseEntry(const QString &entry);
QString serialize(const QList<WorldClock> &clocks);

// How far the zone is from `here` at `at`: "Same time as here", "+5h 30m from here", "−6h from here".
QString offsetText(const QDateTime &at, const QTimeZone &zone,
                   const QTimeZone &here = QTimeZone::systemTimeZone());

// The cities of the table not yet among `clocks`.
QList<WorldClock> addable(const QList<WorldClock> &clocks);
// Every clock whose name differs from `name`.
QList<WorldClock> removingName(const QList<WorldClock> &clocks, const QString &name);

// The setting as it stands in the settings suite, and writing it back.
QList<WorldClock> stored();
void store(const QList<WorldClock> &clocks);

} // namespace WorldClocks

// Tells every clock view that one of them wrote the setting, so the others show it too.
class WorldClockSetting final : public QObject
{
    Q_OBJECT

public:
    static WorldClockSetting &instance();

signals:
    void changed();
};
