#pragma once

#include "store/RawEnum.h"
#include "vocabulary/Feature.h"

#include <QList>
#include <QString>

#include <optional>

// A block that can sit on the Home page, stored by its raw value (the case name). The
// declaration order is the order the Home editor offers the blocks in.
class HomeBlock final : public RawEnum<HomeBlock>
{
public:
    enum Value : quint8 {
        today,
        note,
        todos,
        routines,
        reminders,
        timers,
        meetings,
        media,
        mirror,
        shortcuts,
        clipboard,
        currency,
        calculator,
        translate,
        textGrab,
        toggles,
        breaks,
        pet,
        tray,
        downloads,
        agents,
    };
    static constexpr int count = 21;

    constexpr HomeBlock() = default;
    constexpr HomeBlock(Value value) : m_value(value) {} // NOLINT: a case is a block
    constexpr operator Value() const { return m_value; }

    QString rawValue() const;
    QString title() const;
    QString symbol() const;
    // The feature that decides whether the block is available (today borrows todos, timers
    // borrows reminders).
    Feature feature() const;

private:
    Value m_value = today;
};

// The person's Home blocks in Home order, from the settings-suite key "homeBlocks": names that
// match no block are skipped, duplicates kept; note, todos, routines when the key is absent or
// not a list of texts (a stored empty list stays empty).
QList<HomeBlock> loadHomeBlocks();
void saveHomeBlocks(const QList<HomeBlock> &blocks);
