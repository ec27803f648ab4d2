/*
 * Launches the whole app through its delegate, with fake services and a clock the test moves by
 * hand, and checks what the launch wires up: the running model, the update and alert callbacks,
 * the command-line hooks, the termination signal, voice and screen notes. A test puts files,
 * stored settings and launch arguments in place, calls launch(), then drives the model and reads
 * back notices, files or log lines. The order matters, because the hooks act on what they find at
 * launch. Settings and arguments stay in place between launches within a test, so several tests
 * launch twice and change just the argument.
 */
#include "ui/AppDelegate.h"
#include "assistant/AgentChat.h"

#include "app/Updates.h"
#include "platform/Defaults.h"
#include "store/FolderWatcher.h"
#include "store/Json.h"
#include "store/NoteStore.h"
#include "store/WorkspaceData.h"
#include "team/ScreenTools.h"
#include "tools/calculator/Calculator.h"

#include "FakeLoginItems.h"
#include "FakeNotifications.h"
#include "FakeAgents.h"
#include "FakeUrlOpener.h"
#include "SpeechFixtures.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QWidget>

#include <csignal>

namespace {

// Keeps the order in which the notices hold their alerts, so comparing the result with a list
// checks order and number as well as wording.
QStringList alertTexts(const Notices &notices)
{
    QStringList texts;
    for (const Notice &notice : notices.alerts())
        texts.append(notice.text);
    return texts;
}

// Owns at most one launched app at a time, on the data folder of the base fixture.
class AppDelegateTest : public DataFolderTest
{
protected:
    void TearDown() override
    {
        // The delegate was built on the base fixture's data folder, so it has to go while that
        // fixture is still set up.
        delegate.reset();
        DataFolderTest::TearDown();
    }

    // Starts a fresh app and returns the delegate that the fixture owns. The next launch() or
    // delegate.reset() destroys it, so references to it or its model must be taken anew after each
    // launch.
    AppDelegate &launch()
    {
        // Assigning the new delegate further down would not be enough: make_unique builds the new
        // object before the assignment destroys the old one, and the two would overlap.
        delegate.reset(); // one delegate (and one signal handler) at a time
        AppServices services;
        services.urlOpener = std::make_unique<FakeUrlOpener>();
        auto notes = std::make_unique<FakeNotifications>();
        // Set while `notes` still owns the fake; after the move into the services the pointer is
        // empty.
        notes->autoAnswer = true;
        services.notifications = std::move(notes);
        services.loginItems = std::make_unique<FakeLoginItems>();
        delegate = std::make_unique<AppDelegate>(dataDir(), std::move(services));
        delegate->applicationDidFinishLaunching();
        return *delegate;
    }

    // No test creates this folder itself, so its existence is the sign that the snapshot hook has
    // written.
    QString snapshots() const { return homeDir() + "/snapshots"; }

    // Empty until the first launch(). A test that needs to see what happens after the app is gone
    // resets it early.
    std::unique_ptr<AppDelegate> delegate;
};

TEST_F(AppDelegateTest, LaunchSetsTheRunningModelAndStartsTheBackgroundWork)
{
    // The timer ended 30 s before the present time of the fake clock, so it is already overdue
    // when the launch reads the file.
    const QString ended = isoDateText(clock.now().addSecs(-30));
    writeFile("timers.json", QStringLiteral(R"([{"id":"6F1C3C1E-8D9B-4D0B-9A43-0E4D4C8B7A11","title":"Tea",)"
                                            R"("duration":300,"endsAt":"%1"}])").arg(ended).toUtf8());
    AppModel &model = launch().model();
    EXPECT_EQ(AppModel::running(), &model);
    EXPECT_TRUE(model.dataWatcher().isStarted());
    ASSERT_EQ(model.notices().alerts().size(), 1); // the reminder alerts started and reported the timer
    EXPECT_EQ(model.notices().alerts().first().text, "Tea · done");
    // Destroying the delegate must also clear the static running() pointer, which would otherwise
    // point at a destroyed model.
    delegate.reset();
    EXPECT_EQ(AppModel::running(), nullptr);
}

TEST_F(AppDelegateTest, AFoundUpdateShowsItsToastAndAsksToBeSeenAgain)
{
    AppModel &model = launch().model();
    clock.advance(20000); // past the launch's own notices
    // Starts from true, so that the false below can come only from the found update.
    model.interfaceState().setUpdateSeen(true);
    ASSERT_TRUE(model.updates().onFound);
    model.updates().onFound("2.0");
    EXPECT_FALSE(model.interfaceState().updateSeen());
    EXPECT_FALSE(model.interfaceState().showsUpdateNotes());
    ASSERT_TRUE(model.notices().toast().has_value());
    EXPECT_EQ(model.notices().toast()->text, "Ombrel 2.0 is here · open the notch to update");
    // The toast lasts 12 s: it is still there at 11,999 ms and gone at exactly 12,000 ms.
    clock.advance(11999);
    EXPECT_TRUE(model.notices().toast().has_value());
    clock.advance(1);
    EXPECT_FALSE(model.notices().toast().has_value());
}

TEST_F(AppDelegateTest, UpdateNotesHookComesOnlyAsALaunchArgument)
{
    // This stored value stays true through both launches; the launch argument is the one thing
    // that differs in the second.
    Defaults::standard().setBoolean("NotchShowUpdateNotes", true);
    AppModel &stored = launch().model();
    stored.updates().onFound("2.0");
    EXPECT_FALSE(stored.interfaceState().showsUpdateNotes());

    setLaunchArguments({"-NotchShowUpdateNotes", "YES"});
    // The second launch destroys the first app, so `stored` dangles from here on and a new
    // reference is taken.
    AppModel &argued = launch().model();
    argued.updates().onFound("2.0");
    EXPECT_TRUE(argued.interfaceState().showsUpdateNotes());
}

TEST_F(AppDelegateTest, CalculatorHooksComeOnlyAsLaunchArguments)
{
    // A stored input must leave the calculator empty; the same key is honoured below when it comes
    // as an argument.
    Defaults::standard().setString("NotchCalcInput", "5+5");
    EXPECT_EQ(launch().model().calculator().input(), QString());

    // The VAT step works with a fifth of the net amount: "add" turns 100 into 120, and "out" turns
    // 120 back into 100. Either one leaves one tape line. Input alone is not evaluated, so "2+2"
    // stays as typed, and a VAT step without input does nothing.
    const struct
    {
        QStringList arguments;
        const char *input;
        int tapeLines;
    } cases[] = {
        {{"-NotchCalcInput", "100", "-NotchCalcVAT", "add"}, "120", 1},
        {{"-NotchCalcInput", "120", "-NotchCalcVAT", "out"}, "100", 1},
        {{"-NotchCalcInput", "2+2"}, "2+2", 0},
        {{"-NotchCalcVAT", "add"}, "", 0},
    };
    for (const auto &c : cases) {
        // The tape is kept in the settings, which outlast a launch. Removing it makes tapeLines
        // the count for this case alone, whatever the cases before it left behind.
        Defaults::suite().remove("calculatorTape");
        setLaunchArguments(c.arguments);
        Calculator &calculator = launch().model().calculator();
        EXPECT_EQ(calculator.input(), QString::fromLatin1(c.input)) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(calculator.tape().size(), c.tapeLines) << c.arguments.join(' ').toStdString();
    }
}

TEST_F(AppDelegateTest, SnapshotHookWritesAfterItsDelayAndOnlyFromTheCommandLine)
{
    // Something for the hook to picture: the window title becomes part of the file name checked
    // below, "00-Probe.png".
    QWidget window;
    window.setWindowTitle("Probe");
    window.resize(40, 30);
    window.show();

    Defaults::standard().setString("NotchSnapshotTo", snapshots());
    launch();
    // Longer than every delay in the table below, so the missing folder means the hook did not
    // run, not that it is still waiting.
    clock.advance(10000);
    EXPECT_FALSE(QFileInfo::exists(snapshots())) << "a settings file must not trigger the hook";

    struct Case
    {
        QStringList after;
        qint64 delayMs;
    };
    // A missing, zero or negative delay falls back to 3 s. A fraction of a second counts, so "1.5"
    // gives 1500 ms.
    const QList<Case> cases = {
        {{}, 3000},
        {{"-NotchSnapshotAfter", "0"}, 3000},
        {{"-NotchSnapshotAfter", "-4"}, 3000},
        {{"-NotchSnapshotAfter", "1.5"}, 1500},
    };
    for (const Case &c : cases) {
        // The picture from the case before would make the "not yet written" check fail.
        QDir(snapshots()).removeRecursively();
        setLaunchArguments(QStringList{"-NotchSnapshotTo", snapshots()} + c.after);
        launch();
        // Stops one millisecond short and then takes that last step, which pins the delay exactly:
        // with 3000 ms, nothing at 2999 and the file at 3000.
        clock.advance(c.delayMs - 1);
        EXPECT_FALSE(QFileInfo::exists(snapshots())) << c.delayMs;
        clock.advance(1);
        EXPECT_TRUE(QFileInfo::exists(snapshots() + "/00-Probe.png")) << c.after.join(' ').toStdString();
    }
}

TEST_F(AppDelegateTest, SetupHookBeginsTheSetup)
{
    // Stored true first, so the first launch shows that a settings value alone does not begin the
    // setup.
    Defaults::standard().setBoolean("NotchSetupNow", true);
    EXPECT_FALSE(launch().model().interfaceState().isSettingUp());
    setLaunchArguments({"-NotchSetupNow", "true"});
    EXPECT_TRUE(launch().model().interfaceState().isSettingUp());
}

TEST_F(AppDelegateTest, TheTerminationSignalWritesEveryPendingSaveFirst)
{
    AppDelegate &d = launch();
    AppModel &model = d.model();
    model.currentSpace()->note().setText("written before the end");
    QSignalSpy terminated(&d, &AppDelegate::terminated);
    // raise() returns 0 when the signal was sent. The test process survives because the launch
    // installed its own handler; the default action of SIGTERM would end it.
    ASSERT_EQ(::raise(SIGTERM), 0);
    // Counts real time, since nothing moves the fake clock here. The loop runs the event queue
    // until the delegate announces the end, or gives up after 5 s.
    QDeadlineTimer deadline(5000);
    while (terminated.isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(terminated.count(), 1);
    const QString file = "Workspaces/" + model.workspace().id + "/note.json";
    // The clock has not moved since the edit, so the text is in the file because of the signal and
    // not because a delay ran out.
    EXPECT_EQ(QJsonDocument::fromJson(readFile(file)).object().value("text").toString(), "written before the end");

    // The quit that follows finds nothing left to do.
    model.currentSpace()->note().setText("after the end");
    // The second edit must not reach the file: the earlier text still stands there after this
    // call.
    d.applicationWillTerminate();
    EXPECT_EQ(QJsonDocument::fromJson(readFile(file)).object().value("text").toString(), "written before the end");
}

TEST_F(AppDelegateTest, TheChatsPostTheirAlertsAndTheOkAlertsGoOnceNothingWaits)
{
    AppModel &model = launch().model();
    // Drops whatever the launch itself posted, so that the lists below hold just the alerts of
    // this test.
    model.notices().setAlerts({});
    ASSERT_TRUE(model.chat().onApproval && model.helper().onApproval && model.chat().onReply && model.helper().onReply);
    // Six calls give five alerts, because the repeated team approval adds no second line. The team
    // is worded differently by kind: "Claude" when it needs an OK, "Claude and Codex" when it is
    // done.
    model.chat().onApproval(ChatProvider::team);
    model.chat().onApproval(ChatProvider::team);
    model.helper().onApproval(ChatProvider::ombrel);
    model.chat().onReply(ChatProvider::team);
    model.chat().onReply(ChatProvider::chatGPT);
    model.helper().onReply(ChatProvider::ombrel);
    EXPECT_EQ(alertTexts(model.notices()), (QStringList{"Claude needs your OK · open the notch",
                                              "The Assistant needs your OK · open the notch",
                                              "Claude and Codex are done · open the notch",
                                              "ChatGPT replied · open the notch",
                                              "The Assistant is done · open the notch"}));
    // No approval is really pending in either chat, so this one signal takes away both OK alerts,
    // the Assistant's included, and leaves the three others in their order.
    Q_EMIT model.chat().approvalChanged();
    EXPECT_EQ(alertTexts(model.notices()), (QStringList{"Claude and Codex are done · open the notch",
                                              "ChatGPT replied · open the notch",
                                              "The Assistant is done · open the notch"}));
    // A team member's approval answered in its room: the room changes, and nothing waits.
    model.chat().onApproval(ChatProvider::team);
    ASSERT_EQ(alertTexts(model.notices()).last(), "Claude needs your OK · open the notch");
    Q_EMIT model.chat().roomChanged();
    EXPECT_EQ(alertTexts(model.notices()), (QStringList{"Claude and Codex are done · open the notch",
                                              "ChatGPT replied · open the notch",
                                              "The Assistant is done · open the notch"}));
    // Expanded first, then cleared, so an alert in the list afterwards could come only from the
    // reply below.
    model.interfaceState().setIsExpanded(true);
    model.notices().setAlerts({});
    model.chat().onReply(ChatProvider::claude);
    EXPECT_TRUE(model.notices().alerts().isEmpty()) << "nothing is posted while the notch is open";
}

TEST_F(AppDelegateTest, LaunchStartsHandsFreeOnTheChatAndTheTranscribeHookLogsTheText)
{
    QFile raw(kGoForwardRecording);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly)) << "pocketsphinx-testdata is installed by scripts/install-deps.sh";
    // The recording holds raw samples; wavOf() makes the WAV data from them that the hook is given
    // as a file.
    writeFile("goforward.wav", wavOf(raw.readAll()));
    setLaunchArguments({"-NotchVoiceTranscribe", path("goforward.wav"), "-voiceLanguage", "en-US"});
    AppModel &model = launch().model();
    ASSERT_NE(delegate->handsFree(), nullptr);
    EXPECT_TRUE(model.chat().onTeamEvent) << "team events reach hands-free voice";
    EXPECT_TRUE(model.chat().playChime) << "a finished request chimes";
    // Waits for the first voice line of either kind. A failure line ends the wait too, and the
    // check that follows then prints the whole log.
    ASSERT_TRUE(waitUntil(clock, [&] { return logLines.filter("Ombrel: voice").size() > 0; }, 60000));
    EXPECT_TRUE(logLines.contains("Ombrel: voice: go forward ten meters")) << logLines.join('\n').toStdString();
}

TEST_F(AppDelegateTest, TheTranscribeHookLogsItsFailureInItsOwnLine)
{
    // Nothing writes this file, so the transcription has to fail.
    setLaunchArguments({"-NotchVoiceTranscribe", path("no-such-recording.wav"), "-voiceLanguage", "en-US"});
    launch();
    ASSERT_TRUE(waitUntil(clock, [&] { return logLines.filter("Ombrel: voice").size() > 0; }, 60000));
    const QStringList lines = logLines.filter("Ombrel: voice");
    // Success and failure lines share the prefix the filter looks for, so a single match also
    // rules out a transcript beside the failure.
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.first().startsWith("Ombrel: voice failed: ")) << lines.first().toStdString();
    EXPECT_GT(lines.first().size(), QString("Ombrel: voice failed: ").size()) << "it says why";
}

TEST_F(AppDelegateTest, TheScreenToolsNoteIsAFiveSecondToastWhileTheModelLives)
{
    AppModel &model = launch().model();
    clock.advance(20000); // past the launch's own notices
    // The shared tools object outlives the delegate, and the launch is what gives it this
    // callback.
    ASSERT_TRUE(ScreenTools::shared().screenUseNote);
    ScreenTools::shared().screenUseNote("Ada is using your mouse and keyboard · Esc stops it");
    ASSERT_TRUE(model.notices().toast().has_value());
    EXPECT_EQ(model.notices().toast()->text, "Ada is using your mouse and keyboard · Esc stops it");
    // The same two steps as for the update toast, here around 5 s: present at 4999 ms, gone at
    // 5000.
    clock.advance(4999);
    EXPECT_TRUE(model.notices().toast().has_value());
    clock.advance(1);
    EXPECT_FALSE(model.notices().toast().has_value());
    // The callback stays in the shared object after the app is gone. The call below has no
    // expectation of its own; it passes by returning without touching the destroyed model.
    delegate.reset();
    ScreenTools::shared().screenUseNote("Bo is using your mouse and keyboard · Esc stops it"); // no model: nothing
}

} // namespace
