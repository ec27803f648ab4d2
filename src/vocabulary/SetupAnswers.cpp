/*
 * Keeps the setup's answers and works out features, tabs, Home blocks and starters from them on
 * each call, so nothing derived can go stale. Each setter emits changed() only for a real change.
 * The derived lists start from effectivePersonas() and are merged round-robin, which makes the
 * order in which roles were picked count. fillDefaults turns unanswered questions into plain yes
 * or no before features() reads them, if it is called first.
 */
#include "vocabulary/SetupAnswers.h"

SetupAnswers::SetupAnswers(QObject *parent)
    : QObject(parent)
    , m_personas(Persona::saved())
{
}

void SetupAnswers::setPersonas(const QList<Persona> &personas)
{
    // Compares order too: the same roles in another order are a change, since the merged lists
    // follow it.
    if (personas == m_personas)
        return;
    m_personas = personas;
    Q_EMIT changed();
}

void SetupAnswers::setMeetings(std::optional<bool> on)
{
    // Unanswered and "no" are different values here, so going from one to the other is signalled.
    if (on == m_meetings)
        return;
    m_meetings = on;
    Q_EMIT changed();
}

void SetupAnswers::setMonthly(std::optional<bool> on)
{
    if (on == m_monthly)
        return;
    m_monthly = on;
    Q_EMIT changed();
}

void SetupAnswers::setFocus(std::optional<bool> on)
{
    if (on == m_focus)
        return;
    m_focus = on;
    Q_EMIT changed();
}

void SetupAnswers::setStarters(const QSet<QString> &titles)
{
    if (titles == m_starters)
        return;
    m_starters = titles;
    Q_EMIT changed();
}

void SetupAnswers::toggleStarter(const QString &title)
{
    // Works on a copy: editing m_starters in place would make setStarters see equal sets and send
    // no signal.
    QSet<QString> titles = m_starters;
    if (!titles.remove(title))
        titles.insert(title);
    setStarters(titles);
}

void SetupAnswers::reset()
{
    // Sets the members directly so that one signal covers the whole reset; it is sent even if
    // nothing differed.
    m_personas = Persona::saved();
    m_meetings.reset();
    m_monthly.reset();
    m_focus.reset();
    m_starters.clear();
    Q_EMIT changed();
}

void SetupAnswers::toggle(Persona persona)
{
    // A role picked again goes to the end of the list, behind the others.
    if (!m_personas.removeOne(persona))
        m_personas.append(persona);
    Q_EMIT changed();
}

QList<Persona> SetupAnswers::effectivePersonas() const
{
    return m_personas.isEmpty() ? QList<Persona>{Persona::other} : m_personas;
}

void SetupAnswers::fillDefaults()
{
    QSet<Feature> brought;
    for (const Persona persona : effectivePersonas()) {
        for (const Feature feature : persona.features())
            brought.insert(feature);
    }
    // Student alone gives meetings no, monthly yes and focus yes. Feature::defaults() plays no
    // part in this.
    if (!m_meetings)
        setMeetings(brought.contains(Feature::meetings));
    if (!m_monthly)
        setMonthly(brought.contains(Feature::routines));
    if (!m_focus)
        setFocus(brought.contains(Feature::breaks));
}

QSet<Feature> SetupAnswers::features(bool claudeFound, bool clientFound) const
{
    QSet<Feature> set = Feature::defaults();
    for (const Persona persona : effectivePersonas()) {
        for (const Feature feature : persona.features())
            set.insert(feature);
    }
    // The answer overrides the roles and takes mirror along: a teacher who says no to meetings
    // loses mirror as well.
    if (m_meetings) {
        for (const Feature f : {Feature::meetings, Feature::mirror}) {
            if (*m_meetings)
                set.insert(f);
            else
                set.remove(f);
        }
    }
    bool routineChosen = false;
    for (const Starter &starter : chosenStarters())
        routineChosen = routineChosen || starter.kind == Starter::Kind::routine;
    // A ticked routine needs the routines feature, so it outweighs a "no"; an unanswered question
    // leaves the set as it is.
    if (m_monthly.value_or(false) || routineChosen)
        set.insert(Feature::routines);
    else if (m_monthly)
        set.remove(Feature::routines);
    if (m_focus) {
        if (*m_focus)
            set.insert(Feature::breaks);
        else
            set.remove(Feature::breaks);
    }
    // These come last because every role brings assistant and some bring agents; removed earlier,
    // they could be added again.
    if (!claudeFound)
        set.remove(Feature::assistant);
    if (!clientFound)
        set.remove(Feature::agents);
    return set;
}

QList<NotchTab> SetupAnswers::tabs() const
{
    QList<QList<NotchTab>> lists;
    for (const Persona persona : effectivePersonas())
        lists.append(persona.tabs());
    const QList<NotchTab> merged = uniquedMerge(lists);
    // Developer then student gives home, agents, reminders, assistant, breaks, clipboard,
    // textGrab; then tray and media; then routines, translate, shortcuts, toggles, calculator.
    const QList<NotchTab> first = merged.mid(0, 6);
    QList<NotchTab> result{NotchTab::home};
    result += first;
    const QList<NotchTab> always{NotchTab::reminders, NotchTab::tray, NotchTab::media};
    for (const NotchTab tab : always) {
        if (!first.contains(tab))
            result.append(tab);
    }
    for (const NotchTab tab : merged.mid(6)) {
        // A fixed tab has its place by now, either among the first six or right after them.
        if (!always.contains(tab))
            result.append(tab);
    }
    return result;
}

QList<HomeBlock> SetupAnswers::homeBlocks() const
{
    QList<QList<HomeBlock>> lists;
    for (const Persona persona : effectivePersonas())
        lists.append(persona.homeBlocks());
    QList<HomeBlock> blocks = uniquedMerge(lists);
    // An unanswered question counts as no here.
    if (m_meetings.value_or(false) && !blocks.mid(0, 3).contains(HomeBlock(HomeBlock::meetings)))
        blocks.prepend(HomeBlock::meetings);
    return blocks;
}

QList<Starter> SetupAnswers::offeredStarters() const
{
    QList<QList<Starter>> lists;
    for (const Persona persona : effectivePersonas())
        lists.append(Starter::forPersona(persona));
    // Leader, finance and people offer ten starters; the cut at eight drops "Payroll inputs" and
    // "Quarterly tax prepayment".
    return Starter::mergeRoundRobin(lists).mid(0, maxStarters);
}

QList<Starter> SetupAnswers::chosenStarters() const
{
    QList<Starter> chosen;
    for (const Starter &starter : offeredStarters()) {
        // A ticked title stays in m_starters when a change of roles withdraws its starter, but
        // does not count until it is offered again.
        if (m_starters.contains(starter.title))
            chosen.append(starter);
    }
    return chosen;
}
