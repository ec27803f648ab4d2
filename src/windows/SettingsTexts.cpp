/*
 * Builds the sentences, menu entries and small conversions behind the settings pages, and keeps no
 * changing state between calls. pauseMenuValue and pauseSettings turn two flags into one menu
 * number and back, so their numbers have to agree. preferredLanguage gives a dashed locale
 * identifier, the same form as the entries of voiceLanguages.
 */
#include "windows/SettingsTexts.h"

#include "team/TalkKey.h"

#include <QTextBoundaryFinder>

#include <cmath>

namespace SettingsTexts {

QString openTodoLine(int open, bool current)
{
    QString line = open == 0   ? QStringLiteral("No open to-dos")
                   : open == 1 ? QStringLiteral("1 open to-do")
                               : QString::number(open) + QStringLiteral(" open to-dos");
    return current ? QStringLiteral("Showing \u00B7 ") + line : line;
}

QString workspaceInitial(const QString &title)
{
    if (title.isEmpty())
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, title);
    // One visible character can span several UTF-16 units, such as a letter with a combining
    // accent or an emoji, so the cut is made at a grapheme boundary and not after the first unit.
    const qsizetype end = finder.toNextBoundary();
    // toNextBoundary gives -1 when it finds no boundary; one unit is taken then. Upper-casing can
    // lengthen the result, as "ß" becomes "SS".
    return title.left(end > 0 ? end : 1).toUpper();
}

QString featureCountLine(const QSet<Feature> &on)
{
    int count = 0;
    // Counting over the catalogue, and not taking the set's size, leaves out anything in the set
    // that the catalogue does not list.
    for (const Feature feature : Feature::allCases())
        count += on.contains(feature) ? 1 : 0;
    return QStringLiteral("%1 features \u00B7 %2 in your notch. Add one and it's there; take it away and it does "
                          "nothing in the background.")
        .arg(Feature::count)
        .arg(count);
}

QString busyAppDetail(double cpu)
{
    // Converting NaN or infinity to an integer is undefined, so such a reading is shown as 0. A
    // reading of 86.5 becomes 87.
    const double rounded = std::isfinite(cpu) ? std::round(cpu) : 0;
    return QStringLiteral("Working hard \u00B7 %1% CPU").arg(static_cast<qint64>(rounded));
}

int pauseMenuValue(bool forGames, bool overFullScreen)
{
    // Full screen wins over games, so 2 comes out whether or not games are set as well.
    return overFullScreen ? 2 : forGames ? 1 : 0;
}

std::pair<bool, bool> pauseSettings(int value)
{
    // 0 gives neither, 1 gives games only and 2 gives both. Full screen set without games
    // therefore comes back from the menu as both.
    return {value > 0, value == 2};
}

QString updatesDetail(const std::optional<QString> &waiting, const QString &version)
{
    const QString head = waiting ? QStringLiteral("Ombrel ") + *waiting + QStringLiteral(" is ready. You have ") + version
                                       + QLatin1Char('.')
                                 : QStringLiteral("You have Ombrel ") + version + QLatin1Char('.');
    return head + QStringLiteral(" Automatic: new versions install the next time it starts.");
}

QStringList voiceLanguages(const QString &preferred)
{
    static const char *const fixed[] = {"tr-TR", "en-US", "en-GB", "de-DE", "fr-FR", "es-ES", "it-IT",
                                        "pt-BR", "nl-NL", "ru-RU", "ja-JP", "ko-KR", "zh-CN", "ar-SA"};
    // "de-CH" goes ahead of all fourteen fixed entries and makes fifteen; "de-DE" moves to the
    // front and is skipped below, leaving fourteen. An empty preference acts as "en-US".
    QStringList list{preferred.isEmpty() ? QStringLiteral("en-US") : preferred};
    for (const char *id : fixed) {
        const QString text = QString::fromLatin1(id);
        // The comparison is exact, so "de" or "de_DE" would stand beside "de-DE" as a separate
        // entry.
        if (!list.contains(text))
            list.append(text);
    }
    return list;
}

QString preferredLanguage(const QStringList &uiLanguages)
{
    // Each entry is taken as a copy because the next line edits it; the caller's list stays as it
    // was.
    for (QString language : uiLanguages) {
        language.replace(QLatin1Char('_'), QLatin1Char('-'));
        // "C" and "POSIX" are locale names that name no language. A list of "C" and "de_CH" gives
        // "de-CH".
        if (language.isEmpty() || language == QLatin1String("C") || language == QLatin1String("POSIX"))
            continue;
        return language;
    }
    return QStringLiteral("en-US");
}

QString talkKeyLabel(bool taken)
{
    return TalkKey::label(taken);
}

QString talkKeyDetail(bool taken)
{
    // Uses the same label function as the key's own text, so the sentence and the label cannot
    // disagree.
    return QStringLiteral("Hold ") + talkKeyLabel(taken)
           + QStringLiteral(" and speak; let go to send. When you talk, they answer out loud and ask out loud before "
                            "running something.");
}

} // namespace SettingsTexts

namespace SettingsTexts {

QList<PlacementChoice> placementChoices(bool systemIsland)
{
    using P = NotchPlacement;
    // The island entry changes its title but keeps its value, so a stored island choice matches an
    // entry in both menus.
    if (systemIsland)
        return {{P::automatic, QStringLiteral("Automatic")},
                {P::island, QStringLiteral("Beside the Island")},
                {P::left, QStringLiteral("Left Edge")},
                {P::right, QStringLiteral("Right Edge")}};
    return {{P::automatic, QStringLiteral("Automatic")},
            {P::notch, QStringLiteral("Notch")},
            {P::island, QStringLiteral("Island")},
            {P::left, QStringLiteral("Left Edge")},
            {P::right, QStringLiteral("Right Edge")}};
}

QString positionDetail(bool systemIsland)
{
    return systemIsland ? QStringLiteral("This computer has its own Dynamic Island: Ombrel sits in a small bubble beside "
                                         "it, or on an edge.")
                        : QStringLiteral("Automatic: the notch on a screen with one, an island on one without. Notch works "
                                         "on any screen; Island on screens without a camera notch.");
}

bool showsKeepNotchRow(NotchPlacement placement, bool hasNotch, bool systemIsland)
{
    // Automatic does not count, as it gives the notch on such a screen; only an island chosen by
    // name brings up the row.
    return placement == NotchPlacement::island && hasNotch && !systemIsland;
}

} // namespace SettingsTexts
