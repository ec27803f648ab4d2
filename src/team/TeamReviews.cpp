/*
 * Sends a member's changed files to a teammate of another kind and acts on what comes back.
 * crossCheck filters the files, picks a reviewer, stores a queued handoff card in the conversation
 * and asks the handoffs part to start it. verdict later reads the report from that card, retitles
 * it and, on issues, starts a fixing turn for the author. Two sets of member ids keep this from
 * looping: one marks authors whose next check is skipped, the other those already checked in this
 * round.
 */
#include "team/TeamReviews.h"

#include "team/TeamHandoffs.h"
#include "team/TeamRoom.h"
#include "team/TeamRouting.h"
#include "team/TeamTurns.h"
#include "team/TeamWaits.h"

TeamReviews::TeamReviews(TeamRoomState &state, TeamRoomParts &parts)
    : m_state(state)
    , m_parts(parts)
{
}

bool TeamReviews::verdictPasses(const QString &verdict)
{
    const QString upper = verdict.toUpper();
    return verdict.trimmed().toUpper().startsWith(QStringLiteral("LGTM"))
        || (upper.contains(QStringLiteral("LGTM")) && !upper.contains(QStringLiteral("ISSUES")));
}

void TeamReviews::crossCheck(const QString &id, const QStringList &files, const QList<QUuid> &tasks, const QString &said)
{
    // The mark left by verdict is used up here, so the turn that fixes a reviewer's findings isn't
    // sent out for another check.
    if (m_fixing.remove(id))
        return;
    static const QSet<QString> skipped{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("gif"),
                                       QStringLiteral("webp"), QStringLiteral("heic"), QStringLiteral("svg"), QStringLiteral("ico"),
                                       QStringLiteral("icns"), QStringLiteral("pdf"), QStringLiteral("mp3"), QStringLiteral("m4a"),
                                       QStringLiteral("wav"), QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("md"),
                                       QStringLiteral("txt"), QStringLiteral("rtf"), QStringLiteral("csv")};
    QStringList review;
    for (const QString &file : files) {
        const QString last = file.section(QLatin1Char('/'), -1);
        // The extension is taken from the last path part: "docs/Notes.MD" gives "md" and is
        // skipped, while "my.app/Makefile" has no dot in "Makefile" and stays in the review.
        const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
        if (dot < 0 || !skipped.contains(last.mid(dot + 1).toLower()))
            review.append(file);
    }
    const auto author = m_state.member(id);
    // An unset crossCheck setting counts as on.
    if (!m_state.conversation().crossCheck.value_or(true) || m_state.stopping || review.isEmpty() || !author
        || author->kind == TeamMember::Kind::custom)
        return;
    // A turn that was itself a review ends here, otherwise reviewers would be reviewed in turn.
    for (const QUuid &task : tasks) {
        if (const auto h = m_state.handoff(task); h && h->isReview.value_or(false))
            return;
    }
    if (m_checkedThisRound.contains(id))
        return;
    // Marked before a reviewer is looked for, so this counts as the round's check even if one of
    // the returns below is taken.
    m_checkedThisRound.insert(id);
    QList<TeamMember> askers;
    for (const QUuid &task : tasks) {
        if (const auto h = m_state.handoff(task); h && h->fromID) {
            if (const auto asker = m_state.member(h->fromID))
                askers.append(*asker);
        }
    }
    // With no known asker the check goes on. If there are askers, at least one must be of the
    // author's kind; when all are of another kind, no separate review is queued.
    if (!askers.isEmpty() && std::none_of(askers.begin(), askers.end(), [&](const TeamMember &a) { return a.kind == author->kind; }))
        return;
    QList<TeamMember> candidates;
    for (const TeamMember &m : m_state.members()) {
        if (m.kind != author->kind && m.kind != TeamMember::Kind::custom && m_state.canRun(m) && !m_parts.routing->isOutOfUsage(m.id))
            candidates.append(m);
    }
    if (candidates.isEmpty())
        return;
    // The first idle candidate wins; if all are working, the first in member order gets the review
    // in its queue.
    TeamMember reviewer = candidates.first();
    for (const TeamMember &m : candidates) {
        if (!m_state.isWorking(m.id)) {
            reviewer = m;
            break;
        }
    }
    // The brief names at most 12 files and quotes the last 1200 characters of the author's words.
    // The reply format it asks for is what verdictPasses looks for, so change the two together.
    const QString brief = QStringLiteral("Cross-check ") + author->name + QStringLiteral("'s work before it counts as done. It changed: ")
        + review.mid(0, 12).join(QStringLiteral(", ")) + QStringLiteral(".\nWhat it said: ") + said.trimmed().right(1200)
        + QStringLiteral("\nKeep it lean: look only at those changes (git diff of those files if this is a repository, otherwise "
                         "open them) and run the project's build or tests once if it has them. Don't explore the rest of the "
                         "project; don't rewrite their work. Reply starting with LGTM if it's right, or with ISSUES: and a short "
                         "numbered list (file, what's wrong, how to fix).");
    ChatHandoff record;
    record.title = QStringLiteral("Check ") + author->name + QStringLiteral("'s changes");
    record.task = brief;
    record.state = HandoffState::queued;
    record.from = TeamMember::provider(author->kind);
    record.to = TeamMember::provider(reviewer.kind);
    record.fromID = author->id;
    record.toID = reviewer.id;
    record.isReview = true;
    ChatConversation c = m_state.conversation();
    c.messages.append(TeamHandoffs::handoffMessage(record));
    m_state.storeConversation(c);
    m_parts.handoffs->startNext(reviewer.id);
}

void TeamReviews::verdict(const QUuid &reviewID, const QString &reviewerID, const QString &result)
{
    // Answered before any return, so a wait on this reviewer gets its result even when the card or
    // the author is gone.
    m_parts.waits->answer(reviewerID, result, reviewID);
    const auto h = m_state.handoff(reviewID);
    if (!h)
        return;
    const auto author = m_state.member(h->fromID);
    if (!author)
        return;
    // The report on the card takes precedence over the result passed in.
    const QString verdict = h->report.value_or(result);
    const bool passed = verdictPasses(verdict);
    m_state.updateHandoff(reviewID, [&](ChatHandoff &card) {
        card.title = passed ? QStringLiteral("Checked ") + author->name + QStringLiteral("'s changes")
                            : author->name + QStringLiteral("'s changes need fixes");
    });
    if (passed || m_state.stopping)
        return;
    // Must be set before the turn starts, since crossCheck looks for it when that turn's changes
    // arrive.
    m_fixing.insert(author->id);
    const auto reviewer = m_state.member(reviewerID);
    m_parts.turns->start(*author,
              QStringLiteral("[") + (reviewer ? reviewer->name : QStringLiteral("A teammate"))
                  + QStringLiteral(" checked your changes and found issues]:\n") + verdict
                  + QStringLiteral("\n\nFix what's right to fix, then say briefly what changed."),
              false, std::nullopt);
}
