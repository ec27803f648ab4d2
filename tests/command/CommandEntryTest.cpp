/*
 * Pins down how the program reads its command line and what its different kinds of start print,
 * load and write. The first tests call the parsing functions in process: notchCommandWords skips
 * the leading option pairs, and its result feeds notchOptionWords and startModeOf, while
 * notchUnknownWord works on the raw arguments. The CommandEntryTest cases start the built program
 * as a child process and look at its exit status, its output streams, the libraries the loader
 * names and the data folder. UsageText holds usageText() to the stored fixture, so the later tests
 * can build their expected errors from usageText() itself.
 */
#include "command/NotchCommand.h"

#include "NotchRun.h"

#include <QFile>
#include <QRegularExpression>

namespace {

// Reads the reference copy of the usage text from disk.
QString usageFixture()
{
    QFile file(fixturesDir() + QStringLiteral("/usage.txt"));
    // EXPECT and not ASSERT, because ASSERT macros return without a value and this function must
    // return a string. If the file can't be opened, the failure is recorded and the callers go on
    // with an empty text.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll());
}

TEST(NotchCommandWords, FindsTheCommandWordAfterOptionPairs)
{
    struct Case
    {
        QStringList arguments;
        // No value means there is no command to run. A value begins with the command word itself
        // and keeps everything after it.
        std::optional<QStringList> words;
    };
    const QString exe = QStringLiteral("/usr/bin/ombrel");
    // The program path comes first and is not a word. From there an unknown argument with a minus
    // sign takes the next one as its value: in "-a -b show", "-b" is consumed as the value of
    // "-a", so "show" is the first word.
    const Case cases[] = {
        {{}, std::nullopt},
        {{exe}, std::nullopt},
        {{exe, "todo", "add", "x"}, QStringList{"todo", "add", "x"}},
        {{exe, "-workspace", "Work", "todo"}, QStringList{"todo"}},
        // Only option pairs, or an option without its value: the app starts.
        {{exe, "-workspace", "Work"}, std::nullopt},
        {{exe, "-workspace"}, std::nullopt},
        {{exe, "-workspace", "Work", "-NotchDataDir"}, std::nullopt},
        // A value that begins with a minus sign is still the value.
        {{exe, "-a", "-b", "show"}, QStringList{"show"}},
        // The help words begin with a minus sign and still count, also after a pair.
        {{exe, "-h"}, QStringList{"-h"}},
        {{exe, "--help"}, QStringList{"--help"}},
        {{exe, "-workspace", "Work", "--help"}, QStringList{"--help"}},
        {{exe, "--version"}, QStringList{"--version"}},
        {{exe, "-NotchDataDir", "/d", "--version"}, QStringList{"--version"}},
        // "--json" before "show" is an option whose value is "show".
        {{exe, "--json", "show"}, std::nullopt},
        // Later words are never skipped as option pairs.
        {{exe, "show", "-x", "--json"}, QStringList{"show", "-x", "--json"}},
        // Only the first candidate counts, and matching is exact.
        {{exe, "hello", "todo"}, std::nullopt},
        {{exe, "Todo"}, std::nullopt},
        {{exe, "todos"}, QStringList{"todos"}},
        {{exe, "team-mcp", "inbox", "a,b"}, QStringList{"team-mcp", "inbox", "a,b"}},
    };
    for (const Case &c : cases)
        EXPECT_SAME(notchCommandWords(c.arguments), c.words) << c.arguments.join(' ').toStdString();
}

TEST(NotchCommandWords, KnowsExactlyTheTwentySevenWords)
{
    // The size and the list work together: 27 entries that include these 27 different words leave
    // no room for another. A new verb therefore needs a change to the number as well as to the
    // list.
    EXPECT_SAME(notchVerbs().size(), 27);
    for (const char *word : {"show", "todo", "todos", "note", "tray", "routine", "routines", "reminder",
                             "reminders", "countdown", "countdowns", "timer", "timers", "archive", "workspace",
                             "workspaces", "open", "mcp", "team-mcp", "text-grab", "help", "--help", "-h", "intents",
                             "media-helper", "--version", "confine"})
        EXPECT_TRUE(notchVerbs().contains(QString::fromLatin1(word))) << word;
}

// A first word that is no command word and opens no option pair is a mistyped verb, not an
// app start; option pairs alone still start the app.
TEST(NotchCommandWords, AFirstWordThatIsNoCommandWordIsUnknown)
{
    struct Case
    {
        QStringList arguments;
        // Empty both when the first word is a known verb and when there is no word at all, so this
        // result alone doesn't tell a command from an app start.
        std::optional<QString> unknown;
    };
    const QString exe = QStringLiteral("/usr/bin/ombrel");
    const Case cases[] = {
        {{exe}, std::nullopt},
        {{exe, "todoo", "add", "Pay rent"}, QStringLiteral("todoo")},
        {{exe, "Todo"}, QStringLiteral("Todo")},
        {{exe, "hello", "todo"}, QStringLiteral("hello")},
        {{exe, "-workspace", "Work", "hello"}, QStringLiteral("hello")},
        {{exe, "-NotchShortcut", "3"}, std::nullopt},
        {{exe, "-onboardingDone", "YES", "-NotchTab", "todos"}, std::nullopt},
        {{exe, "-workspace"}, std::nullopt},
        {{exe, "--json", "show"}, std::nullopt},
        {{exe, "todo", "frob"}, std::nullopt},
        {{exe, "--version"}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(notchUnknownWord(c.arguments), c.unknown) << c.arguments.join(' ').toStdString();
}

TEST(NotchCommandWords, OptionWordsAreThoseBeforeTheCommandWord)
{
    const QStringList arguments{"/x/ombrel", "-workspace", "Work", "todo", "add", "-NotchDataDir", "/tmp"};
    const auto words = notchCommandWords(arguments);
    // Must stop the test here, because the next line dereferences the optional.
    ASSERT_TRUE(words);
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_SAME(notchOptionWords(arguments, *words), (QStringList{"-workspace", "Work"}));
}

TEST(StartMode, EachModeWordPicksItsModeAndEveryOtherVerbIsADataCommand)
{
    struct Case
    {
        QStringList arguments;
        StartMode mode;
    };
    const QString exe = QStringLiteral("/usr/bin/ombrel");
    // An absent command word means the app. "--help" runs as an ordinary command, while
    // "--version" has a mode of its own, which is why the two differ in what they do to the data
    // folder.
    const Case cases[] = {
        {{exe}, StartMode::app},
        {{exe, "-workspace", "Work"}, StartMode::app},
        {{exe, "text-grab", "--region"}, StartMode::textGrab},
        {{exe, "media-helper"}, StartMode::mediaHelper},
        {{exe, "intents"}, StartMode::intents},
        {{exe, "mcp"}, StartMode::toolServer},
        {{exe, "-NotchDataDir", "/tmp/d", "mcp"}, StartMode::toolServer},
        {{exe, "team-mcp", "/tmp/inbox", "a,b"}, StartMode::teamToolServer},
        {{exe, "-NotchDataDir", "/tmp/d", "confine", "--", "bash", "-c", "ls"}, StartMode::confine},
        {{exe, "show", "--json"}, StartMode::command},
        {{exe, "--help"}, StartMode::command},
        {{exe, "--version"}, StartMode::version},
        // A mode word later on is a verb's argument, not a mode.
        {{exe, "todo", "add", "mcp"}, StartMode::command},
    };
    for (const Case &c : cases)
        EXPECT_EQ(startModeOf(notchCommandWords(c.arguments)), c.mode) << c.arguments.join(' ').toStdString();
}

TEST(UsageText, IsThirtyNineLinesOfTwentyFiveHundredTenBytes)
{
    // Counted in UTF-8 bytes, not in QString characters.
    EXPECT_SAME(usageText().toUtf8().size(), 2510);
    // 39 pieces mean 38 line breaks. Any edit to the usage text has to update the fixture, and
    // these two numbers where they change.
    EXPECT_SAME(usageText().split(QLatin1Char('\n')).size(), 39);
    EXPECT_SAME(usageText(), usageFixture());
}

// Adds nothing to its base; it gives the tests that start the program a suite name of their own.
class CommandEntryTest : public NotchCommandTest
{
};

// Starts the process directly instead of through run(), so the output is compared as raw bytes and
// not as decoded text.
TEST_F(CommandEntryTest, HelpWordsPrintTheUsageTextByteForByte)
{
    // The text itself carries no final line break; the command adds one when it prints.
    const QByteArray expected = usageFixture().toUtf8() + '\n';
    for (const QStringList &words : {QStringList{"help"}, QStringList{"--help"}, QStringList{"-h"}}) {
        QProcess process;
        process.setEnvironment(childEnvironment(homeDir()));
        // The option pairs must stand before the help word, since whatever follows the command
        // word is taken as its argument.
        process.start(ombrelExecutable(),
                      QStringList{"-NotchDataDir", dataDir(), "-NotchDefaultsSuite", "OmbrelTests"} + words);
        // Waits up to 30 seconds. The exit code means nothing until the process has finished, so a
        // timeout ends the test.
        ASSERT_TRUE(process.waitForFinished(30000));
        EXPECT_SAME(process.exitCode(), 0) << words.first().toStdString();
        EXPECT_SAME(process.readAllStandardOutput(), expected) << words.first().toStdString();
        EXPECT_TRUE(process.readAllStandardError().isEmpty());
    }
}

TEST_F(CommandEntryTest, UnknownSubCommandsNameTheSingularVerbAndAppendTheUsage)
{
    struct Case
    {
        QStringList words;
        const char *prefix;
    };
    // A plural verb is reported in its singular form, and only the sub-command is repeated:
    // "routines tick 1.1" gives "notch routine tick", without the "1.1".
    const Case cases[] = {
        {{"todo", "frob"}, "Unknown: notch todo frob. "},
        {{"todos", "frob"}, "Unknown: notch todo frob. "},
        {{"note", "wipe"}, "Unknown: notch note wipe. "},
        {{"tray", "clear"}, "Unknown: notch tray clear. "},
        {{"routine", "tick"}, "Unknown: notch routine tick. "},
        {{"routines", "tick", "1.1"}, "Unknown: notch routine tick. "},
        {{"reminder", "check", "1"}, "Unknown: notch reminder check. "},
        {{"reminders", "undone", "1"}, "Unknown: notch reminder undone. "},
        {{"countdown", "done", "1"}, "Unknown: notch countdown done. "},
        {{"countdowns", "x"}, "Unknown: notch countdown x. "},
        {{"timer", "reset", "1"}, "Unknown: notch timer reset. "},
        {{"timers", "reset"}, "Unknown: notch timer reset. "},
    };
    for (const Case &c : cases) {
        // Taken anew for each row, so a changed data folder is blamed on the row that changed it.
        const auto before = snapshot();
        const NotchResult r = run(c.words);
        // An unknown sub-command ends with 1; an unknown verb ends with 2, as
        // AMistypedVerbGetsTheUsageErrorAndStatusTwo checks.
        EXPECT_SAME(r.status, 1) << r;
        EXPECT_SAME(r.err, QString::fromUtf8(c.prefix) + usageText() + QLatin1Char('\n')) << r;
        EXPECT_TRUE(r.out.isEmpty()) << r;
        EXPECT_SAME(snapshot(), before) << c.words.join(' ').toStdString();
    }
}

// Only the command word is handed over and no request, so the server has nothing to answer: a
// greeting or a log line on either stream would fail the test.
TEST_F(CommandEntryTest, McpServesUntilItsInputEndsAndKeepsStandardErrorClean)
{
    const NotchResult r = run({"mcp"});
    EXPECT_SAME(r.status, 0);
    EXPECT_TRUE(r.out.isEmpty()) << r;
    EXPECT_TRUE(r.err.isEmpty()) << r;
}

TEST_F(CommandEntryTest, CommandsAndTheToolServerLoadNoGuiStack)
{
    // The dynamic loader names every library it starts.
    const QRegularExpression opened(QStringLiteral("calling init: (\\S+)"));
    const QRegularExpression gui(QStringLiteral("Qt6(Gui|Widgets|DBus|Network|Svg)|libX|libxcb|libGL|libEGL|fontconfig|freetype|ombrel-app"));
    for (const QStringList &words : {QStringList{"todo", "add", "x"}, QStringList{"show", "--json"}, QStringList{"mcp"},
                                     QStringList{"help"}}) {
        // LD_DEBUG=libs makes the loader write its trace to standard error, so r.err holds library
        // paths here and can't be expected to be empty.
        const NotchResult r = run(words, {}, {{QStringLiteral("LD_DEBUG"), QStringLiteral("libs")}});
        EXPECT_SAME(r.status, 0) << r;
        QStringList libraries;
        for (auto it = opened.globalMatch(r.err); it.hasNext();)
            libraries.append(it.next().captured(1));
        // Proves that the trace was captured. Without this check an empty list of libraries would
        // pass the next line too.
        EXPECT_SAME(libraries.filter(QStringLiteral("/libQt6Core.so.6")).size(), 1) << r;
        EXPECT_SAME(libraries.filter(gui), QStringList{}) << words.join(' ').toStdString();
    }
}

// The helpers the app and the bus start run on a small library each, never on the app's.
TEST_F(CommandEntryTest, EachHelperLoadsItsOwnLibraryAndNotTheAppsStack)
{
    const QRegularExpression opened(QStringLiteral("calling init: (\\S+)"));
    // Begins with a bar because it is appended to each row's own pattern: "Qt6Network" plus this
    // text stays a list of alternatives, where without the bar the last name and the first would
    // fuse into one.
    const QString engines = QStringLiteral("|ombrel-app|Qt6(Widgets|WebEngine|Multimedia|TextToSpeech|Sql)|heif|pocketsphinx|libecal");
    struct Case
    {
        QStringList words;
        QString library;
        QRegularExpression refused;
    };
    // The refused sets differ on purpose. The "intents" row does not refuse ombrel-network, and
    // the "text-grab" row leaves out Qt Gui, the X libraries, tesseract and ZXing.
    const Case cases[] = {
        {{"media-helper", "dance"}, "/libombrel-media.so",
         QRegularExpression("Qt6(Gui|Network)|ombrel-network|libX|libxcb|tesseract|ZXing" + engines)},
        {{"intents"}, "/libombrel-intents.so",
         QRegularExpression("Qt6(Gui|Network)|libX|libxcb|tesseract|ZXing" + engines)},
        // A confined run asks the desktop's user manager for its group.
        {{"confine", "--", "true"}, "/libombrel-user-manager.so",
         QRegularExpression("Qt6(Gui|Network)|ombrel-network|libX|libxcb|tesseract|ZXing" + engines)},
        // Qt Gui brings D-Bus with it here, and the pictures need Qt Gui.
        {{"text-grab", "/nonexistent.png"}, "/libombrel-text-grab.so", QRegularExpression("Qt6Network" + engines)},
    };
    for (const Case &c : cases) {
        // No session bus, so the intents' server gives up at once.
        const NotchResult r = run(c.words, {},
                                  {{QStringLiteral("LD_DEBUG"), QStringLiteral("libs")},
                                   {QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent")}});
        QStringList libraries;
        for (auto it = opened.globalMatch(r.err); it.hasNext();)
            libraries.append(it.next().captured(1));
        // The exit status is not checked in this loop, as not every row succeeds: "media-helper
        // dance" ends with 2. Finding the helper's library once shows that the run got far enough
        // to load it.
        EXPECT_SAME(libraries.filter(c.library).size(), 1) << c.words.join(' ').toStdString();
        EXPECT_SAME(libraries.filter(c.refused), QStringList{}) << c.words.join(' ').toStdString();
    }
}

// The app's library brings the window stack and none of the engines that wait for an action:
// those are opened at first use. Without a display the app stops right after loading it.
TEST_F(CommandEntryTest, TheAppLoadsNoEngineBeforeItsFirstUse)
{
    const QRegularExpression opened(QStringLiteral("calling init: (\\S+)"));
    // No words at all, so this is an app start and not a command.
    const NotchResult r = run({}, {},
                              {{QStringLiteral("LD_DEBUG"), QStringLiteral("libs")},
                               {QStringLiteral("DISPLAY"), QStringLiteral(":nonexistent")}});
    QStringList libraries;
    for (auto it = opened.globalMatch(r.err); it.hasNext();)
        libraries.append(it.next().captured(1));
    // This and the next check show that the app's library really was loaded; otherwise the list of
    // refused libraries below could be empty for the wrong reason.
    EXPECT_SAME(libraries.filter(QStringLiteral("/libombrel-app.so")).size(), 1) << r;
    EXPECT_SAME(libraries.filter(QStringLiteral("/libQt6Widgets.so")).size(), 1) << r;
    // The adjacent literals join into one pattern, so the first two must end with a bar. Without
    // it "ZXing" and "ecal" would become the single name "ZXingecal".
    EXPECT_SAME(libraries.filter(QRegularExpression(QStringLiteral(
                    "heif|x265|aom|dav1d|de265|Qt6(TextToSpeech|Multimedia|Network)|gst|pocketsphinx|tesseract|lept|ZXing|"
                    "ecal|edataserver|camel|sqlite3|archive|psl|gio-2|cld2|libical|Qt6OpenGL|"
                    "ombrel-(multimedia|speech|heif|text-grab|media|intents|desktop-calendar|language|ical|orb|network|user-manager)"))),
                QStringList{});
}

TEST_F(CommandEntryTest, TheTextGrabChildNeedsNoDataFolderAndIsQuietWithoutAPicture)
{
    // Removed first so that the last check can tell whether a run created the file again.
    QFile::remove(path(QStringLiteral("workspaces.json")));
    for (const QStringList &words : {QStringList{"text-grab"}, QStringList{"text-grab", "/nonexistent.png"}}) {
        const NotchResult r = run(words);
        EXPECT_SAME(r.status, 0) << r;
        EXPECT_TRUE(r.out.isEmpty()) << r;
    }
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("workspaces.json"))));
}

// The app's helper is a command word, but not one the usage text offers; it touches no data.
TEST_F(CommandEntryTest, MediaHelperIsUnlistedAndRefusesWordsItDoesNotKnow)
{
    EXPECT_FALSE(usageText().contains(QStringLiteral("media-helper")));
    QFile::remove(path(QStringLiteral("workspaces.json")));
    const NotchResult r = run({QStringLiteral("media-helper"), QStringLiteral("dance")});
    EXPECT_SAME(r.status, 2) << r;
    EXPECT_TRUE(r.out.isEmpty()) << r;
    // With workspaces.json gone the snapshot starts out empty, so anything in it now was written
    // by the helper.
    EXPECT_TRUE(snapshot().isEmpty()) << r;
}

TEST_F(CommandEntryTest, NoCommandWordStartsNoCommand)
{
    QFile::remove(path(QStringLiteral("workspaces.json")));
    // One row for each way to have no command word: no arguments, a pair that swallows "show", an
    // option without its value, and a complete pair.
    for (const QStringList &words : {QStringList{}, QStringList{"--json", "show"}, QStringList{"-workspace"},
                                     QStringList{"-NotchShortcut", "3"}}) {
        const NotchResult r = run(words);
        EXPECT_TRUE(r.out.isEmpty()) << r;
        // Looks only for the refusal, since the app start that follows may write other things to
        // standard error.
        EXPECT_FALSE(r.err.contains(QStringLiteral("Unknown: notch"))) << r;
        EXPECT_TRUE(snapshot().isEmpty()) << r;
    }
}

// Refused before the app could start (or a running one take it as a reopen): nothing is read
// or written, and the person sees what the command understands.
TEST_F(CommandEntryTest, AMistypedVerbGetsTheUsageErrorAndStatusTwo)
{
    const auto before = snapshot();
    const struct
    {
        QStringList words;
        QStringList options;
        const char *word;
    } cases[] = {
        {{"todoo", "add", "Pay rent"}, {}, "todoo"},
        {{"Todo"}, {}, "Todo"},
        {{"hello", "todo"}, {"-workspace", "Personal"}, "hello"},
    };
    for (const auto &c : cases) {
        const NotchResult r = run(c.words, c.options);
        EXPECT_SAME(r.status, 2) << r;
        EXPECT_SAME(r.err, QStringLiteral("Unknown: notch ") + QString::fromUtf8(c.word) + QStringLiteral(". ") + usageText()
                               + QLatin1Char('\n'))
            << r;
        EXPECT_TRUE(r.out.isEmpty()) << r;
    }
    // One snapshot covers all three rows, so a failure here doesn't say which of them wrote.
    EXPECT_SAME(snapshot(), before);
}

TEST_F(CommandEntryTest, VersionPrintsTheVersionAndTouchesNoData)
{
    QFile::remove(path(QStringLiteral("workspaces.json")));
    // A root note.json without workspaces.json is the state in which "help" would move the file
    // into a workspace, as the next test shows. That makes the unchanged snapshot below a real
    // check.
    writeFile(QStringLiteral("note.json"), "{}");
    const auto before = snapshot();
    for (const QStringList &options : {QStringList{}, QStringList{"-workspace", "Work"}}) {
        const NotchResult r = run({"--version"}, options);
        EXPECT_SAME(r.status, 0) << r;
        // Three numbers are required: "Ombrel 1.2.3" with its line break matches, "Ombrel 1.2"
        // does not.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^Ombrel \\d+\\.\\d+\\.\\d+\n$")).match(r.out).hasMatch()) << r;
        EXPECT_TRUE(r.err.isEmpty()) << r;
    }
    // Not even the one-time move into workspaces runs.
    EXPECT_SAME(snapshot(), before);
}

TEST_F(CommandEntryTest, ExistingDataMarksTheUserOnboardedAndAnEmptyFolderDoesNot)
{
    // Reads the settings file afresh on each call, because the child process writes it between the
    // checks. A file that does not exist yet counts as empty text.
    const auto suiteText = [this] {
        QFile f(homeDir() + QStringLiteral("/.config/Tolvane/OmbrelTests.conf"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QFile::remove(path(QStringLiteral("workspaces.json")));
    // A hidden file alone must not count as existing data, so the folder is still treated as
    // empty.
    writeFile(QStringLiteral(".hidden"), "x");
    // "help" serves as the plain command here: even a run that only prints goes through the
    // start-up step that looks at the data folder.
    ASSERT_SAME(run({"help"}).status, 0);
    EXPECT_FALSE(suiteText().contains("onboardingDone"));

    // The first visible data file. The same command as before must now set the mark, so the file
    // is the only difference between the two runs.
    writeFile(QStringLiteral("note.json"), "{}");
    ASSERT_SAME(run({"help"}).status, 0);
    EXPECT_TRUE(suiteText().contains("onboardingDone=true"));
    // A legacy file in the root moved into the first workspace before the command ran.
    EXPECT_FALSE(exists(QStringLiteral("note.json")));
    EXPECT_TRUE(exists(workspaceFile("Personal", "note.json")));
}

} // namespace
