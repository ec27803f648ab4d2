/*
 * Lists the drawable messages as rows that each start out as a run of their own, then clears the
 * inner marks between neighbours that sameRun joins.
 */
#include "team/TranscriptRuns.h"

bool isShownInTranscript(const ChatMessage &message)
{
    return !message.text.isEmpty() || message.handoff || (message.files && !message.files->isEmpty());
}

bool sameRun(const ChatMessage &a, const ChatMessage &b, const AuthorOf &authorOf)
{
    if (a.role != b.role)
        return false;
    if (a.role == ChatRole::assistant)
        return authorOf(a) == authorOf(b);
    if (a.role == ChatRole::user)
        return a.queued == b.queued;
    return false;
}

QList<TranscriptRow> transcriptRows(const QList<ChatMessage> &messages, const AuthorOf &authorOf)
{
    QList<TranscriptRow> rows;
    for (int i = 0; i < messages.size(); ++i) {
        if (isShownInTranscript(messages.at(i)))
            rows.append({i, true, true});
    }
    // Neighbours here are shown rows, so a hidden message between two replies of one author does
    // not split their run.
    for (int r = 1; r < rows.size(); ++r) {
        if (sameRun(messages.at(rows.at(r - 1).index), messages.at(rows.at(r).index), authorOf)) {
            rows[r - 1].endsRun = false;
            rows[r].startsRun = false;
        }
    }
    return rows;
}
