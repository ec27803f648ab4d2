/*
 * Builds the list of rows a transcript shows from the conversation and its room, saving the work
 * done for the previous list. Each message row gets a hash of what its look depends on: an equal
 * hash takes over the old layout and pixmap, a different one just the height and streams. These
 * are moved out of `old`, so its rows are not fit for painting afterwards.
 */
#include "ui/team/TranscriptRows.h"

#include "team/TeamRoom.h"
#include "team/TranscriptRuns.h"

#include <QHash>

namespace {

// What one row needs to be laid out again for.
size_t keyOf(const ChatMessage &m, bool starts, bool ends, size_t extra)
{
    size_t seed = qHash(m.text);
    // `queued` goes in as value and as presence, so unset and false give different keys; an unset
    // `workedMs` counts as -1.
    seed = qHashMulti(seed, m.id, int(m.role), starts, ends, extra, m.queued.value_or(false), m.queued.has_value(),
                      m.workedMs.value_or(-1));
    if (m.files)
        seed = qHashMulti(seed, *m.files);
    if (m.audio)
        seed = qHashMulti(seed, *m.audio);
    if (m.reactions)
        seed = qHashMulti(seed, *m.reactions);
    // Whatever part of a message changes its look has to be mixed in, or the row keeps a stale
    // layout.
    if (m.handoff)
        seed = qHashMulti(seed, int(m.handoff->state), m.handoff->report.value_or(QString()), m.handoff->title);
    return seed;
}

// A brief opened, and whether the last reply of a working member shows its spinner.
size_t extraOf(BubbleKind kind, bool endsRun, const ChatMessage &m, const TeamRoom &room, const QSet<QUuid> &openBriefs)
{
    size_t extra = openBriefs.contains(m.id) ? 1 : 0;
    // Only the row that ends a run depends on the working state, so earlier replies keep their
    // layout when the member starts or stops.
    if (kind == BubbleKind::agent && endsRun)
        extra = qHashMulti(extra, room.state().isWorking(m.memberID.value_or(QString())));
    return extra;
}

// Roles without a case of their own become person rows, and so count in `personWrote`.
BubbleKind kindOf(const ChatMessage &m)
{
    switch (m.role) {
    case ChatRole::assistant: return BubbleKind::agent;
    case ChatRole::error: return m.isNote.value_or(false) ? BubbleKind::note : BubbleKind::error;
    case ChatRole::handoff: return BubbleKind::handoff;
    default: return BubbleKind::person;
    }
}

} // namespace

// Uses the same recipe as readTranscript(), with kind and run flags taken from the row, so the
// result can be compared with `row.key`.
size_t rowKey(const BubbleRow &row, const ChatMessage &message, const TeamRoom &room, const QSet<QUuid> &openBriefs)
{
    return keyOf(message, row.startsRun, row.endsRun, extraOf(row.kind, row.endsRun, message, room, openBriefs));
}

TranscriptRead readTranscript(const ChatConversation &conversation, const TeamRoom &room, std::vector<BubbleRow> &old,
                              const QSet<QUuid> &openBriefs)
{
    const auto authorOf = [&room](const ChatMessage &m) -> std::optional<QString> {
        if (const auto a = room.state().author(m))
            return a->id;
        return std::nullopt;
    };
    const QList<TranscriptRow> shown = transcriptRows(conversation.messages, authorOf);
    const auto pending = room.pendingApproval();

    TranscriptRead read;
    std::vector<BubbleRow> &next = read.rows;
    next.reserve(size_t(shown.size()) + 4);
    QHash<QUuid, size_t> before;
    QHash<QString, size_t> typingBefore;
    // Typing rows have no message and are found by member instead. Approval rows are left out, so
    // theirs starts from the guessed height each time.
    for (size_t i = 0; i < old.size(); ++i) {
        if (old[i].kind == BubbleKind::typing)
            typingBefore.insert(old[i].memberID, i);
        else if (old[i].kind != BubbleKind::approval)
            before.insert(old[i].message.id, i);
    }

    for (const TranscriptRow &r : shown) {
        const ChatMessage &m = conversation.messages.at(r.index);
        BubbleRow row;
        row.kind = kindOf(m);
        read.personWrote += row.kind == BubbleKind::person;
        row.startsRun = r.startsRun;
        row.endsRun = r.endsRun;
        row.key = keyOf(m, r.startsRun, r.endsRun, extraOf(row.kind, r.endsRun, m, room, openBriefs));
        row.message = m;
        ++read.read;
        if (const auto found = before.constFind(m.id); found != before.cend()) {
            BubbleRow &prior = old[*found];
            // Kept even when the key differs: a reply that grew starts from its last height, not
            // from the guess.
            row.streams = std::move(prior.streams);
            row.height = prior.height;
            if (prior.key == row.key) {
                row.layout = std::move(prior.layout);
                row.cache = std::move(prior.cache);
            }
        }
        next.push_back(std::move(row));
    }

    const std::optional<QString> waiting = pending ? std::optional<QString>(pending->first.id) : std::nullopt;
    for (const TeamMember &member : room.state().members()) {
        // With nothing pending, `waiting` is empty and equals no member id, so nobody is skipped
        // for it.
        if (!room.state().isWorking(member.id) || member.id == waiting)
            continue;
        BubbleRow row;
        row.kind = BubbleKind::typing;
        row.memberID = member.id;
        row.key = qHashMulti(0, member.id, member.name, room.memberStatus(member.id).value_or(QString()));
        if (const auto found = typingBefore.constFind(member.id); found != typingBefore.cend())
            row.height = old[*found].height;
        next.push_back(std::move(row));
    }
    if (pending) {
        BubbleRow row;
        row.kind = BubbleKind::approval;
        row.memberID = pending->first.id;
        next.push_back(std::move(row));
    }
    // Zero means no earlier row gave a height. The guess takes 70 characters to a line: a text of
    // 150 gives 1 + 2 lines, so 30 + 18 * 3 = 84.
    for (BubbleRow &row : next)
        if (row.height == 0)
            row.height = row.kind == BubbleKind::person || row.kind == BubbleKind::agent
                ? 30 + 18 * int(1 + row.message.text.size() / 70)
                : 24;
    return read;
}
