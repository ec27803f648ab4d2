#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The one place that names the app's "Notch…" launch hooks and reads them. Each accessor reads the
// standard defaults on every call (tests change launch arguments while a process runs), in one of
// three ways, as its comment says:
// - launch: only a "-Key value" launch pair counts, never a value in a settings file, so a file
//   something else wrote cannot change what the app does;
// - setting: a launch pair first, else the standard settings file;
// - one-shot: a launch switch honoured once per run (see OneShotLaunchSwitch.h).
// A switch is true for "YES", "true" or a non-zero number, false otherwise and when absent.
namespace LaunchHooks {

// --- Where every process finds its data and settings ---------------------------------------------

// Setting: the data folder as given (the caller expands "~" and ignores an empty value).
std::optional<QString> dataFolder();
// The launch option that names the data folder, for the command lines of our own children.
QString dataFolderOption();
// Setting: the name of the settings suite.
std::optional<QString> settingsSuite();
// Launch: the name of the settings suite, when this process was started with one.
std::optional<QString> launchSettingsSuite();
// The launch option that names the settings suite, for the command lines of our own children.
QString settingsSuiteOption();
// Setting: the downloads folder as given.
std::optional<QString> downloadsFolder();
// The AI clients' home: the setting when not empty, else the environment variable of the same
// name when not empty, else none (the caller expands "~").
std::optional<QString> aiHome();

// --- The command half -----------------------------------------------------------------------------

// Launch switch: the welcome window shows at this launch whatever the settings say.
bool showOnboarding();
// Launch: the bubblewrap program to confine with, in place of bwrap on the PATH.
std::optional<QString> bubblewrap();
// Launch: the executable a confined command starts, in place of this process's own.
std::optional<QString> executable();
// Launch: the confinement's time limit in seconds; 0 when absent or not a number.
int confineSeconds();
// Launch: the memory all confined runs share, and the size of each private folder, in bytes
// (tests lower them); 0 when absent or not a number.
qint64 confineMemory();
qint64 confineFolderBytes();
// The launch pairs of the two above as this process was given them, for a confined run's line.
QStringList confineLimitPairs();
// Launch switch: the tool server refuses every call that takes a path.
bool pathCallsRefused();
// The launch option of pathCallsRefused(), for a tool server's command line.
QString pathCallsRefusedOption();
// The launch option, read before any other (its words are not yet the command's), that says the
// command's words come on standard input: how the tool server hands a call's words to its child.
QString wordsOnInputOption();
// Launch: the folder of the translator's modes, in place of the system's.
std::optional<QString> apertiumModes();
// The shortcut number's word after its option in `arguments` (a desktop action's command line).
std::optional<QString> shortcut(const QStringList &arguments);

// --- Agents and chats -----------------------------------------------------------------------------

// Setting: the Codex home as given.
std::optional<QString> codexRoot();
// Setting: Claude's live sessions folder as given.
std::optional<QString> claudeSessionsFolder();
// Setting: the Claude app's saved sessions folder as given.
std::optional<QString> claudeSavedFolder();
// Setting: the transcript size in bytes above which a carried-on session is compacted first.
std::optional<qint64> longTranscriptBytes();
// Setting: the download pages shown for a missing agent.
std::optional<QString> claudeDownloadPage();
std::optional<QString> chatGPTDownloadPage();
// Setting (Boolean): the chat's messages run under the input field, not above it.
bool chatUnderField();
// Launch: a text the helper's chat sends 3 s after launch.
std::optional<QString> assistantSend();
// Launch: a sound file the helper's chat dictates from 3 s after launch.
std::optional<QString> dictateFile();
// Launch: the id of one of the person's sessions the chat carries on after launch.
std::optional<QString> chatCarryOn();
// Launch switch: chatCarryOn() continues as a team chat.
bool chatCarryOnAsTeam();
// Launch: a text the chat sends after launch, into a fresh chat in chatFolder() when given, with
// chatAttach() attached in a team chat.
std::optional<QString> chatSend();
std::optional<QString> chatFolder();
std::optional<QString> chatAttach();
// Launch: a text the person sends into the chat's current room after chatJumpInAfter() seconds (60
// when absent or not above 0), queued for later with the chatJumpInLater() switch.
std::optional<QString> chatJumpIn();
std::optional<QString> chatJumpInAfter();
bool chatJumpInLater();

// --- The team window --------------------------------------------------------------------------

// Launch switch: the talk key only logs that it went down.
bool talkKeyTest();
// Launch switch: the team window opens at launch.
bool openTeamWindow();
// Launch switch: the team window runs its resize test after launch.
bool browserDragTest();
// Setting (Boolean): the resize test shows the browser a second late.
bool browserLate();
// Setting: the resize test's number of steps.
std::optional<qint64> browserDragSteps();

// --- The app, its windows and tools ---------------------------------------------------------------

// Launch: "window" or "background", an update check at launch as the person or the schedule asks.
std::optional<QString> checkForUpdates();
// Launch switch: the app starts out asking whether to quit.
bool askQuit();
// Launch: the personas, comma-separated exact names, in place of the stored ones.
std::optional<QString> personas();
// Launch switch: seven sample meetings stand in for the calendar files.
bool fakeMeetings();
// Launch switch: the meeting alert shows at launch.
bool meetingAlertNow();
// Setting (Boolean): the media helper never starts.
bool nowPlayingOff();
// Launch: a text the translator holds at start.
std::optional<QString> translateText();
// Launch switch: the quick toggles have no Bluetooth.
bool noBluetooth();
// Setting: the folder the tray's tools write to, taken literally.
std::optional<QString> trayOutput();
// Launch: a sum put into the calculator at launch, then VAT added ("add") or taken out (any other).
std::optional<QString> calcInput();
std::optional<QString> calcVat();
// Launch: an image whose text is read 2 s after launch, as a grab would read it.
std::optional<QString> textGrabFile();
// Launch: a sound file transcribed at launch, its text logged.
std::optional<QString> voiceTranscribe();
// Launch switch: the main window shows at launch, on the page shown last.
bool openWindow();
// Launch switch: a found update shows its notes.
bool showUpdateNotes();
// Launch switch: the setup shows at launch.
bool setupNow();
// Launch switch: the setup again from the role step, and with setupStep() on a later step.
bool shapeNow();
std::optional<QString> setupStep();
// Launch switch: a break starts at launch.
bool breakNow();
// Launch switch: the current workspace's to-do titles are logged whenever they change.
bool logTodos();
// Launch: a folder the window snapshots are written to, after snapshotAfter() when given.
std::optional<QString> snapshotTo();
std::optional<QString> snapshotAfter();
// One-shot: the first long to-do's, or routine's, detail opens.
bool takeOpenFirstLongTodo();
bool takeOpenFirstLongRoutine();
// Launch switch: the sticky note floats at launch.
bool noteFloating();

// --- The notch and what it shows --------------------------------------------------------------

// Launch switch: the panel is held open.
bool forceExpanded();
// Launch: the number of open-close cycles of the cycle test (a whole number, spaces aside).
std::optional<qint64> cycleTest();
// Launch: the raw value of the tab the panel opens on.
std::optional<QString> tab();
// Launch switch: the held-open panel takes tab() as the person's pick.
bool mirrorStarts();
// Launch switch: the held-open panel takes the keyboard.
bool keyWindow();
// Launch switches: the screen is taken to have no notch, or a system island.
bool noNotch();
bool systemIsland();
// Launch: the pet's hour of the day, theme and pose, in place of today's.
std::optional<QString> petHour();
std::optional<QString> petTheme();
std::optional<QString> petPose();
// Launch: a file the tray icon's image is written to as PNG whenever it changes.
std::optional<QString> dockIconPng();

} // namespace LaunchHooks
