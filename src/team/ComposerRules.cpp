/*
 * Stateless rules for a message composer: the caller passes in the draft, highlight or list and
 * applies what comes back.
 */
#include "team/ComposerRules.h"

#include <algorithm>

bool composerCanSend(const QString &draft, qsizetype attachments, bool roomCanDeliver)
{
    return roomCanDeliver && (!draft.trimmed().isEmpty() || attachments > 0);
}

ComposerKeyOutcome composerKey(ComposerKey key, bool listOpen, int highlighted, int candidates, bool canSend)
{
    using O = ComposerKeyOutcome;
    // The highlight may be left over from a longer list: with 3 candidates last is 2, so a
    // highlight of 5 counts as 2. With none, last is 0, not -1.
    const int last = std::max(0, candidates - 1);
    const int current = std::min(highlighted, last);
    if (key == ComposerKey::shiftEnter)
        return {O::lineBreak, highlighted};
    if (!listOpen) {
        if (key == ComposerKey::enter)
            return {canSend ? O::send : O::nothing, highlighted};
        return {O::passOn, highlighted};
    }
    switch (key) {
    case ComposerKey::up: return {O::highlight, std::max(0, current - 1)};
    // Stops at the last row instead of wrapping round.
    case ComposerKey::down: return {O::highlight, std::min(highlighted + 1, last)};
    case ComposerKey::tab:
    case ComposerKey::enter: return {O::pick, current};
    case ComposerKey::escape: return {O::closeList, highlighted};
    case ComposerKey::shiftEnter: break;
    }
    return {O::passOn, highlighted};
}

void addAttachments(QList<QUrl> &attachments, const QList<QUrl> &urls)
{
    const QList<QUrl> before = attachments;
    for (const QUrl &url : urls) {
        // The list grows during the loop, so a file named twice in urls joins once; URLs that
        // aren't local files are skipped.
        if (url.isLocalFile() && !before.contains(url) && !attachments.contains(url))
            attachments.append(url);
    }
}
