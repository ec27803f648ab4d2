#include "XvfbChildWithAgents.h"

#include <QDir>
#include <QHash>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QRect>

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// A chat card in a child process on an X server of the test's own, clicked through XTest as
// the person clicks it, with the stand-in agents in the test home.
class ChatXvfbTest : public XvfbChildWithAgentsTest
{
protected:
    ChatXvfbTest()
        : XvfbChildWithAgentsTest({QStringLiteral("claude")})
    {
    }

    void start(const QString &mode, const QStringList &more = {}) { startChild("chat_click_child", QStringList{mode, dataDir()} + more); }

    // An agent that asks to run `command`, described as `description`.
    void asks(const QString &command, const QString &description)
    {
        agents->write("status", R"({"loggedIn":true})");
        agents->stream("claude", {jsonLine({{"type", "control_request"},
                                            {"request_id", "r1"},
                                            {"request", QJsonObject{{"subtype", "can_use_tool"}, {"tool_name", "Bash"},
                                                                    {"description", description},
                                                                    {"input", QJsonObject{{"command", command}}}}}}),
                                  "@read"});
    }

    // The place in a reported line "<word> x y width height".
    static QRect rectOf(const QString &reported)
    {
        const QStringList words = reported.split(' ');
        return words.size() == 5 ? QRect(words[1].toInt(), words[2].toInt(), words[3].toInt(), words[4].toInt()) : QRect();
    }

    // Pixels in `area` of the picture (taken at `origin`) that stand out from its first one.
    static int inkedPart(const QImage &shot, const QPoint &origin, const QRect &area)
    {
        return inkedPixels(shot, area.translated(-origin));
    }
};

TEST_F(ChatXvfbTest, AClickOnAllowAnswersTheAgentsApproval)
{
    agents->write("status", R"({"loggedIn":true})");
    agents->stream("claude", {jsonLine({{"type", "control_request"},
                                        {"request_id", "r1"},
                                        {"request", QJsonObject{{"subtype", "can_use_tool"}, {"tool_name", "Bash"},
                                                                {"input", QJsonObject{{"command", "make clean"}}}}}}),
                              "@read", jsonLine({{"type", "result"}, {"result", "Cleaned."}, {"is_error", false}})});
    start("approval");
    const auto allow = line("allow");
    ASSERT_TRUE(allow) << m_seen.join('\n').toStdString();
    clickAt(*allow);
    const auto done = line("done");
    ASSERT_TRUE(done) << m_seen.join('\n').toStdString();
    EXPECT_EQ(*done, "done Cleaned.");
    ASSERT_TRUE(m_child.waitForFinished(10000));
    // The turn's run (the readiness check runs the agent too, in either order).
    QByteArray answer;
    for (int run = 1; run <= agents->runs(); ++run)
        for (const QByteArray &input : agents->read(QStringLiteral("stdin.%1").arg(run)).split('\n'))
            if (input.contains("control_response"))
                answer = input;
    EXPECT_TRUE(answer.contains(R"("request_id":"r1","response":{"behavior":"allow")")) << answer.toStdString();
}

TEST_F(ChatXvfbTest, TheAssistantsSignInTurnsIntoItsPageOnceTheAgentIsSignedIn)
{
    agents->write("status", R"({"loggedIn":false})");
    start("signin");
    const auto welcome = line("welcome");
    ASSERT_TRUE(welcome) << m_seen.join('\n').toStdString();
    clickAt(*welcome);
    const auto terminal = line("terminal");
    ASSERT_TRUE(terminal) << m_seen.join('\n').toStdString();
    EXPECT_TRUE(terminal->endsWith("Sign in to Claude Code.sh"));
    // The person signs in in the terminal; the chat's next check finds it.
    agents->write("status", R"({"loggedIn":true})");
    ASSERT_TRUE(line("page", 40000)) << m_seen.join('\n').toStdString();
    ASSERT_TRUE(m_child.waitForFinished(10000));
    EXPECT_EQ(m_child.exitCode(), 0);
}

TEST_F(ChatXvfbTest, TheApprovalCardShowsTheLineBehindBlankSpaceAndScrollsWhatIsLong)
{
    // The blank run hides nothing: its last line is on the screen, under the folded mark.
    asks("ls -la" + QString(12, '\n') + "rm -rf ~/Documents", "List your project files");
    startChild("chat_click_child", {"detail", dataDir()});
    const auto card = line("card");
    ASSERT_TRUE(card) << seen();
    EXPECT_EQ(line("text").value_or(QString()), "text ls -la\\n⏎ × 12\\nrm -rf ~/Documents");
    EXPECT_TRUE(line("scrollbar").value_or(QString()).startsWith("scrollbar hidden")) << "three lines fit: " << seen();
    const auto last = line("last");
    ASSERT_TRUE(last) << seen();
    const QRect area = rectOf(*card).adjusted(-12, -12, 12, 12);
    const QRect lastLine = rectOf(*last);
    const QImage shot = grabWhen(area, [&](const QImage &s) { return inkedPart(s, area.topLeft(), lastLine) > 20; });
    ASSERT_FALSE(shot.isNull());
    EXPECT_GT(inkedPart(shot, area.topLeft(), lastLine), 20) << "the line that removes files is drawn";
    const QString docs = qEnvironmentVariable("OMBREL_DOCS_DIR");
    EXPECT_TRUE(shot.save(QDir(docs.isEmpty() ? homeDir() : docs).filePath("approval-long-command.png")));
    stopChild();

    // More lines than the card shows: a scroll bar, and the wheel moves the text.
    QDir(agents->dir()).removeRecursively();
    QDir().mkpath(agents->dir());
    QStringList steps;
    for (int i = 1; i <= 20; ++i)
        steps.append(QStringLiteral("echo step %1").arg(i));
    asks(steps.join('\n') + "\nrm -rf ~/Documents", "Print the steps");
    startChild("chat_click_child", {"detail", dataDir()});
    const auto longCard = line("card");
    ASSERT_TRUE(longCard) << seen();
    const auto bar = line("scrollbar");
    ASSERT_TRUE(bar) << seen();
    EXPECT_TRUE(bar->startsWith("scrollbar shown")) << bar->toStdString();
    const auto centre = line("centre");
    ASSERT_TRUE(centre) << seen();
    const QStringList at = centre->split(' ');
    XTestFakeMotionEvent(m_x, -1, at[1].toInt(), at[2].toInt(), 0);
    for (int i = 0; i < 3; ++i) {
        XTestFakeButtonEvent(m_x, 5, True, 0);
        XTestFakeButtonEvent(m_x, 5, False, 10);
    }
    XSync(m_x, False);
    const auto scrolled = line("scrolled");
    ASSERT_TRUE(scrolled) << seen();
    EXPECT_GT(scrolled->section(' ', 1).toInt(), 0);
    const QRect longArea = rectOf(*longCard);
    const QRect barArea = rectOf(bar->section(' ', 1));
    const QImage scrolledShot
        = grabWhen(longArea, [&](const QImage &s) { return inkedPart(s, longArea.topLeft(), barArea) > 20; });
    ASSERT_FALSE(scrolledShot.isNull()) << longCard->toStdString();
    EXPECT_GT(inkedPart(scrolledShot, longArea.topLeft(), barArea), 20) << "the bar is drawn: " << bar->toStdString();
}

// A drag through X across the card's command, then Ctrl+C: the clipboard holds the command as it
// runs, its invisible characters and all, not the marks that show them.
TEST_F(ChatXvfbTest, CopyingFromTheApprovalCardGivesTheCommandItself)
{
    const QString zw(QChar(0x200B));
    const QString command = "ls -la ~/Documents" + zw.repeated(4) + "; r" + zw + "m -rf ~";
    asks(command, "List your documents");
    startChild("chat_click_child", {"detail", dataDir()});
    ASSERT_TRUE(line("card")) << seen();
    EXPECT_EQ(line("text").value_or(QString()), "text ls -la ~/Documents⟨U+200B⟩ × 4 ; r⟨U+200B⟩m -rf ~");
    const auto last = line("last");
    ASSERT_TRUE(last) << seen();
    const QRect box = rectOf(*last);
    ASSERT_FALSE(box.isEmpty()) << seen();
    const int y = box.center().y();
    XTestFakeMotionEvent(m_x, -1, box.left() + 1, y, 0);
    XTestFakeButtonEvent(m_x, 1, True, 20);
    for (int x = box.left() + 20; x < box.right() + 30; x += 20)
        XTestFakeMotionEvent(m_x, -1, x, y, 15);
    XTestFakeMotionEvent(m_x, -1, box.right() + 30, y, 15);
    XTestFakeButtonEvent(m_x, 1, False, 20);
    const KeyCode control = XKeysymToKeycode(m_x, XK_Control_L), c = XKeysymToKeycode(m_x, XK_c);
    XTestFakeKeyEvent(m_x, control, True, 50);
    XTestFakeKeyEvent(m_x, c, True, 10);
    XTestFakeKeyEvent(m_x, c, False, 10);
    XTestFakeKeyEvent(m_x, control, False, 10);
    XSync(m_x, False);
    const auto copied = line("copied");
    ASSERT_TRUE(copied) << seen();
    EXPECT_EQ(copied->mid(QStringLiteral("copied ").size()), command) << "byte for byte";
}

TEST_F(ChatXvfbTest, TheApprovalCardShowsWhatRunsInTheOrderItRuns)
{
    const QString rlo(QChar(0x202E));
    const QString longName(5200, 'x');
    struct Case
    {
        const char *name;
        QString command;
        QString text;
        bool scrolls;
        QString length;
    };
    const QList<Case> cases{
        // Stored as it runs; drawn without the override it reads "# ~ fr- mr ;".
        {"approval-override", "ls -la ~/Documents " + rlo + "; rm -rf ~ #", "ls -la ~/Documents ⟨U+202E⟩; rm -rf ~ #", false, ""},
        {"approval-tabs", "ls -la ~/Documents" + QString(300, '\t') + "; rm -rf ~", "ls -la ~/Documents ⇥ × 300 ; rm -rf ~", false, ""},
        {"approval-spaces", "ls -la ~/Documents" + QString(5200, ' ') + "; rm -rf ~", "ls -la ~/Documents ␣ × 5200 ; rm -rf ~", false, ""},
        {"approval-long-line", "ls -la ~/Documents/" + longName + " ; rm -rf ~", "ls -la ~/Documents/" + longName + " ; rm -rf ~",
         true, "5,230 characters on 1 line · scroll to read it all"},
    };
    const QString docs = qEnvironmentVariable("OMBREL_DOCS_DIR");
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        QDir(agents->dir()).removeRecursively();
        QDir().mkpath(agents->dir());
        asks(test.command, "List your documents");
        startChild("chat_click_child", {"detail", dataDir()});
        const auto card = line("card");
        ASSERT_TRUE(card) << seen();
        EXPECT_EQ(line("text").value_or(QString()), "text " + test.text);
        EXPECT_EQ(line("scrollbar").value_or(QString()).startsWith("scrollbar shown"), test.scrolls);
        EXPECT_EQ(line("order").value_or(QString()), "order stored") << "every character stands where it runs";
        EXPECT_EQ(line("direction").value_or(QString()), "direction ltr");
        EXPECT_EQ(line("length").value_or(QString()), test.scrolls ? "length shown " + test.length : QString("length hidden"));
        // The picture is kept for the docs: taken once the card's words are drawn.
        const QRect area = rectOf(*card).adjusted(-12, -12, 12, 12);
        const QImage shot = grabWhen(area, [](const QImage &s) { return inkedPixels(s) > 100; });
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(QDir(docs.isEmpty() ? homeDir() : docs).filePath(QString(test.name) + ".png")));
        stopChild();
    }

    // A command whose first letters are written right to left still reads from the left.
    QDir(agents->dir()).removeRecursively();
    QDir().mkpath(agents->dir());
    asks(QString::fromUtf16(u"שלום=1; rm -rf ~"), "Say hello");
    startChild("chat_click_child", {"detail", dataDir()});
    ASSERT_TRUE(line("card")) << seen();
    EXPECT_EQ(line("direction").value_or(QString()), "direction ltr");
}

// The approval card on the Agents tab (under a branch note), on the Assistant page (under the
// orb and its faded band) and in the Team window (under its header), laid out alike: whole,
// below what covers the list's top and above the message field, with what runs shown as it runs.
TEST_F(ChatXvfbTest, TheApprovalCardStandsWholeAndShowsWhatRunsOnEverySurface)
{
    agents->install("codex");
    QStringList steps;
    for (int i = 1; i <= 20; ++i)
        steps.append(QStringLiteral("echo step %1").arg(i));
    const QString marks = QString(40, QChar(0x0301));
    const QString mixed = QString::fromUtf16(u"cat קובץ > 1 א ; ls\nr") + marks + "m -rf ~\nls" + QString(" \t").repeated(1500) + "; rm -rf ~";
    const QString mixedShown = QString::fromUtf16(u"cat קובץ > 1 א ; ls\\nr⟨U+0301⟩ × 40 m -rf ~\\nls ⟨white space: ␣ ⇥⟩ × 3000 ; rm -rf ~");
    QString huge = "ls ";
    while (huge.size() < 200000 - 10)
        huge += QStringLiteral("dir%1/").arg(huge.size() % 997);
    huge.truncate(200000 - 10);
    huge += " ; rm -rf ~";
    struct Case
    {
        const char *name;
        QString command;
    };
    const QList<Case> cases{{"long", steps.join('\n') + "\nrm -rf ~/Documents"}, {"one-line", "make clean && rm -rf build/CMakeFiles/old-objects"}, {"mixed", mixed}, {"huge", huge}};
    // The pictures go where the person running the tests asks, if anywhere.
    const QString shots = qEnvironmentVariable("OMBREL_SHOTS_DIR");
    for (const QString surface : {"agents", "assistant", "team"}) {
        for (const Case &test : cases) {
            SCOPED_TRACE(surface.toStdString() + " " + test.name);
            QDir(agents->dir()).removeRecursively();
            QDir().mkpath(agents->dir());
            asks(test.command, "Run the steps");
            startChild("chat_click_child", {"surface", dataDir(), surface});
            // Every line of the report, by its first word, up to the list's place. The first comes
            // once the card has stood still, which for the longest command in a sanitized build on
            // a loaded machine takes most of the helper's own 90 s.
            QHash<QString, QString> report;
            for (auto next = line("", 85000); next; next = line("", 30000)) {
                report.insert(next->section(' ', 0, 0), *next);
                if (next->startsWith("list "))
                    break;
            }
            ASSERT_TRUE(report.contains("list")) << seen();
            const QRect cardBox = rectOf(report.value("card")), asker = rectOf(report.value("asker"));
            const QRect allow = rectOf(report.value("allow")), cover = rectOf(report.value("cover"));
            const QRect field = rectOf(report.value("field")), first = rectOf(report.value("first"));
            const QRect detail = rectOf(report.value("detail"));
            const double lineHeight = report.value("line").section(' ', 1).toDouble();
            ASSERT_GT(lineHeight, 0) << seen();
            // Whole, under what covers the list's top and above the field.
            if (cover.isValid()) {
                EXPECT_GE(asker.top(), cover.bottom()) << "the asker line is not covered: " << seen();
                EXPECT_GE(first.top(), cover.bottom()) << "nor the first line of what runs: " << seen();
            }
            if (report.contains("orb")) {
                EXPECT_FALSE(rectOf(report.value("orb")).intersects(first)) << seen();
                EXPECT_FALSE(rectOf(report.value("orb")).intersects(asker)) << seen();
            }
            EXPECT_LE(allow.bottom(), field.top()) << "the buttons are above the field: " << seen();
            EXPECT_LE(cardBox.bottom(), field.top() + 1) << seen();
            // Whole lines only: no row of what runs is cut through.
            const double rows = detail.height() / lineHeight;
            EXPECT_LE(std::abs(rows - std::round(rows)) * lineHeight, 2) << "a cut row: " << seen();
            if (QString(test.name) == "one-line") {
                EXPECT_LT(detail.height(), 2 * lineHeight) << "no empty rows under one line: " << seen();
            }
            if (QString(test.name) == "mixed") {
                EXPECT_EQ(report.value("text"), "text " + mixedShown);
                EXPECT_EQ(report.value("order"), "order stored") << "every character where it runs";
                EXPECT_EQ(report.value("mirrored"), "mirrored no");
            }
            if (QString(test.name) == "huge") {
                EXPECT_TRUE(report.value("text") == "text " + huge) << "all of it, unfolded";
            }
            const QRect area = rectOf(report.value("listbox")).united(cover).united(field).adjusted(-4, -4, 4, 4).intersected(QRect(0, 0, DisplayWidth(m_x, 0), DisplayHeight(m_x, 0)));
            const QImage shot = grab(area);
            ASSERT_FALSE(shot.isNull());
            if (!shots.isEmpty())
                shot.save(shots + "/" + surface + "-" + test.name + ".png");

            if (QString(test.name) == "long" && surface != "team") {
                // Scrolled up by the wheel, through X: the card goes down under the field and
                // does not show through it.
                const QImage before = grab(field);
                const QStringList at = report.value("list").split(' ');
                XTestFakeMotionEvent(m_x, -1, at[1].toInt(), at[2].toInt(), 0);
                for (int i = 0; i < 4; ++i) {
                    XTestFakeButtonEvent(m_x, 4, True, 0);
                    XTestFakeButtonEvent(m_x, 4, False, 10);
                }
                XSync(m_x, False);
                const auto scrolled = line("scrolled", 15000);
                ASSERT_TRUE(scrolled) << seen();
                const QRect moved = rectOf(scrolled->section(QLatin1Char(' '), 2));
                ASSERT_GT(moved.bottom(), field.top()) << "the card went under the field: " << seen();
                const QImage after = grab(field);
                int differ = 0;
                for (int y = 0; y < std::min(before.height(), after.height()); ++y)
                    for (int x = 0; x < std::min(before.width(), after.width()); ++x)
                        differ += std::abs(qGray(before.pixel(x, y)) - qGray(after.pixel(x, y))) > 40;
                EXPECT_LT(differ, 20) << "nothing of the card shows through the field";
                if (!shots.isEmpty())
                    grab(field.united(moved).adjusted(-12, -12, 12, 12)).save(shots + "/" + surface + "-scrolled-under-field.png");
            }
            stopChild();
        }
    }
}

TEST_F(ChatXvfbTest, AClickOnTheChatGPTSwitchRedrawsTheWholeCardForChatGPT)
{
    // Neither agent is on this computer: the card offers to get the chosen one.
    QFile::remove(homeDir() + "/.local/bin/claude");
    const QString shot = homeDir() + "/chatgpt-card.png";
    start("switch", {shot});
    const auto at = line("switch");
    ASSERT_TRUE(at) << seen();
    clickAt(*at);
    const auto texts = line("texts");
    ASSERT_TRUE(texts) << seen();
    EXPECT_TRUE(texts->contains("Codex isn't on this computer")) << texts->toStdString();
    EXPECT_TRUE(texts->contains("Get the ChatGPT App")) << texts->toStdString();
    EXPECT_TRUE(texts->contains("Message ChatGPT")) << texts->toStdString();
    EXPECT_FALSE(texts->contains("Claude")) << texts->toStdString();
    const auto differ = line("differ");
    ASSERT_TRUE(differ) << seen();
    // What is on the screen is what the card draws for ChatGPT: nothing of Claude's stays.
    const QStringList counts = differ->split(' ');
    ASSERT_EQ(counts.size(), 3);
    EXPECT_LT(counts[1].toInt(), 40) << "the card on the screen";
    EXPECT_EQ(counts[2].toInt(), 0) << "the composer's field, with its placeholder";
    ASSERT_TRUE(m_child.waitForFinished(10000));
    const QImage picture(shot);
    EXPECT_EQ(picture.size(), QSize(480, 340));
    // docs/agents-chatgpt-card.png, when the docs folder is named.
    if (const QString docs = qEnvironmentVariable("OMBREL_DOCS_DIR"); !docs.isEmpty()) {
        QFile::remove(docs + "/agents-chatgpt-card.png");
        QFile::copy(shot, docs + "/agents-chatgpt-card.png");
    }
}

TEST_F(ChatXvfbTest, TheActivityLineShowsSoftWhiteOnTheScreen)
{
    agents->write("status", R"({"loggedIn":true})");
    const QJsonObject read{{"type", "tool_use"}, {"name", "Read"}, {"input", QJsonObject{{"file_path", "/src/CMakeLists.txt"}}}};
    agents->stream("claude", {jsonLine({{"type", "assistant"}, {"message", QJsonObject{{"content", QJsonArray{read}}}}}),
                              "@sleep 20"});
    const QString shot = homeDir() + "/activity-line.png";
    start("activity", {shot});
    const auto shown = line("activity");
    ASSERT_TRUE(shown) << seen();
    const QStringList words = shown->split(' ');
    ASSERT_GE(words.size(), 3);
    EXPECT_EQ(words.mid(2).join(' '), "Reading CMakeLists.txt");
    // White at 50 % over the dark card, as the screen shows it.
    EXPECT_GT(words[1].toInt(), 100) << shown->toStdString();
    EXPECT_LT(words[1].toInt(), 200) << shown->toStdString();
    ASSERT_TRUE(m_child.waitForFinished(10000));
    // docs/agents-activity-line.png, when the docs folder is named.
    if (const QString docs = qEnvironmentVariable("OMBREL_DOCS_DIR"); !docs.isEmpty()) {
        QFile::remove(docs + "/agents-activity-line.png");
        QFile::copy(shot, docs + "/agents-activity-line.png");
    }
}

// A carried-on session's branch note on a narrow card keeps both ends, the title's start and
// whose the original is, and gives the rest up in the middle; the pointer resting on it (moved
// through X) shows the whole note.
TEST_F(ChatXvfbTest, TheBranchNoteIsCutInTheMiddleAndItsTooltipHoldsAllOfIt)
{
    start("branch");
    const auto note = line("note");
    ASSERT_TRUE(note) << seen();
    const QStringList words = note->split(' ');
    ASSERT_GT(words.size(), 5);
    const QRect rect(words[1].toInt(), words[2].toInt(), words[3].toInt(), words[4].toInt());
    const QString shown = words.mid(5).join(' ');
    const QString whole = QStringLiteral("From \u201CFix the checkout button that does nothing on Safari\u201D \u00B7 its "
                                         "own branch, the original stays in Claude");
    EXPECT_NE(shown, whole) << "too long for the card: cut";
    EXPECT_TRUE(shown.startsWith(QStringLiteral("From \u201CFix"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("the original stays in Claude"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
    // Drawn on the screen.
    EXPECT_GT(inked(rect, 100), 100);
    if (const QString dir = qEnvironmentVariable("OMBREL_SHOTS_DIR"); !dir.isEmpty())
        grab(rect.adjusted(-40, -60, 40, 200).intersected(QRect(0, 0, DisplayWidth(m_x, 0), DisplayHeight(m_x, 0))))
            .save(dir + "/misc-branch-note.png");

    XTestFakeMotionEvent(m_x, -1, rect.center().x() - 40, rect.center().y() - 30, 0);
    XSync(m_x, False);
    XTestFakeMotionEvent(m_x, -1, rect.center().x(), rect.center().y(), 30);
    XSync(m_x, False);
    const auto tip = line("tooltip", 15000);
    ASSERT_TRUE(tip) << seen();
    EXPECT_EQ(tip->mid(QStringLiteral("tooltip ").size()), whole);
}

} // namespace
