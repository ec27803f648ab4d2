/*
 * Turns clicks on a laid-out row and choices from its menus into calls on the current room, the
 * chat, the voice playback or the file and address openers. click finds the topmost hit that has
 * something to do and handles it, or returns an outcome for the transcript to carry out. The menus
 * reach the same room calls and copyText through their own actions.
 */
#include "ui/team/RowActions.h"

#include "agents/VoiceRecorder.h"
#include "assistant/AgentChat.h"
#include "platform/FileReveal.h"
#include "platform/UrlOpener.h"
#include "team/TeamRoom.h"
#include "ui/controls/SelectableText.h"
#include "ui/team/TapbackPicker.h"
#include "ui/team/VoicePlayback.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QTextDocument>

using Hit = RowLayout::Hit;
using Action = RowLayout::Action;

RowActions::RowActions(AgentChat &chat, VoicePlayback &voice, QObject *parent)
    : QObject(parent)
    , m_chat(chat)
    , m_voice(voice)
{
}

TeamRoom &RowActions::room() const
{
    // Looked up on each call and not kept, so it follows a change of room.
    return m_chat.currentRoom();
}

void RowActions::copyText(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

void RowActions::react(const QUuid &id, const QString &emoji)
{
    room().react(id, emoji);
}

QMenu *RowActions::personMenu(const ChatMessage &m, const QString &copied)
{
    // The menu has no parent and may outlive this object, so each action checks the guarded
    // pointer first.
    QPointer<RowActions> self(this);
    auto *menu = new QMenu;
    // An unset flag counts as not queued, which leaves just Copy in the menu.
    if (m.queued.value_or(false)) {
        menu->addAction(QStringLiteral("Send Now"), [self, m] { if (self) self->room().deliverQueued(m.id); });
        menu->addAction(QStringLiteral("Don't Send"), [self, m] { if (self) self->room().dropQueued(m.id); });
    }
    menu->addAction(QStringLiteral("Copy"), [self, text = copied] { if (self) self->copyText(text); });
    return menu;
}

QMenu *RowActions::replyMenu(const ChatMessage &m, const QString &copied)
{
    QPointer<RowActions> self(this);
    auto *menu = new QMenu;
    for (const QString &emoji : TapbackPicker::emoji())
        menu->addAction(emoji, [self, m, emoji] { if (self) self->react(m.id, emoji); });
    menu->addSeparator();
    // A message whose author the room's state can't name gets no reply entry.
    if (const auto author = room().state().author(m)) {
        const QString name = author->name;
        menu->addAction(QStringLiteral("Reply to ") + name, [self, name] {
            if (!self)
                return;
            // The mention goes before what is already typed: for a member named Codex, the draft
            // "look here" becomes "@Codex look here". The draft is set before the signal, so
            // listeners find it complete.
            self->m_chat.setDraft(QLatin1Char('@') + name + QLatin1Char(' ') + self->m_chat.draft());
            Q_EMIT self->replyRequested(name);
        });
    }
    menu->addAction(QStringLiteral("Copy"), [self, text = copied] { if (self) self->copyText(text); });
    return menu;
}

RowActions::Outcome RowActions::click(const RowLayout &layout, const QPointF &local, bool hover, const QUuid &message)
{
    // Goes from the last hit to the first, since later ones lie on top.
    for (qsizetype i = layout.hits.size() - 1; i >= 0; --i) {
        const Hit hit = layout.hits[i];
        if (!hit.rect.contains(local) || (hit.hoverOnly && !hover))
            continue;
        if (hit.doc) {
            // The document counts from its own corner, so the hit's origin is taken off the point.
            const QString href = hit.doc->documentLayout()->anchorAt(local - hit.rect.topLeft());
            // Plain text under the pointer doesn't use up the click; hits below still get their
            // turn.
            if (href.isEmpty())
                continue;
            const QUrl url(href);
            // Local files take the file click path, and other addresses open only if
            // SelectableText accepts them. Either way the click ends here.
            if (url.isLocalFile())
                m_openers.clickFile(url.toLocalFile());
            else if (SelectableText::opensLink(url))
                m_openers.opener().open(url);
            return Outcome::none;
        }
        switch (hit.action) {
        case Action::none:
            // Continues the loop over the hits, so a hit without an action lets the click through.
            continue;
        case Action::url:
            m_openers.opener().open(QUrl(hit.arg));
            return Outcome::none;
        case Action::file:
            m_openers.clickFile(hit.arg);
            return Outcome::none;
        case Action::reveal: {
            QStringList existing;
            // Files may have been moved or deleted since the message came, so only paths that
            // still exist are passed on.
            for (const QString &path : hit.args)
                if (QFileInfo::exists(path))
                    existing.append(path);
            m_openers.reveal().reveal(existing);
            return Outcome::none;
        }
        case Action::sendNow:
            // Acts on the message given by the caller, as the hit itself carries no id for this.
            room().deliverQueued(message);
            return Outcome::none;
        case Action::drop:
            room().dropQueued(message);
            return Outcome::none;
        case Action::react:
            // Nothing is sent yet: the transcript shows the picker, and react takes the emoji
            // chosen there.
            return Outcome::react;
        case Action::copy:
            copyText(hit.arg);
            return Outcome::copied;
        case Action::openChat:
            m_chat.selectTeamChat(QUuid::fromString(hit.arg));
            return Outcome::none;
        case Action::voice:
            m_voice.toggle(m_chat.voice().voiceFolder(), hit.arg);
            return Outcome::none;
        case Action::toggle:
            return Outcome::toggle;
        }
    }
    return Outcome::none;
}
