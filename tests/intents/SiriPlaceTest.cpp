/*
 * Checks the identifiers that name a list or one of its items as workspace, list kind and optional
 * UUID joined by bars, both as parse() reads them and as itemID() and listID() write them.
 */
#include "intents/SiriPlace.h"

#include <gtest/gtest.h>

namespace {

const QUuid kUuid = QUuid::fromString(QStringLiteral("6F1C2A34-1B2C-4D5E-8F90-0A1B2C3D4E5F"));
const QString kUuidText = QStringLiteral("6F1C2A34-1B2C-4D5E-8F90-0A1B2C3D4E5F");

TEST(SiriPlace, ParsesWhatItsIdentifiersName)
{
    const QList<Workspace> workspaces{{"Personal", "Personal"}, {"w2", "Work"}, {"a|todos", "Piped"}};
    const struct
    {
        QString identifier;
        std::optional<SiriPlace> place;
    } cases[] = {
        {"Personal|todos", SiriPlace{{"Personal", "Personal"}, SiriListKind::todos, std::nullopt}},
        {"Personal||todos", SiriPlace{{"Personal", "Personal"}, SiriListKind::todos, std::nullopt}},
        {"personal|todos|" + kUuidText, SiriPlace{{"Personal", "Personal"}, SiriListKind::todos, kUuid}},
        {"Personal|Todos|" + kUuidText, std::nullopt},
        {"Personal|reminders|x", SiriPlace{{"Personal", "Personal"}, SiriListKind::reminders, std::nullopt}},
        {"Work|routines|" + kUuidText + "|more", SiriPlace{{"w2", "Work"}, SiriListKind::routines, kUuid}},
        {"Personal", std::nullopt},
        {"Garden|todos", std::nullopt},
        // A workspace whose id holds the bar is never named: "a|todos|…" is not its to-do.
        {"a|todos|" + kUuidText, std::nullopt},
        {"Piped|todos", std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SiriPlace::parse(c.identifier, workspaces), c.place) << c.identifier.toStdString();
}

TEST(SiriPlace, IdentifiersRoundTrip)
{
    const SiriPlace place{{"Personal", "Personal"}, SiriListKind::reminders, kUuid};
    EXPECT_EQ(place.itemID(), "Personal|reminders|" + kUuidText);
    EXPECT_EQ(place.listID(), "Personal|reminders");
    EXPECT_EQ(SiriPlace::parse(place.itemID(), {{"Personal", "Personal"}}), place);
    // Without an item the bar at the end stays; listID() is the form without it.
    EXPECT_EQ((SiriPlace{{"Personal", "Personal"}, SiriListKind::todos, std::nullopt}).itemID(), "Personal|todos|");
}

} // namespace
