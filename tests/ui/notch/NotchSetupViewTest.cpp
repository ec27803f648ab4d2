/*
 * Clicks through the first-run setup as a user would and checks three things against each other:
 * what the view shows, what AppModel holds and what Defaults has stored. A test puts the model
 * into setup with beginSetup() or restartSetup(), then builds a NotchSetupView on it and shows it
 * at a given size. Tests about a later step jump there through interfaceState().setSetupStep().
 * Widgets are found by object name, so those names are part of what the tests rely on. loginItems,
 * which comes with the fixture, tells whether finishing the setup touched the login item.
 */
#include "ShellTestSupport.h"

#include "platform/Defaults.h"
#include "store/RoutineStore.h"
#include "store/TodoStore.h"
#include "store/WorkspaceData.h"
#include "ui/controls/NotchSwitch.h"
#include "ui/notch/NotchSetupView.h"
#include "ui/notch/SetupCards.h"
#include "vocabulary/SetupAnswers.h"

#include <QDir>
#include <QImage>
#include <QLabel>

namespace {

class NotchSetupViewTest : public ShellTest
{
protected:
    // The login item is touched only on the standard settings, not on a suite of one's own.
    void SetUp() override
    {
        // The launch arguments set below are the ones under which Done registers the login item.
        // The first and last tests need that; the second swaps them out halfway to check the
        // opposite case.
        ShellTest::SetUp();
        Defaults::resetForTesting();
        Defaults::setLaunchArguments({"-NotchDataDir", dataDir()});
    }

    // Clicks the middle of the widget and lets the view settle, so the caller can read the new
    // state at once. The assertion leaves this helper alone, not the test: a missing widget is
    // recorded as a failure and the test goes on with its next line.
    void click(QWidget *w)
    {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        settle();
    }

    // Both helpers look the widget up again on each call, so a label replaced by a change of step
    // is not read through an old pointer.
    QString title(const NotchSetupView &view) { return view.findChild<QLabel *>("setupTitle")->text(); }
    QString next(const NotchSetupView &view) { return view.findChild<WhitePill *>("setupNext")->text(); }
};

TEST_F(NotchSetupViewTest, ClickingThroughTheStepsWritesTheAnswers)
{
    // beginSetup() starts at the question where the app should live. restartSetup(), used further
    // down, starts one step later, at the roles.
    AppModel &m = modelWith({Feature::note, Feature::todos});
    m.beginSetup();
    NotchSetupView view(m, 32);
    showAt(view, QSize(720, 260));
    EXPECT_EQ(title(view), "Where should Ombrel live?");
    click(view.findChild<WhitePill *>("setupNext"));

    EXPECT_EQ(title(view), "What do you do?");
    ASSERT_TRUE(view.findChild<QWidget *>("setupBack"));
    // Leader is clicked twice, on and off again, so developer alone is left. That shows a card
    // toggles and that several roles can be ticked before moving on.
    click(child(&view, "role-developer"));
    click(child(&view, "role-leader"));
    click(child(&view, "role-leader"));
    EXPECT_EQ(m.shaping().personas(), QList<Persona>({Persona::developer}));
    EXPECT_TRUE(child<SetupCard>(&view, "role-developer")->isOn());
    click(view.findChild<WhitePill *>("setupNext"));

    // Developer alone: every question answered No.
    EXPECT_EQ(title(view), "A few quick ones");
    // Yes and No are separate pills with a selected flag of their own, so both are checked: one
    // being on does not prove the other is off.
    for (const char *row : {"question-0", "question-1", "question-2"}) {
        EXPECT_TRUE(child(&view, row)->findChild<AnswerPill *>("answer-No")->selected) << row;
        EXPECT_FALSE(child(&view, row)->findChild<AnswerPill *>("answer-Yes")->selected) << row;
    }
    click(child(&view, "question-0")->findChild<AnswerPill *>("answer-Yes"));
    EXPECT_EQ(m.shaping().meetings(), true);
    EXPECT_TRUE(child(&view, "question-0")->findChild<AnswerPill *>("answer-Yes")->selected);
    click(view.findChild<WhitePill *>("setupNext"));

    EXPECT_EQ(title(view), "Start with a few of these?");
    EXPECT_EQ(next(view), "Skip");
    // The button counts the ticked starters: "Skip" with none, "Add 2" after these two clicks.
    click(child(&view, "starter-0"));
    click(child(&view, "starter-1"));
    EXPECT_EQ(next(view), "Add 2");
    click(view.findChild<WhitePill *>("setupNext"));

    EXPECT_EQ(title(view), "Your Ombrel \u00B7 change anything");
    // The answers are already applied on reaching the last step, before Done is pressed: the
    // features are on, the role is saved and the two ticked starters are routines in the current
    // space.
    EXPECT_TRUE(m.features().contains(Feature::meetings));
    EXPECT_TRUE(m.features().contains(Feature::routines));
    EXPECT_EQ(Defaults::suite().stringList("personas"), QStringList({"developer"}));
    EXPECT_EQ(m.visibleHomeBlocks(), QList<HomeBlock>({HomeBlock::meetings, HomeBlock::note, HomeBlock::todos}));
    EXPECT_EQ(m.currentSpace()->routines().items(1).first().title, "Update dependencies");
    EXPECT_EQ(m.currentSpace()->routines().items(4).first().title, "Clean up old branches and builds");
    auto *pet = child<SetupCard>(&view, "setupFeature-pet");
    EXPECT_FALSE(pet->isOn());
    // A feature card on this step takes effect at once, in the model and in the settings. The
    // optional read tells a stored true from a choice that was never saved.
    click(pet);
    EXPECT_TRUE(m.features().contains(Feature::pet));
    EXPECT_EQ(Defaults::suite().optionalBoolean("feature.pet"), true);

    // The switch for opening at login was not touched, so its starting value, on, is what
    // registers the login item here.
    click(view.findChild<WhitePill *>("setupDone"));
    EXPECT_FALSE(m.interfaceState().isSettingUp());
    EXPECT_TRUE(loginItems->registered);
    ASSERT_TRUE(m.notices().current());
    EXPECT_EQ(m.notices().current()->text, "You're set. Point at the notch anytime.");
}

TEST_F(NotchSetupViewTest, AgainFromSettingsThereIsNoBackAndTheCountIsOfWhatIsOffered)
{
    AppModel &m = modelWith({Feature::note});
    m.restartSetup();
    NotchSetupView view(m, 32);
    showAt(view, QSize(720, 260));
    EXPECT_EQ(title(view), "What do you do?");
    EXPECT_EQ(view.findChild<QWidget *>("setupBack"), nullptr);

    // A title ticked under other roles is not offered now: it counts for nothing.
    m.shaping().setStarters({"Update dependencies"});
    m.shaping().fillDefaults();
    m.interfaceState().setSetupStep(InterfaceState::SetupStep::starters);
    settle();
    EXPECT_EQ(next(view), "Skip");
    // With the stale title still set, one tick must read "Add 1" and not "Add 2".
    click(child(&view, "starter-0"));
    EXPECT_EQ(next(view), "Add 1");

    // Done with the switch off while the login item is off calls nothing.
    m.interfaceState().setSetupStep(InterfaceState::SetupStep::features);
    settle();
    // The switch starts on, so one click turns it off. Wanted and actual state then agree, and
    // Done has nothing to change.
    click(child(&view, "setupOpenAtLogin"));
    EXPECT_FALSE(view.openAtLogin());
    click(view.findChild<WhitePill *>("setupDone"));
    EXPECT_TRUE(loginItems->calls.isEmpty());

    // On a settings suite of its own the login item stays as it is, whatever the switch says.
    setLaunchArguments({});
    // Done ended the setup, so it is begun anew for a second view.
    m.beginSetup();
    m.interfaceState().setSetupStep(InterfaceState::SetupStep::features);
    NotchSetupView again(m, 32);
    // The switch must be on here; otherwise the empty call list below would prove no more than the
    // case before. finish() is called directly, as this view is never shown.
    ASSERT_TRUE(again.openAtLogin());
    again.finish();
    EXPECT_TRUE(loginItems->calls.isEmpty());
}

TEST_F(NotchSetupViewTest, FeaturesTurnedOnThatTheFullNotchLeavesOutAreNamedInTheSetup)
{
    // Home and seventeen tabs: the notch is just full, and everything that is on shows. Pet
    // and Assistant join at the end of the tab order, past the notch's room.
    QSet<Feature> most;
    for (const Feature feature : Feature::allCases())
        most.insert(feature);
    // There are 20 features, as the card count below confirms. Without these three, 17 tabs are
    // left, and Home makes 18, which is exactly maxTabs(). Translate stays off to the end, so that
    // pet and assistant are the two that overflow.
    most.remove(Feature::translate);
    most.remove(Feature::pet);
    most.remove(Feature::assistant);
    AppModel &m = modelWith(most);
    m.beginSetup();
    m.interfaceState().setSetupStep(InterfaceState::SetupStep::features);
    NotchSetupView view(m, 32);
    showAt(view, QSize(720, 480));
    // visibleTabs() is what is turned on and not hidden, shownTabs() the part of it that fits.
    // They are equal until the notch overflows, and both assertions must hold for the later clicks
    // to mean anything.
    ASSERT_EQ(m.visibleTabs(), m.shownTabs()) << "the notch holds every tab at the start";
    ASSERT_EQ(m.shownTabs().size(), m.maxTabs());
    // The label exists even while nothing is left out and is merely hidden, hence the visibility
    // checks rather than a null check. It is fetched anew each time, as a click may rebuild the
    // step.
    const auto note = [&] { return view.findChild<QLabel *>("setupNotchFull"); };
    ASSERT_NE(note(), nullptr);
    EXPECT_FALSE(note()->isVisibleTo(&view)) << "everything that is on fits";

    click(child(&view, "setupFeature-pet"));
    click(child(&view, "setupFeature-assistant"));
    ASSERT_TRUE(m.features().contains(Feature::pet) && m.features().contains(Feature::assistant));
    // Both new tabs must be left out: 20 are wanted and 18 fit, a difference of 2.
    ASSERT_GE(m.visibleTabs().size(), m.shownTabs().size() + 2) << "the notch holds no more tabs";
    ASSERT_NE(note(), nullptr);
    EXPECT_TRUE(note()->isVisibleTo(&view));
    EXPECT_EQ(note()->text(), "The notch is full: Pet and Assistant are hidden. Hide a tab in Customize to show them.");
    EXPECT_EQ(child(&view, "setupFeature-pet")->toolTip(), "Hidden · The notch is full");
    EXPECT_EQ(child(&view, "setupFeature-assistant")->toolTip(), "Hidden · The notch is full");
    EXPECT_EQ(child(&view, "setupFeature-note")->toolTip(), Feature(Feature::note).subtitle()) << "a shown one keeps its help";

    // In the open panel's room (260 high, less the island's gap, the header's 36 and the page's
    // margins) the note and every row of cards show whole, the rows apart and as tall as they
    // can be.
    view.resize(656, 233);
    settle();
    // Frames are mapped into the view's coordinates before they are compared, since a widget's own
    // geometry is relative to its direct parent.
    const QRect room = view.rect();
    EXPECT_TRUE(room.contains(QRect(note()->mapTo(&view, QPoint()), note()->size()))) << "the note shows whole";
    QList<QRect> cards;
    // Role cards are SetupCards too, so the name prefix picks out the feature cards.
    for (SetupCard *card : view.findChildren<SetupCard *>()) {
        if (!card->objectName().startsWith(QStringLiteral("setupFeature-")))
            continue;
        const QRect r(card->mapTo(&view, QPoint()), card->size());
        EXPECT_TRUE(room.contains(r)) << card->objectName().toStdString();
        EXPECT_GE(r.height(), SetupCard::minimumFeatureHeight);
        // QRect::bottom() is the last pixel row inside the card. With the note at y 200, a card
        // may end at 199 but not at 200.
        EXPECT_LT(r.bottom(), note()->mapTo(&view, QPoint()).y()) << "above the note";
        for (const QRect &other : std::as_const(cards))
            EXPECT_FALSE(r.intersects(other)) << card->objectName().toStdString() << " overlaps a card";
        cards.append(r);
    }
    // The count keeps the loop from passing because it found no cards.
    EXPECT_EQ(cards.size(), 20);

    // Turned off again, nothing is left out.
    click(child(&view, "setupFeature-assistant"));
    // With one feature left out the sentence turns singular: "is hidden" and "show it" in place of
    // "are hidden" and "show them".
    EXPECT_EQ(note()->text(), "The notch is full: Pet is hidden. Hide a tab in Customize to show it.");
    click(child(&view, "setupFeature-pet"));
    EXPECT_FALSE(note()->isVisibleTo(&view));
}

// Four roles offer the most starters, four rows of two: in the open panel's room every row shows
// whole above the note, with its rounded border and corners, as it does with fewer rows.
TEST_F(NotchSetupViewTest, FourRowsOfStartersShowWholeInThePanel)
{
    AppModel &m = modelWith({Feature::note, Feature::todos});
    m.restartSetup();
    NotchSetupView view(m, 36);
    // The open panel's room: 260 high, less the island's gap, the page's margins.
    showAt(view, QSize(656, 233));
    for (const char *role : {"role-developer", "role-student", "role-leader", "role-finance"})
        click(child(&view, role));
    // The first click leads from the roles to the questions, the second past the questions with
    // their answers as they stand.
    click(view.findChild<WhitePill *>("setupNext"));
    click(view.findChild<WhitePill *>("setupNext"));
    ASSERT_EQ(title(view), "Start with a few of these?");
    const int offered = int(m.shaping().offeredStarters().size());
    // Seven is enough for a fourth row: six starters fill three rows of two, and the seventh opens
    // the next.
    ASSERT_GE(offered, 7) << "four rows of two";
    // Ticking the last starter proves that the lowest row can be clicked, not just laid out.
    click(child(&view, QStringLiteral("starter-") + QString::number(offered - 1)));
    EXPECT_EQ(next(view), "Add 1");

    const QRect room = view.rect();
    const QLabel *note = nullptr;
    // The note is recognised by how its text begins, so rewording it makes the assertion below
    // fail.
    for (const QLabel *label : view.findChildren<QLabel *>())
        if (label->text().startsWith(QStringLiteral("They go into")) && label->isVisibleTo(&view))
            note = label;
    ASSERT_NE(note, nullptr);
    const QRect noteFrame(note->mapTo(&view, QPoint()), note->size());
    EXPECT_TRUE(room.contains(noteFrame)) << "the note shows whole";
    QList<QRect> rows;
    for (int i = 0; i < offered; ++i) {
        const QWidget *row = child(&view, QStringLiteral("starter-") + QString::number(i));
        const QRect r(row->mapTo(&view, QPoint()), row->size());
        EXPECT_TRUE(room.contains(r)) << i;
        // The minimum height rules out a layout that fits four rows by squashing them.
        EXPECT_GE(r.height(), SetupCard::minimumStarterHeight) << i;
        EXPECT_LE(r.bottom(), noteFrame.top()) << i << " runs into the note";
        for (const QRect &other : std::as_const(rows))
            EXPECT_FALSE(r.intersects(other)) << i << " overlaps a row";
        rows.append(r);
    }
    // Saves a picture for looking at when the variable names a folder; nothing is checked here.
    // The image is filled first because a new QImage has undefined pixels.
    if (const QString folder = qEnvironmentVariable("OMBREL_SHOTS_DIR"); !folder.isEmpty()) {
        QImage shot(view.size(), QImage::Format_ARGB32);
        shot.fill(Qt::black);
        view.render(&shot);
        shot.save(folder + QStringLiteral("/setup-starters-four-roles.png"));
    }
}

TEST_F(NotchSetupViewTest, AFailedLoginItemStillEndsTheSetupAndSaysSo)
{
    AppModel &m = modelWith({Feature::note});
    m.beginSetup();
    m.interfaceState().setSetupStep(InterfaceState::SetupStep::features);
    NotchSetupView view(m, 32);
    showAt(view, QSize(720, 260));
    // The failure has to be set before Done, which is when the login item is changed. The setup
    // still ends, and the error is the current notice instead of the "You're set" one.
    loginItems->failWith = "read-only autostart folder";
    click(view.findChild<WhitePill *>("setupDone"));
    EXPECT_FALSE(m.interfaceState().isSettingUp());
    ASSERT_TRUE(m.notices().current());
    EXPECT_EQ(m.notices().current()->text, "Couldn't change Open at login: read-only autostart folder");
}

} // namespace
