/*
 * Checks how the setup answers (personas, meetings, monthly, focus and ticked starters) turn into
 * features, tabs, home blocks and starter routines. Most tests work on a bare SetupAnswers and
 * read its derived lists without an app model. The apply test goes through AppModel::shaping() and
 * applySetup(), then reads the outcome from the model, the settings and the current space. Tabs,
 * blocks and starters are compared as lists, so their order is checked too, while features are
 * compared as sets.
 */
#include "AppModelFixture.h"

#include "platform/Defaults.h"
#include "store/RoutineStore.h"
#include "store/TodoStore.h"
#include "store/WorkspaceData.h"
#include "vocabulary/SetupAnswers.h"

#include <QLocale>

namespace {

using P = Persona;
using F = Feature;
using T = NotchTab;
using H = HomeBlock;

class SetupAnswersTest : public AppModelTest
{
protected:
    // GoogleTest builds a new fixture for each test, so these answers start blank every time;
    // within one test they carry over from step to step.
    SetupAnswers answers;
};

QStringList titles(const QList<Starter> &starters)
{
    QStringList out;
    for (const Starter &s : starters)
        out << s.title;
    return out;
}

TEST_F(SetupAnswersTest, PersonasToggleAndFillOnlyWhatIsUnanswered)
{
    answers.toggle(P::leader);
    answers.toggle(P::developer);
    EXPECT_EQ(answers.personas(), QList<Persona>({P::leader, P::developer}));
    // Only the head of the merged list is checked. The personas' own tabs are taken in turn:
    // meetings from the leader, then agents from the developer, with the shared home tab appearing
    // once.
    EXPECT_EQ(answers.tabs().mid(0, 5), QList<NotchTab>({T::home, T::meetings, T::agents, T::reminders, T::assistant}));
    answers.toggle(P::leader);
    EXPECT_EQ(answers.personas(), QList<Persona>({P::developer}));

    // The developer's defaults answer no to all three questions.
    answers.fillDefaults();
    EXPECT_EQ(answers.meetings(), false);
    EXPECT_EQ(answers.monthly(), false);
    EXPECT_EQ(answers.focus(), false);
    // Once filled, a change of personas leaves the answers.
    answers.setPersonas({P::student});
    answers.fillDefaults();
    EXPECT_EQ(answers.monthly(), false);

    // A fresh object shows that the student's own default for monthly is yes, so the no above is
    // the kept answer and not a student default.
    SetupAnswers student;
    student.setPersonas({P::student});
    student.fillDefaults();
    EXPECT_EQ(student.meetings(), false);
    EXPECT_EQ(student.monthly(), true);
    EXPECT_EQ(student.focus(), true);
}

TEST_F(SetupAnswersTest, FeaturesFollowTheAnswersAndWhatIsInstalled)
{
    answers.setPersonas({P::developer});
    answers.fillDefaults();
    const QSet<Feature> developer{F::note,   F::todos,     F::reminders, F::media,    F::tray,    F::downloads,
                                  F::agents, F::assistant, F::clipboard, F::textGrab, F::toggles, F::shortcuts};
    // The first argument says whether Claude Code is installed, the second whether a client is.
    EXPECT_EQ(answers.features(true, true), developer);
    // A starter routine brings routines although monthly is off.
    answers.setStarters({"Update dependencies"});
    EXPECT_TRUE(answers.features(true, true).contains(F::routines));
    // The starters are cleared so that the meetings checks below depend on the meetings answer
    // alone.
    answers.setStarters({});
    answers.setMeetings(true);
    EXPECT_TRUE(answers.features(true, true).contains(F::meetings));
    EXPECT_TRUE(answers.features(true, true).contains(F::mirror));
    // A yes to meetings puts its block ahead of the persona's own three. The list may hold four;
    // the cut to three happens when the model shows them.
    EXPECT_EQ(answers.homeBlocks(), QList<HomeBlock>({H::meetings, H::note, H::todos, H::agents}));
    // Without Claude Code no assistant; without a client no agents.
    EXPECT_FALSE(answers.features(false, true).contains(F::assistant));
    EXPECT_FALSE(answers.features(true, false).contains(F::agents));

    // An explicit no wins over the persona: the leader's tabs include meetings, yet neither
    // meetings nor mirror becomes a feature. fillDefaults() is not needed for an answer that was
    // given by hand.
    SetupAnswers leader;
    leader.setPersonas({P::leader});
    leader.setMeetings(false);
    EXPECT_FALSE(leader.features(true, true).contains(F::meetings));
    EXPECT_FALSE(leader.features(true, true).contains(F::mirror));
}

TEST_F(SetupAnswersTest, TabsAndHomeBlocksFromThePersonaTable)
{
    // One row of the table: the chosen personas and the exact tabs and blocks they must give. The
    // row without personas covers the fallback lists.
    struct Case
    {
        QList<Persona> personas;
        QList<NotchTab> tabs;
        QList<HomeBlock> blocks;
    } cases[] = {
        {{}, {T::home, T::reminders, T::assistant, T::tray, T::media}, {H::note, H::todos, H::routines}},
        {{P::developer},
         {T::home, T::agents, T::assistant, T::clipboard, T::textGrab, T::tray, T::shortcuts, T::reminders, T::media,
          T::toggles},
         {H::note, H::todos, H::agents}},
        {{P::developer, P::student},
         {T::home, T::agents, T::reminders, T::assistant, T::breaks, T::clipboard, T::textGrab, T::tray, T::media,
          T::routines, T::translate, T::shortcuts, T::toggles, T::calculator},
         {H::note, H::todos, H::timers, H::agents}},
    };
    for (const Case &c : cases) {
        // The same object serves every row, which works because setPersonas() replaces the earlier
        // choice instead of adding to it.
        answers.setPersonas(c.personas);
        EXPECT_EQ(answers.tabs(), c.tabs);
        EXPECT_EQ(answers.homeBlocks(), c.blocks);
    }
}

TEST_F(SetupAnswersTest, StartersAreMergedCappedAndLabelled)
{
    answers.setPersonas({P::leader, P::finance});
    // Starters are taken in turn as well: the leader's first, finance's first, the leader's second
    // and so on. The leader runs out after three, so finance's fourth, the quarterly one, comes
    // last.
    EXPECT_EQ(titles(answers.offeredStarters()),
              QStringList({"Review last month's numbers", "Reconcile bank accounts", "Set next month's priorities",
                           "VAT / sales tax return", "Write this week's top 3 priorities", "Payroll check",
                           "Quarterly tax prepayment"}));
    answers.setPersonas({P::developer, P::student, P::leader, P::finance, P::teacher});
    const QStringList eight = titles(answers.offeredStarters());
    // The cap is eight. Five personas give five first starters, which leaves room for three second
    // ones: the developer's, the student's and the leader's, as checked next.
    ASSERT_EQ(eight.size(), 8);
    EXPECT_EQ(eight.mid(5), QStringList({"Clean up old branches and builds", "Check upcoming deadlines",
                                         "Set next month's priorities"}));
    answers.setPersonas({});
    EXPECT_EQ(titles(answers.offeredStarters()), QStringList({"Pay the bills"}));

    // A ticked title no longer offered is not chosen.
    answers.setStarters({"Pay the bills", "Payroll check"});
    // "Payroll check" comes from finance, and no persona is chosen at this point, so only the
    // title still on offer survives.
    EXPECT_EQ(titles(answers.chosenStarters()), QStringList({"Pay the bills"}));

    // The labels contain month names, so the locale is pinned to keep the expected text the same
    // on every machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The index counts within one persona's own starters, before merging and capping.
    const struct
    {
        Persona persona;
        int index;
        const char *label;
    } labels[] = {{P::developer, 0, "Week 1 \u00B7 monthly"},
                  {P::student, 0, "Every week"},
                  {P::finance, 3, "Week 2 \u00B7 Jan, Apr, Jul, Oct"},
                  {P::leader, 2, "This week"}};
    for (const auto &l : labels)
        EXPECT_EQ(Starter::forPersona(l.persona).at(l.index).scheduleLabel(), QString::fromUtf8(l.label));
    // The default locale belongs to the whole process and would otherwise reach the tests that run
    // after this one.
    QLocale::setDefault(QLocale::c());
}

TEST_F(SetupAnswersTest, SavedPersonasAndTheLaunchValue)
{
    Defaults::suite().setStringList("personas", {"teacher", "nobody", "other"});
    // An unknown name is skipped and the others keep their saved order.
    EXPECT_EQ(Persona::stored(), QList<Persona>({P::teacher, P::other}));
    setLaunchArguments({"-NotchPersonas", "finance,,teacher,Wizard"});
    // The launch value replaces the stored list instead of adding to it, so "other" is gone. The
    // empty entry and the unknown name are dropped.
    EXPECT_EQ(Persona::saved(), QList<Persona>({P::finance, P::teacher}));
}

TEST_F(SetupAnswersTest, ApplyWritesFeaturesTabsBlocksPersonasAndStartersOnce)
{
    AppModel &m = makeModel();
    // A reference into the model: the answers set here are the ones applySetup() reads.
    SetupAnswers &a = m.shaping();
    a.setPersonas({P::developer});
    a.setMeetings(true);
    a.setMonthly(false);
    a.setFocus(false);
    a.setStarters({"Update dependencies", "Clean up old branches and builds"});
    m.applySetup();
    EXPECT_TRUE(m.features().contains(F::meetings));
    EXPECT_TRUE(m.features().contains(F::routines));
    // No agent installed and no client here.
    EXPECT_FALSE(m.features().contains(F::assistant));
    EXPECT_FALSE(m.features().contains(F::agents));
    EXPECT_EQ(Defaults::suite().optionalBoolean("feature.meetings"), true);
    // The agents block is missing because its feature is off; the three that remain also fill the
    // limit.
    EXPECT_EQ(m.visibleHomeBlocks(), QList<HomeBlock>({H::meetings, H::note, H::todos}));
    ASSERT_FALSE(m.visibleTabs().isEmpty());
    EXPECT_EQ(m.visibleTabs().first(), T::home);
    EXPECT_FALSE(m.visibleTabs().contains(T::agents));
    EXPECT_EQ(Defaults::suite().stringList("personas"), QStringList({"developer"}));
    // Applying uses up the ticked starters, so a later applySetup() does not bring them back by
    // itself.
    EXPECT_TRUE(a.starters().isEmpty());
    RoutineStore &routines = m.currentSpace()->routines();
    // The argument is the week of the month: "Update dependencies" belongs to week 1, the clean-up
    // to week 4.
    EXPECT_EQ(routines.items(1).size(), 1);
    EXPECT_EQ(routines.items(4).size(), 1);

    // Ticking the same again adds nothing twice.
    a.setStarters({"Update dependencies"});
    m.applySetup();
    EXPECT_EQ(routines.items(1).size(), 1);

    // Quarterly: a week-2 routine in four months; an existing one keeps its months.
    Starter::forPersona(P::finance).at(3).addToWorkspace(*m.currentSpace());
    ASSERT_EQ(routines.items(2).size(), 1);
    // January, April, July and October, the same months the label test expects for this starter.
    EXPECT_EQ(routines.items(2).first().months, QList<int>({1, 4, 7, 10}));
    // The leader's third starter is for this week only, so it becomes a to-do and not a routine.
    // It is added twice on purpose and must be there once.
    Starter::forPersona(P::leader).at(2).addToWorkspace(*m.currentSpace());
    Starter::forPersona(P::leader).at(2).addToWorkspace(*m.currentSpace());
    EXPECT_EQ(m.currentSpace()->todos().items().size(), 1);
}

} // namespace
