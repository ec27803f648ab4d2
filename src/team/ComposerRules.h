#pragma once

#include <QList>
#include <QString>
#include <QUrl>

// What the team chat's composer does with a draft, its attachments and its keys, apart from any
// widget.

// Something to send (text beyond white space, or a file) that the room can take.
bool composerCanSend(const QString &draft, qsizetype attachments, bool roomCanDeliver);

enum class ComposerKey { up, down, tab, escape, enter, shiftEnter };

struct ComposerKeyOutcome
{
    enum Action { passOn, highlight, pick, closeList, send, lineBreak, nothing };
    Action action = passOn;
    int highlighted = 0; // the highlight after the key; for pick, the candidate picked
};

// Keys while the mention list is open (with `candidates` rows) or closed.
ComposerKeyOutcome composerKey(ComposerKey key, bool listOpen, int highlighted, int candidates, bool canSend);

// Chosen or dropped files join the list once, in their order; pasted pictures always join.
void addAttachments(QList<QUrl> &attachments, const QList<QUrl> &urls);
