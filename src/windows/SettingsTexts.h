#pragma once

#include "vocabulary/Feature.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The sentences and choices of the main window's settings pages, apart from their widgets.
namespace SettingsTexts {

// "No open to-dos", "1 open to-do", "3 open to-dos"; "Showing · " before it on the current card.
QString openTodoLine(int open, bool current);
// The first grapheme of a title, upper-cased; empty for an empty title.
QString workspaceInitial(const QString &title);
// The feature banner's count line: the catalogue's size and how many of it are on.
QString featureCountLine(const QSet<Feature> &on);
// "Working hard · 87% CPU": the percentage rounded half away from zero.
QString busyAppDetail(double cpu);

// The "Stay out of the way" menu: 2 while full screen pauses, else 1 while games do, else 0;
// and the two settings a choice gives (games, full screen).
int pauseMenuValue(bool forGames, bool overFullScreen);
std::pair<bool, bool> pauseSettings(int value);

// The updates row's sentence, with the version waiting when there is one.
QString updatesDetail(const std::optional<QString> &waiting, const QString &version);

// The speech languages offered: the preferred one first, then the fixed list without repeats.
QStringList voiceLanguages(const QString &preferred);
// The first of the system's interface languages as a locale identifier ("de-CH"), "en-US" when
// it names none.
QString preferredLanguage(const QStringList &uiLanguages);
// The talk key as the keyboard names it; a fourth key joins when the desktop holds the chord.
QString talkKeyLabel(bool taken);
QString talkKeyDetail(bool taken);

} // namespace SettingsTexts

#include "vocabulary/NotchPlacement.h"

#include <QList>

namespace SettingsTexts {

struct PlacementChoice
{
    NotchPlacement value;
    QString title;
};

// The Position menu: no "Notch" and "Beside the Island" beside a system island.
QList<PlacementChoice> placementChoices(bool systemIsland);
QString positionDetail(bool systemIsland);
// "This screen keeps its notch" shows while the island is chosen on a notched screen without a
// system island.
bool showsKeepNotchRow(NotchPlacement placement, bool hasNotch, bool systemIsland);

} // namespace SettingsTexts
