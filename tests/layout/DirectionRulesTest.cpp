/*
 * Guards which source folders may include which, and that each .cpp file has its header. Each rule
 * is checked in two ways: the real source tree must show no break, and small trees written to a
 * temporary folder must give exactly the breaks listed here. The small trees are needed because a
 * check that never reported anything would pass on the real tree. The real tree and the Qt Widgets
 * headers are found through the macros OMBREL_SOURCE_DIR and OMBREL_QT_WIDGETS_INCLUDE_DIR, so
 * both tests of the real tree first make sure that the path leads somewhere.
 */
#include "IncludeRules.h"
#include "SourceNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct RuleCase
{
    // Becomes the end of the test's name, so it may hold only letters, digits and underscores, and
    // each case needs its own.
    const char *name;
    DirectionRule rule;
    // What the small tree below breaks of this rule, in file order.
    QStringList expected;
};

// GoogleTest finds this function through the namespace of RuleCase, so it has to stay beside that
// type. Without it a failure would print the case as raw bytes.
void PrintTo(const RuleCase &c, std::ostream *os)
{
    *os << c.name;
}

const QSet<QString> &widgetHeaders()
{
    // Read once and kept, because every rule's tests ask for the same set.
    static const QSet<QString> names = widgetHeaderNames(QStringLiteral(OMBREL_QT_WIDGETS_INCLUDE_DIR));
    return names;
}

// A small tree with one break of each rule (two for the engines: direct and through app/) among
// includes the rules allow: the entry and ui/ reaching ui/ and Widgets, a planner page on
// AppModel, an engine's own header, a header cycle, a generated .moc, a vocabulary type on its
// own header, store/ and platform/, the chat and the team on agents/, and app/ composing both.
// The folder pairs: the breaks above that make two core folders include each other, ui/'s root
// and ui/notch/ on each other, ui/assistant/ and ui/team/ (from a folder below it) on each
// other; ui/ folders on ui/controls/ one way, and a folder on itself, are fine.
const std::pair<const char *, const char *> kTree[] = {
    {"main.cpp", "#include \"ui/AppEntry.h\"\n#include <QCoreApplication>\n"},
    {"ui/AppEntry.h", "#include <QWidget>\n#include \"app/AppModel.h\"\n#include \"controls/SymbolButton.h\"\n"
                      "#include \"notch/NotchShell.h\"\n"},
    {"ui/controls/SymbolButton.h", "#include <QtWidgets/QAbstractButton>\n"},
    {"ui/notch/NotchShell.h", "#include \"ui/controls/SymbolButton.h\"\n"},
    {"ui/notch/NotchShell.cpp", "#include \"NotchShell.h\"\n#include \"ui/AppEntry.h\"\n"},
    {"ui/assistant/Markdown.h", "#include <QString>\n"},
    {"ui/assistant/Markdown.cpp", "#include \"Markdown.h\"\n#include \"ui/team/Bubbles.h\"\n"},
    {"ui/team/Bubbles.h", "#include \"ui/controls/SymbolButton.h\"\n"},
    {"ui/team/rows/PersonRow.cpp", "#include \"ui/assistant/Markdown.h\"\n#include \"../Bubbles.h\"\n"},
    {"app/AppModel.h", "#include \"store/TodoStore.h\"\n"},
    {"app/Features.h", "#include \"AppModel.h\"\n"},
    {"app/Settings.h", "#include <QObject>\n#include <QLabel>\n"},
    {"app/Settings.cpp", "#include \"app/Settings.h\"\n  #  include \"ui/controls/SymbolButton.h\"\n"},
    {"planner/Home.h", "#include \"app/AppModel.h\"\n"},
    {"planner/timers/BreakTimer.h", "#include \"app/AppModel.h\"\n"},
    {"planner/timers/BreakTimer.cpp", "#include \"BreakTimer.h\"\n#include \"BreakTimer.moc\"\n"},
    {"tools/tray/TrayEngine.h", "#include \"platform/Log.h\"\n#include \"look/Theme.h\"\n"},
    {"tools/tray/TrayEngine.cpp", "#include \"TrayEngine.h\"\n#include \"app/Features.h\"\n"},
    {"look/Theme.h", "#include <QColor>\n#include \"look/Shapes.h\"\n"},
    {"look/Shapes.h", "#include \"Theme.h\"\n"},
    {"platform/Log.h", "#include <QString>\n"},
    {"platform/Log.cpp", "#include \"platform/Log.h\"\n#include \"store/DataFiles.h\"\n"},
    {"store/DataFiles.h", "#include \"platform/Log.h\"\n#include \"DataFiles.h\"\n"},
    {"store/TodoStore.h", "#include \"store/DataFiles.h\"\n#include \"look/Theme.h\"\n"},
    {"vocabulary/Tab.h", "#include \"store/DataFiles.h\"\n#include \"platform/Log.h\"\n#include \"app/Features.h\"\n"},
    {"vocabulary/Tab.cpp", "#include \"Tab.h\"\n"},
    {"agents/ChatProvider.h", "#include \"store/DataFiles.h\"\n"},
    {"agents/ClaudeStream.h", "#include \"ChatProvider.h\"\n#include \"team/TeamRoom.h\"\n"},
    {"agents/ChatRooms.h", "#include \"agents/ChatProvider.h\"\n"},
    {"app/ChatVoiceRoom.cpp", "#include \"assistant/AgentChat.h\"\n#include \"team/TeamRoom.h\"\n"},
    {"assistant/AgentChat.h", "#include \"agents/ChatRooms.h\"\n#include \"team/TeamRoom.h\"\n"},
    {"team/TeamRoom.h", "#include \"agents/ChatProvider.h\"\n#include \"assistant/AgentChat.h\"\n"},
};

const RuleCase kRules[] = {
    {"WidgetsOnlyInUi", DirectionRule::WidgetsOnlyInUi,
     {QStringLiteral("src/app/Settings.h:2: #include <QLabel>: Qt Widgets headers belong under ui/")}},
    {"UiOnlyFromEntry", DirectionRule::UiOnlyFromEntry,
     {QStringLiteral("src/app/Settings.cpp:2: #  include \"ui/controls/SymbolButton.h\": only the entry (main.cpp) "
                     "includes ui/ from outside ui/")}},
    {"EnginesWithoutAppModel", DirectionRule::EnginesWithoutAppModel,
     {QStringLiteral("src/planner/timers/BreakTimer.h:1: #include \"app/AppModel.h\": engines never include "
                     "app/AppModel.h"),
      QStringLiteral("src/tools/tray/TrayEngine.cpp:2: #include \"app/Features.h\": leads to app/AppModel.h, which "
                     "engines never include")}},
    {"PlatformIncludesNothing", DirectionRule::PlatformIncludesNothing,
     {QStringLiteral("src/platform/Log.cpp:2: #include \"store/DataFiles.h\": platform/ includes nothing of ours")}},
    {"StoreOnlyOnPlatform", DirectionRule::StoreOnlyOnPlatform,
     {QStringLiteral("src/store/TodoStore.h:2: #include \"look/Theme.h\": store/ includes only platform/")}},
    {"VocabularyOnlyOnStore", DirectionRule::VocabularyOnlyOnStore,
     {QStringLiteral("src/vocabulary/Tab.h:3: #include \"app/Features.h\": vocabulary/ includes only store/ and "
                     "platform/")}},
    {"TeamWithoutAssistant", DirectionRule::TeamWithoutAssistant,
     {QStringLiteral("src/team/TeamRoom.h:2: #include \"assistant/AgentChat.h\": team/ never includes assistant/")}},
    {"AssistantWithoutTeam", DirectionRule::AssistantWithoutTeam,
     {QStringLiteral("src/assistant/AgentChat.h:2: #include \"team/TeamRoom.h\": assistant/ never includes team/")}},
    {"AgentsBelowChatAndTeam", DirectionRule::AgentsBelowChatAndTeam,
     {QStringLiteral("src/agents/ClaudeStream.h:2: #include \"team/TeamRoom.h\": agents/ includes neither "
                     "assistant/ nor team/")}},
    {"CoreFoldersOneWay", DirectionRule::CoreFoldersOneWay,
     {QStringLiteral("src/agents/ClaudeStream.h:2: #include \"team/TeamRoom.h\": agents/ and team/ include each other"),
      QStringLiteral("src/assistant/AgentChat.h:2: #include \"team/TeamRoom.h\": assistant/ and team/ include each "
                     "other"),
      QStringLiteral("src/platform/Log.cpp:2: #include \"store/DataFiles.h\": platform/ and store/ include each "
                     "other"),
      QStringLiteral("src/store/DataFiles.h:1: #include \"platform/Log.h\": store/ and platform/ include each other"),
      QStringLiteral("src/team/TeamRoom.h:1: #include \"agents/ChatProvider.h\": team/ and agents/ include each "
                     "other"),
      QStringLiteral("src/team/TeamRoom.h:2: #include \"assistant/AgentChat.h\": team/ and assistant/ include each "
                     "other")}},
    {"UiFoldersOneWay", DirectionRule::UiFoldersOneWay,
     {QStringLiteral("src/ui/AppEntry.h:4: #include \"notch/NotchShell.h\": ui/ and ui/notch/ include each other"),
      QStringLiteral("src/ui/assistant/Markdown.cpp:2: #include \"ui/team/Bubbles.h\": ui/assistant/ and ui/team/ "
                     "include each other"),
      QStringLiteral("src/ui/notch/NotchShell.cpp:2: #include \"ui/AppEntry.h\": ui/notch/ and ui/ include each "
                     "other"),
      QStringLiteral("src/ui/team/rows/PersonRow.cpp:1: #include \"ui/assistant/Markdown.h\": ui/team/ and "
                     "ui/assistant/ include each other")}},
};

// Holds no state of its own: a test takes its rule from GetParam() and so runs once for each entry
// of kRules.
class DirectionRulesTest : public ::testing::TestWithParam<RuleCase>
{
};

TEST_P(DirectionRulesTest, HoldInTheSourceTree)
{
    // With an empty or wrong set of headers the Widgets rule would find nothing and pass, so a
    // header known to exist is looked up first.
    ASSERT_TRUE(widgetHeaders().contains(QStringLiteral("QWidget"))) << OMBREL_QT_WIDGETS_INCLUDE_DIR;
    // In the same way a wrong source path would give an empty tree, in which no rule can be
    // broken.
    ASSERT_TRUE(QFileInfo::exists(QStringLiteral(OMBREL_SOURCE_DIR "/main.cpp"))) << OMBREL_SOURCE_DIR;
    const QList<DirectionViolation> found = findViolations(QStringLiteral(OMBREL_SOURCE_DIR), GetParam().rule,
                                                           widgetHeaders());
    // The breaks themselves are the failure message, one on each line, so the file to change can
    // be read from the test's output.
    EXPECT_TRUE(found.isEmpty()) << texts(found).join(QLatin1Char('\n')).toStdString();
}

TEST_P(DirectionRulesTest, NameTheFileAndLineOfEachBreak)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder is named src because the expected texts start with "src/"; the temporary path
    // above it doesn't appear in them.
    const QString root = dir.filePath(QStringLiteral("src"));
    // The whole tree is written for each rule, not just the files that break it, so the includes
    // that a rule allows are put to the test as well.
    for (const auto &[name, text] : kTree) {
        const QString path = root + QLatin1Char('/') + QLatin1String(name);
        // Opening a file for writing doesn't create its folders, so they are made first.
        QDir().mkpath(QFileInfo(path).path());
        // The file is closed when it goes out of scope at the end of each round, so all the text
        // is on disk before findViolations() reads it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name;
        file.write(text);
    }
    // Compares the full list, so a missed break, an extra one or a different order fails.
    EXPECT_EQ(texts(findViolations(root, GetParam().rule, widgetHeaders())), GetParam().expected);
}

// Names each test after its rule, as in
// Rules/DirectionRulesTest.HoldInTheSourceTree/UiOnlyFromEntry, where the default would be a
// number.
INSTANTIATE_TEST_SUITE_P(Rules, DirectionRulesTest, ::testing::ValuesIn(kRules),
                         [](const ::testing::TestParamInfo<RuleCase> &info) { return std::string(info.param.name); });

// One small tree of empty files and the unpaired sources it must report. Only the names of the
// files matter to this check.
struct NamesCase
{
    const char *what;
    QStringList files; // relative to the tree's root; each file is empty
    QStringList expected;
    // Paths relative to the root that are not reported. The empty default lets the other cases
    // leave it out.
    QSet<QString> exempt = {};
};

TEST(SourceNamesTest, EachCppHasTheHeaderOfItsNameBesideItOrAtPlatformsRootForABackend)
{
    // The header must be in the same folder with the same name, including case; main.cpp needs
    // none, but only at the root. A file one folder below platform/ may also pair with a header in
    // platform/ itself: multimedia/Camera.cpp does, multimedia/qt/Camera.cpp is too deep. The
    // reason mentions platform/'s root only where that second place was open to the file. In the
    // last case TeamRoomTurns.cpp is exempt and Other.cpp is still reported.
    const NamesCase cases[] = {
        {"a pair", {"store/TodoStore.cpp", "store/TodoStore.h"}, {}},
        {"the entry", {"main.cpp"}, {}},
        {"a second file of a class", {"command/NotchVerbs.h", "command/TodoVerbs.cpp"},
         {"src/command/TodoVerbs.cpp: no TodoVerbs.h beside it"}},
        {"a header of that name in another folder", {"team/Room.cpp", "team/room/Room.h", "Room.h"},
         {"src/team/Room.cpp: no Room.h beside it"}},
        {"a header of another case", {"look/Theme.cpp", "look/theme.h"}, {"src/look/Theme.cpp: no Theme.h beside it"}},
        {"an entry below the root", {"tools/main.cpp"}, {"src/tools/main.cpp: no main.h beside it"}},
        {"a backend under its interface's name", {"platform/Camera.h", "platform/multimedia/Camera.cpp"}, {}},
        {"a backend with a header of its own", {"platform/x11/KeyGrab.cpp", "platform/x11/KeyGrab.h"}, {}},
        {"a backend under another name", {"platform/Camera.h", "platform/multimedia/CameraSession.cpp"},
         {"src/platform/multimedia/CameraSession.cpp: no CameraSession.h beside it nor at platform/'s root"}},
        {"the interface pairs only a backend folder's own files",
         {"platform/Camera.h", "platform/multimedia/qt/Camera.cpp", "ui/Camera.cpp"},
         {"src/platform/multimedia/qt/Camera.cpp: no Camera.h beside it", "src/ui/Camera.cpp: no Camera.h beside it"}},
        {"a header is not a source", {"look/Shapes.h"}, {}},
        {"exempt for now", {"team/TeamRoom.h", "team/TeamRoomTurns.cpp", "team/Other.cpp"},
         {"src/team/Other.cpp: no Other.h beside it"}, {"team/TeamRoomTurns.cpp"}},
    };
    for (const NamesCase &c : cases) {
        // Each case gets a new folder, since files left by one would count in the next:
        // CameraSession.cpp, for example, would be reported again.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString root = dir.filePath(QStringLiteral("src"));
        for (const QString &name : c.files) {
            const QString path = root + QLatin1Char('/') + name;
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            // Opening for writing is enough to create the empty file.
            ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << c.what;
        }
        EXPECT_EQ(unpairedSources(root, c.exempt), c.expected) << c.what;
    }
}

TEST(SourceNamesTest, HoldInTheSourceTree)
{
    const QString root = QStringLiteral(OMBREL_SOURCE_DIR);
    ASSERT_TRUE(QFileInfo::exists(root + QStringLiteral("/main.cpp"))) << OMBREL_SOURCE_DIR;
    // No exemptions are passed here, so each .cpp file of the real tree has to meet the rule
    // itself.
    const QStringList found = unpairedSources(root);
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

} // namespace
