#include "team/TeamRouting.h"

#include "team/TeamRoom.h"

#include "team/TeamTurns.h"

#include <QRegularExpression>

// Keeps references only, so state and parts must outlive this object. The turns part is first read
// in deliver, not here.
TeamRouting::TeamRouting(TeamRoomState &state, TeamRoomParts &parts)
    : m_state(state)
    , m_parts(parts)
{
}

std::optional<TeamRouting::Target> TeamRouting::mentions(const QString &text) const
{
    QList<TeamMember> sorted = m_state.members();
    // A regular expression takes the first alternative that fits, so longer names must come first:
    // with members "Codex" and "Codex 2", the text "@Codex 2" would otherwise stop at "Codex".
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TeamMember &a, const TeamMember &b) { return a.name.size() > b.name.size(); });
    QStringList names;
    for (const TeamMember &m : sorted) {
        // An empty name would add an empty alternative, and a bare "@" would then count as a
        // mention.
        if (!m.name.isEmpty())
            names.append(QRegularExpression::escape(m.name));
    }
    if (names.isEmpty())
        return std::nullopt;
    // The "@" must not follow a letter, digit, "_" or another "@", and the name must not run on
    // into a longer word: "me@Codex" and "@Codexes" name nobody.
    const QRegularExpression pattern(QStringLiteral("(?<![\\p{L}\\p{N}_@])@(") + names.join(QLatin1Char('|'))
                                         + QStringLiteral(")(?![\\p{L}\\p{N}_])"),
                                     QRegularExpression::CaseInsensitiveOption);
    if (!pattern.isValid())
        return std::nullopt;
    QStringList ids;
    auto it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QString name = it.next().captured(1);
        for (const TeamMember &m : sorted) {
            if (m.name.compare(name, Qt::CaseInsensitive) == 0) {
                // Naming one member twice still addresses that member alone. If two members share
                // a name, the earlier one in the room's order takes it.
                if (!ids.contains(m.id))
                    ids.append(m.id);
                break;
            }
        }
    }
    if (ids.isEmpty())
        return std::nullopt;
    if (ids.size() == 1)
        return Target{TeamRoom::Member{ids.first()}};
    return Target{TeamRoom::Everyone{}};
}

bool TeamRouting::canDeliver(const QString &text, const std::optional<Target> &target) const
{
    TeamChat *c = m_state.chat();
    if (c && c->compacting())
        return false;
    const Target effective = mentions(text).value_or(target.value_or(m_state.target));
    if (const auto *one = std::get_if<TeamRoom::Member>(&effective)) {
        const auto found = m_state.member(one->id);
        return found && m_state.canRun(*found);
    }
    return lead().has_value();
}

void TeamRouting::deliver(const QString &text, const Target &target)
{
    TeamTurns &turns = *m_parts.turns;
    if (const auto *one = std::get_if<TeamRoom::Member>(&target)) {
        const auto addressed = m_state.member(one->id);
        if (!addressed)
            return;
        TeamMember taker = *addressed;
        if (isOutOfUsage(addressed->id)) {
            if (const auto backup = backupMember(*addressed)) {
                m_state.postNote(addressed->name + QStringLiteral(" is out of usage · ") + backup->name + QStringLiteral(" takes this"));
                taker = *backup;
            }
        }
        QString delivered = text;
        if (taker.kind == TeamMember::Kind::codex)
            delivered = QStringLiteral("[The person]: ") + text;
        else if (m_state.isWorking(addressed->id))
            delivered = QStringLiteral("[The person, while you work]: ") + text;
        turns.start(taker, delivered, true, std::nullopt);
        return;
    }
    const auto leader = lead();
    if (!leader)
        return;
    // Who works is read before the lead starts, so the lead's own start does not count.
    QList<TeamMember> working;
    for (const TeamMember &m : m_state.members()) {
        if (m.id != leader->id && m_state.isWorking(m.id))
            working.append(m);
    }
    turns.start(*leader, m_state.isWorking(leader->id) ? QStringLiteral("[The person, while you work]: ") + text : text, true,
                std::nullopt);
    for (const TeamMember &m : working)
        turns.start(m, QStringLiteral("[The person, to everyone]: ") + text, true, std::nullopt);
}

// Within each pass the room's order decides. The last pass ignores usage, so none is returned only
// when nobody can run.
std::optional<TeamMember> TeamRouting::lead() const
{
    const QList<TeamMember> list = m_state.members();
    QList<TeamMember> runnable;
    for (const TeamMember &m : list) {
        if (m_state.canRun(m))
            runnable.append(m);
    }
    for (const TeamMember &m : runnable) {
        if (m.kind == TeamMember::Kind::claude && !isOutOfUsage(m.id))
            return m;
    }
    for (const TeamMember &m : runnable) {
        if (!isOutOfUsage(m.id))
            return m;
    }
    if (!runnable.isEmpty())
        return runnable.first();
    return std::nullopt;
}

std::optional<TeamMember> TeamRouting::backupMember(const TeamMember &m) const
{
    QList<TeamMember> candidates;
    for (const TeamMember &o : m_state.members()) {
        if (o.id != m.id && m_state.canRun(o) && !isOutOfUsage(o.id))
            candidates.append(o);
    }
    for (const TeamMember &o : candidates) {
        if (o.kind != m.kind && !m_state.isWorking(o.id))
            return o;
    }
    for (const TeamMember &o : candidates) {
        if (o.kind != m.kind)
            return o;
    }
    for (const TeamMember &o : candidates) {
        if (!m_state.isWorking(o.id))
            return o;
    }
    if (!candidates.isEmpty())
        return candidates.first();
    return std::nullopt;
}

bool TeamRouting::isOutOfUsage(const QString &id) const
{
    const auto it = m_exhausted.constFind(id);
    // Lapsed marks stay in the hash and simply stop counting; at the exact end time the member is
    // back.
    return it != m_exhausted.cend() && *it > Clock::instance().now();
}

QDateTime TeamRouting::backAt(const QString &id) const
{
    // Gives a null date for a member never marked, and a past one once the mark has lapsed.
    return m_exhausted.value(id);
}

void TeamRouting::markOutOfUsage(const QString &id)
{
    // Marking again restarts the hour: marked at 14:00 and again at 14:20, the member is out until
    // 15:20.
    m_exhausted.insert(id, Clock::instance().now().addSecs(3600));
}
