/*
 * Maps each launch hook to its key and to the way it is read. The accessors go through a few small
 * helpers, and the helper chosen decides whether a value from the settings file counts or only one
 * from the command line. Nothing is cached here, so each call asks the standard defaults again.
 * Numbers are parsed here for some hooks, while others are handed over as raw text for the caller
 * to interpret.
 */
#include "platform/LaunchHooks.h"

#include "platform/Defaults.h"
#include "platform/OneShotLaunchSwitch.h"

namespace {

// Swapping this helper for setting() in an accessor would let a settings file switch that hook on,
// so the choice is part of each hook's contract.
std::optional<QString> launch(const char *key)
{
    return Defaults::standard().launchArgument(QLatin1String(key));
}

bool launchSwitch(const char *key)
{
    return Defaults::standard().launchSwitch(QLatin1String(key));
}

// An empty value is still a value here; callers that want to ignore it must test for it, as
// aiHome() does.
std::optional<QString> setting(const char *key)
{
    return Defaults::standard().string(QLatin1String(key));
}

bool settingSwitch(const char *key)
{
    return Defaults::standard().boolean(QLatin1String(key));
}

std::optional<qint64> settingInteger(const char *key)
{
    return Defaults::standard().integer(QLatin1String(key));
}

// The command-line word of a launch pair's key.
QString option(const char *key)
{
    // The key carries no dash, the command-line word does: "NotchTab" becomes "-NotchTab".
    return QStringLiteral("-") + QLatin1String(key);
}

} // namespace

namespace LaunchHooks {

// The accessor and its option function must name the same key, since a child process reads back
// what its parent wrote on the command line.
std::optional<QString> dataFolder() { return setting("NotchDataDir"); }
QString dataFolderOption() { return option("NotchDataDir"); }
std::optional<QString> settingsSuite() { return setting("NotchDefaultsSuite"); }
// Same key as settingsSuite(), but a suite named only in the settings file gives nothing here.
std::optional<QString> launchSettingsSuite() { return launch("NotchDefaultsSuite"); }
QString settingsSuiteOption() { return option("NotchDefaultsSuite"); }
std::optional<QString> downloadsFolder() { return setting("NotchDownloadsDir"); }

std::optional<QString> aiHome()
{
    // An empty setting counts as absent, so it falls through to the environment instead of hiding
    // it.
    if (auto given = setting("NotchAIHome"); given && !given->isEmpty())
        return given;
    // An unset variable reads as an empty string, so unset and empty end the same way.
    if (QString env = qEnvironmentVariable("NotchAIHome"); !env.isEmpty())
        return env;
    return std::nullopt;
}

bool showOnboarding() { return launchSwitch("NotchShowOnboarding"); }
std::optional<QString> bubblewrap() { return launch("NotchBubblewrap"); }
std::optional<QString> executable() { return launch("NotchExecutable"); }
// An absent pair becomes an empty string, which toInt turns into 0, as it does "abc" or a number
// too large for an int. A caller cannot tell these from a given 0, and a negative number comes
// through unchanged.
int confineSeconds() { return launch("NotchConfineSeconds").value_or(QString()).toInt(); }
// Read as 64 bits because byte counts pass the int range early: 4294967296 (4 GiB) would come out
// of toInt as 0.
qint64 confineMemory() { return launch("NotchConfineMemory").value_or(QString()).toLongLong(); }
qint64 confineFolderBytes() { return launch("NotchConfineFolderBytes").value_or(QString()).toLongLong(); }

// Hands the limits on as the text this process received, not as parsed numbers. Given only
// "-NotchConfineMemory 1048576", the list is those two words; with neither limit given it is
// empty, so the child also sees them as absent.
QStringList confineLimitPairs()
{
    QStringList pairs;
    // These keys have to match the ones confineMemory() and confineFolderBytes() read, or a
    // confined child would miss its limits.
    for (const char *key : {"NotchConfineMemory", "NotchConfineFolderBytes"}) {
        if (const auto value = launch(key))
            pairs << option(key) << *value;
    }
    return pairs;
}
bool pathCallsRefused() { return launchSwitch("NotchPathCallsRefused"); }
QString pathCallsRefusedOption() { return option("NotchPathCallsRefused"); }
QString wordsOnInputOption() { return option("NotchWordsOnInput"); }
std::optional<QString> apertiumModes() { return launch("NotchApertiumModes"); }

std::optional<QString> shortcut(const QStringList &arguments)
{
    // Searches the caller's list rather than this process's defaults, and takes the first exact
    // match.
    const qsizetype at = arguments.indexOf(option("NotchShortcut"));
    // The option as the last word has no value after it. In {"app", "-NotchShortcut", "2"} the
    // option is at 1 and 2 < 3, so the answer is "2".
    if (at < 0 || at + 1 >= arguments.size())
        return std::nullopt;
    return arguments.at(at + 1);
}

std::optional<QString> codexRoot() { return setting("NotchCodexRoot"); }
std::optional<QString> claudeSessionsFolder() { return setting("NotchClaudeSessionsDir"); }
std::optional<QString> claudeSavedFolder() { return setting("NotchClaudeSavedDir"); }
std::optional<qint64> longTranscriptBytes() { return settingInteger("NotchLongTranscript"); }
std::optional<QString> claudeDownloadPage() { return setting("NotchClaudeDownloadPage"); }
std::optional<QString> chatGPTDownloadPage() { return setting("NotchChatGPTDownloadPage"); }
bool chatUnderField() { return settingSwitch("NotchChatUnderField"); }
std::optional<QString> assistantSend() { return launch("NotchAssistantSend"); }
std::optional<QString> dictateFile() { return launch("NotchDictateFile"); }
std::optional<QString> chatCarryOn() { return launch("NotchChatCarryOn"); }
bool chatCarryOnAsTeam() { return launchSwitch("NotchChatCarryOnTeam"); }
std::optional<QString> chatSend() { return launch("NotchChatSend"); }
std::optional<QString> chatFolder() { return launch("NotchChatFolder"); }
std::optional<QString> chatAttach() { return launch("NotchChatAttach"); }
std::optional<QString> chatJumpIn() { return launch("NotchChatJumpIn"); }
// Handed over as text: the default of 60 seconds and the test for a value above 0 are left to the
// caller.
std::optional<QString> chatJumpInAfter() { return launch("NotchChatJumpInAfter"); }
bool chatJumpInLater() { return launchSwitch("NotchChatJumpInLater"); }

bool talkKeyTest() { return launchSwitch("NotchTalkKeyTest"); }
bool openTeamWindow() { return launchSwitch("NotchOpenTeamWindow"); }
bool browserDragTest() { return launchSwitch("NotchBrowserDragTest"); }
// This switch and the step count below also accept a value from the settings file, unlike the
// launch switches before them.
bool browserLate() { return settingSwitch("NotchBrowserLate"); }
std::optional<qint64> browserDragSteps() { return settingInteger("NotchBrowserDragSteps"); }

std::optional<QString> checkForUpdates() { return launch("NotchCheckForUpdates"); }
bool askQuit() { return launchSwitch("NotchAskQuit"); }
std::optional<QString> personas() { return launch("NotchPersonas"); }
bool fakeMeetings() { return launchSwitch("NotchFakeMeetings"); }
bool meetingAlertNow() { return launchSwitch("NotchMeetingAlertNow"); }
bool nowPlayingOff() { return settingSwitch("NotchNowPlayingOff"); }
std::optional<QString> translateText() { return launch("NotchTranslateText"); }
bool noBluetooth() { return launchSwitch("NotchNoBluetooth"); }
std::optional<QString> trayOutput() { return setting("NotchTrayOutput"); }
std::optional<QString> calcInput() { return launch("NotchCalcInput"); }
std::optional<QString> calcVat() { return launch("NotchCalcVAT"); }
std::optional<QString> textGrabFile() { return launch("NotchTextGrabFile"); }
std::optional<QString> voiceTranscribe() { return launch("NotchVoiceTranscribe"); }
bool openWindow() { return launchSwitch("NotchOpenWindow"); }
bool showUpdateNotes() { return launchSwitch("NotchShowUpdateNotes"); }
bool setupNow() { return launchSwitch("NotchSetupNow"); }
bool shapeNow() { return launchSwitch("NotchShapeNow"); }
std::optional<QString> setupStep() { return launch("NotchSetupStep"); }
bool breakNow() { return launchSwitch("NotchBreakNow"); }
bool logTodos() { return launchSwitch("NotchLogTodos"); }
std::optional<QString> snapshotTo() { return launch("NotchSnapshotTo"); }
std::optional<QString> snapshotAfter() { return launch("NotchSnapshotAfter"); }
// Asking may use the switch up, so call this only where the answer is acted on, not to peek.
bool takeOpenFirstLongTodo() { return takeOneShotLaunchSwitch(QStringLiteral("NotchOpenFirstLongTodo")); }
bool takeOpenFirstLongRoutine() { return takeOneShotLaunchSwitch(QStringLiteral("NotchOpenFirstLongRoutine")); }
bool noteFloating() { return launchSwitch("NotchNoteFloating"); }

bool forceExpanded() { return launchSwitch("NotchForceExpanded"); }

std::optional<qint64> cycleTest()
{
    const auto value = launch("NotchCycleTest");
    if (!value)
        return std::nullopt;
    // The flag separates a real 0 from text that is no number: " 12 " gives 12, "0" gives 0, and
    // "12x" gives nothing. Negative numbers pass, so the caller must handle them.
    bool ok = false;
    const qint64 n = value->trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

std::optional<QString> tab() { return launch("NotchTab"); }
bool mirrorStarts() { return launchSwitch("NotchMirrorStarts"); }
bool keyWindow() { return launchSwitch("NotchKeyWindow"); }
bool noNotch() { return launchSwitch("NotchNoNotch"); }
bool systemIsland() { return launchSwitch("NotchSystemIsland"); }
// Raw text: whether it is a number, and within a day, is not checked here.
std::optional<QString> petHour() { return launch("NotchPetHour"); }
std::optional<QString> petTheme() { return launch("NotchPetTheme"); }
std::optional<QString> petPose() { return launch("NotchPetPose"); }
std::optional<QString> dockIconPng() { return launch("NotchDockIconPNG"); }

} // namespace LaunchHooks
