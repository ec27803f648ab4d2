/*
 * Loads the look settings from two stores and writes them back as text. A table row per setting
 * gives its key, its store and its reading rule; the constructor goes through the table once, and
 * the getters then answer from members. The setters share one helper that updates the member,
 * tells listeners and then stores the text.
 */
#include "app/LookSettings.h"

#include "platform/Defaults.h"

namespace {

// The rules differ on missing and odd values: with nothing stored, plain gives false, while
// absentIsTrue and booleanElseTrue give true.
enum class Reading {
    text,           // placement and appearance: by their raw values
    plain,          // the Boolean reading; absent is false
    absentIsTrue,   // absent is true, else the Boolean reading
    booleanElseTrue // true unless it holds a Boolean
};

struct Row
{
    Look setting;
    const char *key;
    bool inSuite;
    Reading reading;
};

// The stored format: keys differ from the setting names on purpose.
constexpr std::array<Row, 10> kRows{{
    {Look::placement, "notchPlacement", true, Reading::text},
    {Look::edgeHidden, "edgeHidden", true, Reading::plain},
    {Look::appearance, "appearance", false, Reading::text},
    {Look::pausesForGames, "pauseForGames", true, Reading::booleanElseTrue},
    {Look::pausesOverFullScreen, "pauseOverFullScreen", true, Reading::plain},
    {Look::showsGlow, "notchGlow", false, Reading::absentIsTrue},
    {Look::showsTimerWave, "timerWave", false, Reading::absentIsTrue},
    {Look::showsDockDisplay, "dockDisplay", false, Reading::plain},
    {Look::showsIslandNames, "islandNames", false, Reading::absentIsTrue},
    {Look::showsMediaWave, "mediaWave", false, Reading::absentIsTrue},
}};

// Lets row() and m_flags use the enum's number as an index. showsMediaWave is number 9, so 10 rows
// are required; a setting added after it must replace it in the last line, and m_flags must grow
// as well.
constexpr bool rowsFollowTheSettings()
{
    for (size_t i = 0; i < kRows.size(); ++i) {
        if (static_cast<size_t>(kRows[i].setting) != i)
            return false;
    }
    return kRows.size() == static_cast<size_t>(Look::showsMediaWave) + 1;
}
static_assert(rowsFollowTheSettings(), "one row per setting, in the order of Look");

const Row &row(Look setting)
{
    return kRows.at(static_cast<size_t>(setting));
}

Defaults &domain(Look setting)
{
    return row(setting).inSuite ? Defaults::suite() : Defaults::standard();
}

// What a Boolean setting holds when it holds one: the words the settings write, or a number.
bool textIsBoolean(const QString &text)
{
    // With this, " yes " and "0" count as Boolean, while "on" does not.
    const QString t = text.trimmed();
    for (const char *word : {"true", "false", "YES", "NO"}) {
        if (t.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return true;
    }
    bool ok = false;
    t.toDouble(&ok);
    return ok;
}

bool readFlag(Look setting)
{
    const QString key = LookSettings::key(setting);
    Defaults &store = domain(setting);
    switch (row(setting).reading) {
    case Reading::absentIsTrue:
        return store.contains(key) ? store.boolean(key) : true;
    case Reading::booleanElseTrue: {
        // The text is tested before textIsTrue reads it, so a stored "on", neither a listed word
        // nor a number, gives true.
        const auto stored = store.string(key);
        return stored && textIsBoolean(*stored) ? textIsTrue(*stored) : true;
    }
    case Reading::plain:
    case Reading::text:
        break;
    }
    return store.boolean(key);
}

} // namespace

LookSettings::LookSettings(QObject *parent)
    : QObject(parent)
{
    // Placement and appearance keep unused slots in m_flags, so that the enum's number still fits
    // as the index.
    for (const Row &r : kRows) {
        if (r.reading != Reading::text)
            m_flags.at(static_cast<size_t>(r.setting)) = readFlag(r.setting);
    }
    // Missing and unknown text both end as automatic.
    m_placement = notchPlacementFromRawValue(domain(Look::placement).string(key(Look::placement)).value_or(QString()))
                      .value_or(NotchPlacement::automatic);
    // Only the exact text "glass" gives glass.
    m_appearance = domain(Look::appearance).string(key(Look::appearance)) == QStringLiteral("glass")
        ? NotchAppearance::glass
        : NotchAppearance::black;
}

QString LookSettings::key(Look setting)
{
    return QString::fromLatin1(row(setting).key);
}

bool LookSettings::inSuite(Look setting)
{
    return row(setting).inSuite;
}

bool LookSettings::boolDefaultingToTrue(const QString &key)
{
    const Defaults &standard = Defaults::standard();
    return standard.contains(key) ? standard.boolean(key) : true;
}

template<class T>
void LookSettings::writeThrough(Look setting, T &field, T value, const QString &stored)
{
    // The signal comes before the store: a slot of changed reads the new value from this object,
    // but not yet from Defaults. An equal value is stored all the same, which fills a key where
    // only the default applied so far.
    if (value != field) {
        field = value;
        Q_EMIT changed(setting);
    }
    domain(setting).setString(key(setting), stored);
}

void LookSettings::setPlacement(NotchPlacement placement)
{
    writeThrough(Look::placement, m_placement, placement, rawValue(placement));
    // Sent after the store, so a listener finds the choice already written.
    Q_EMIT placementAssigned();
}

void LookSettings::setAppearance(NotchAppearance appearance)
{
    writeThrough(Look::appearance, m_appearance, appearance, rawValue(appearance));
}

bool LookSettings::isOn(Look setting) const
{
    Q_ASSERT(row(setting).reading != Reading::text);
    return m_flags.at(static_cast<size_t>(setting));
}

void LookSettings::set(Look setting, bool on)
{
    Q_ASSERT(row(setting).reading != Reading::text);
    // Both words pass textIsBoolean, so a stored false for pausesForGames is not taken for odd
    // text and turned into true.
    writeThrough(setting, m_flags.at(static_cast<size_t>(setting)), on,
                 on ? QStringLiteral("true") : QStringLiteral("false"));
    Q_EMIT assigned(setting);
}
