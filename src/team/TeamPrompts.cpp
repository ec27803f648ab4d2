/*
 * Puts together the text that members read: a standing prompt for Claude members, a complete
 * prompt with recent chat for custom ones, and notes that go around a message. Most of it only
 * reads the room's state, the routing and the turns. Catching up is different: it uses up a
 * member's stored notes and moves its mark in m_seen, so what it returns has to reach the member.
 * The mark decides where that member's next catch-up begins.
 */
#include "team/TeamPrompts.h"

#include "team/TeamRoom.h"
#include "team/TeamRouting.h"
#include "team/TeamTurns.h"

namespace {

const QString kContextLead = QStringLiteral("What's been said in this work so far:\n\n");

// Keeps the end of the text, where the newest lines are. Lengths here and in cut are QString's
// UTF-16 units, so one emoji usually counts as two or more.
QString lastChars(const QString &text, qsizetype count)
{
    return text.size() > count ? text.right(count) : text;
}

// Keeps the start. The ellipsis comes on top of the count: 700 characters cut to 500 give 501.
QString cut(const QString &text, qsizetype count)
{
    return text.size() > count ? text.left(count) + QStringLiteral("…") : text;
}

} // namespace

TeamPrompts::TeamPrompts(TeamRoomState &state, TeamRoomParts &parts)
    : m_state(state)
    , m_parts(parts)
{
}

// Ends with "Now:" and a line break, so the new message can follow directly.
QString TeamPrompts::contextLead(const QString &context)
{
    return kContextLead + context + QStringLiteral("\n\nNow:\n");
}

// Quotes at most the first 160 characters, enough to tell which message was meant without
// repeating a long reply.
QString TeamPrompts::reactionNote(const QString &emoji, const QString &text)
{
    return QStringLiteral("[The person reacted ") + emoji + QStringLiteral(" to your message: “") + cut(text, 160)
        + QStringLiteral("”]");
}

// Without a mark, each member's next catch-up starts from the last eight messages again, and notes
// not yet taken are gone.
void TeamPrompts::forget()
{
    m_feedback.clear();
    m_seen.clear();
}

QString TeamPrompts::claudeSystemPrompt(const TeamMember &m) const
{
    QList<TeamMember> others;
    for (const TeamMember &o : m_state.members()) {
        if (o.id != m.id)
            others.append(o);
    }
    // The room may have no lead; then no member is told to coordinate, and each gets the sentence
    // about direct messages and handed tasks.
    const auto leader = m_parts.routing->lead();
    const bool leads = leader && leader->id == m.id;
    QString prompt = QStringLiteral(
        "The person is chatting with you from their computer's notch (Ombrel). Keep answers short and plainly formatted. "
        "Their notch (quick note, this week's to-dos, monthly routines, reminders, timers, file tray) is yours to read "
        "and change with the Ombrel `notch` tool whenever they mention any of these.\n\nYou're ");
    prompt += m.name;
    prompt += QStringLiteral(", one of the coding agents in a group chat in the notch. In the chat with you: ");
    prompt += TeamMember::describe(others);
    prompt += QStringLiteral(
        ". You all work in this project folder at the same time, each on the person's own subscription; the person "
        "watches and may chime in. Messages are labelled with who they're from ([The person, while you work], [Name asks "
        "you], [Name finished …]).\n");
    prompt += leads ? QStringLiteral("When the person writes to everyone, you coordinate: decide who does what.")
                    : QStringLiteral("The person may write to you directly, or a teammate may hand you a task.");
    prompt += QStringLiteral(
        "\nSplit the work by who's better at it, and work in parallel where you won't touch the same files. Codex agents "
        "can generate images and visual assets (you can't) and are fast at self-contained coding, scripts and tests. You "
        "know your own strengths. Tools: ask(teammate, title, task) hands one a task (a complete brief: the goal, the "
        "files they own, sizes and formats, what not to touch) and returns at once; wait_for(teammate) gets their "
        "result. Like a lead with a real team: when the work splits into independent parts and everyone is busy, bring "
        "people in with ask(teammate: \"");
    prompt += QStringLiteral("new Claude Code") + QStringLiteral("\" or \"") + QStringLiteral("new Codex");
    prompt += QStringLiteral("\", …) — they join this chat and take that part (up to ") + QStringLiteral("3");
    prompt += QStringLiteral(
        " new people; only when it truly saves time). For a big, separate part (a whole screen, the tests, a set of "
        "images) you may instead open a chat of its own with start_chat(title, people, task): new people work on it "
        "there at the same time and their result comes back to you. You can also use the person's computer itself: "
        "screen_look (a picture of the screen), screen_click, screen_type, screen_key, screen_scroll and screen_open (a "
        "site, file or app). Only when the person asks for it or the job needs an app outside the project; look first, "
        "open a blank document before typing, never type passwords. Each action asks the person. ");
    // The browser tools are described only when the room has some, so the member isn't told of
    // tools it can't call.
    if (!m_state.hooks.browserTools.isEmpty())
        prompt += QStringLiteral(
            "A browser panel sits beside the chat, where the person sees it: browser_open, browser_look (a screenshot "
            "and the page's text), browser_click, browser_type, browser_js and browser_tabs (list, new, switch, close) — "
            "use it to check web work (localhost) as a person would, and to do things for the person on sites they are "
            "signed in to there (find what they made, press Download: the file lands in the project's downloads folder, "
            "browser_downloads says when and where). If a site asks for a sign-in, tell the person to sign in in the "
            "panel; never type a password yourself. ");
    prompt += QStringLiteral(
        "To show the person a picture (one you made, found or screenshotted), put it in your message as Markdown: "
        "![short description](<absolute path or https URL>); it appears in the chat. Don't hand trivial things over, "
        "and don't bounce work back and forth. Before you finish, make sure the parts fit together; in your last "
        "message say briefly who did what.\nThe person may react to a message: 👍 yes / go on, 👎 no / not that, ❤️ "
        "love it, 😂 funny, ‼️ important, ❓ explain. Take it into account without making a fuss about it.\nSkills are "
        "off here: if the project keeps some in .claude/skills, read the SKILL.md that fits yourself.");
    return prompt;
}

// Carries its own history on each call and neither reads nor moves m_seen, so the same messages
// can appear in prompt after prompt. The member's own replies are included under its name, unlike
// in catchUpContext.
QString TeamPrompts::customPrompt(const TeamMember &m, const QString &text) const
{
    QList<TeamMember> others;
    for (const TeamMember &o : m_state.members()) {
        if (o.id != m.id)
            others.append(o);
    }
    const QList<ChatMessage> messages = m_state.conversation().messages;
    QStringList lines;
    // Looks at the last 14 messages: with 20 in the chat it starts at index 6, with 5 the
    // difference is -9 and is raised to 0. Messages skipped below still count towards the 14, so
    // fewer lines may come out.
    for (qsizetype i = std::max<qsizetype>(0, messages.size() - 14); i < messages.size(); ++i) {
        const ChatMessage &message = messages.at(i);
        QString line;
        if (message.role == ChatRole::user) {
            line = QStringLiteral("The person: ") + message.text;
        } else if (message.role == ChatRole::assistant) {
            // A reply whose writer can't be found is left out rather than shown without a name.
            const auto writer = m_state.author(message);
            if (!writer)
                continue;
            line = writer->name + QStringLiteral(": ") + message.text;
        } else if (message.role == ChatRole::handoff && message.handoff) {
            // Either side may no longer be found among the members; the line then says "Someone"
            // or "someone". It gives the task's short title, not the full brief.
            const auto from = m_state.member(message.handoff->fromID);
            const auto to = m_state.member(message.handoff->toID);
            line = (from ? from->name : QStringLiteral("Someone")) + QStringLiteral(" asked ")
                + (to ? to->name : QStringLiteral("someone")) + QStringLiteral(": ") + message.handoff->title;
        } else {
            continue;
        }
        // With this cut the history stays bounded: 14 lines of at most 501 characters plus 13 line
        // breaks make 7027.
        lines.append(cut(line, 500));
    }
    return QStringLiteral("You're ") + m.name
        + QStringLiteral(", one of the coding agents in a group chat in the person's notch, working in this project ")
        + QStringLiteral("folder. In the chat with you: ") + TeamMember::describe(others)
        + QStringLiteral(". Keep your reply short. To hand one of them a task, put a ")
        + QStringLiteral("line on its own: \"@Name: the task\" (one line each).\n\nThe chat so far:\n") + lines.join(QLatin1Char('\n'))
        + QStringLiteral("\n\nNow, for you:\n") + text;
}

// Without paths the text comes back unchanged. The blank line is added only after some text, so a
// message made of files alone starts with the bracket.
QString TeamPrompts::attachmentNote(const QString &text, const QStringList &paths)
{
    if (paths.isEmpty())
        return text;
    return text + (text.isEmpty() ? QString() : QStringLiteral("\n\n")) + QStringLiteral("[The person attached: ")
        + paths.join(QStringLiteral(", ")) + QStringLiteral(" — open them to see.]");
}

// The hook is optional, and may also find nothing; in both cases only the attachment note is
// returned. It is given the person's own text, without the list of attached paths.
QString TeamPrompts::deliveryText(const QString &text, const QStringList &files) const
{
    const QString note = attachmentNote(text, files);
    const auto pointed = m_state.hooks.pointedAt ? m_state.hooks.pointedAt(text, m_state.folder()) : std::nullopt;
    return pointed ? note + QStringLiteral("\n\n") + *pointed : note;
}

// Each part present ends with a blank line, so the message can be put right after the result,
// which is empty when there is nothing to tell. take() removes the notes and catchUpContext moves
// the mark, so a second call straight after would repeat only the notice about files being
// changed.
QString TeamPrompts::catchUp(const TeamMember &m)
{
    const QStringList notes = m_feedback.take(m.id);
    const QString context = catchUpContext(m);
    const QString current = editingNotice(m.id);
    QString result;
    if (!context.isEmpty())
        result += context + QStringLiteral("\n\n");
    if (!current.isEmpty())
        result += current + QStringLiteral("\n\n");
    if (!notes.isEmpty())
        result += notes.join(QLatin1Char('\n')) + QStringLiteral("\n\n");
    return result;
}

// Collects what others said since this member's mark, leaving out its own replies and what was
// addressed to it. The mark moves even when nothing is returned.
QString TeamPrompts::catchUpContext(const TeamMember &m)
{
    const QList<ChatMessage> messages = m_state.conversation().messages;
    // Used for a member without a mark, or when the marked message is no longer in the chat.
    // Otherwise the start is just after the mark: seen at index 4 of 10 messages, it reads 5 to 9,
    // and a mark on the last message leaves nothing to read. A mark may lie further back than
    // eight messages.
    qsizetype start = std::max<qsizetype>(0, messages.size() - 8);
    if (m_seen.contains(m.id)) {
        const QUuid seen = m_seen.value(m.id);
        for (qsizetype i = 0; i < messages.size(); ++i) {
            if (messages.at(i).id == seen) {
                start = i + 1;
                break;
            }
        }
    }
    // last() needs a list that isn't empty, so an empty chat drops the mark instead. Messages
    // skipped below count as seen too.
    if (messages.isEmpty())
        m_seen.remove(m.id);
    else
        m_seen.insert(m.id, messages.last().id);
    const auto leader = m_parts.routing->lead();
    const QList<TeamMember> list = m_state.members();
    // Stands in for the writer of a reply that names no present member but does record its
    // provider. The first member of that kind, in room order, gets the credit; if that is this
    // member, the reply is skipped as its own.
    const auto firstOfKind = [&](TeamMember::Kind kind) -> std::optional<TeamMember> {
        for (const TeamMember &o : list) {
            if (o.kind == kind)
                return o;
        }
        return std::nullopt;
    };
    QStringList lines;
    for (qsizetype i = start; i < messages.size(); ++i) {
        const ChatMessage &message = messages.at(i);
        QString line;
        if (message.role == ChatRole::handoff) {
            if (!message.handoff || message.handoff->toID == m.id)
                continue;
            const auto from = m_state.member(message.handoff->fromID);
            QString fromName = from ? from->name : QStringLiteral("Someone");
            // The member's own hand-offs stay in, worded as "You asked …", so it keeps track of
            // what it gave away.
            if (fromName == m.name)
                fromName = QStringLiteral("You");
            const auto to = m_state.member(message.handoff->toID);
            line = fromName + QStringLiteral(" asked ") + (to ? to->name : QStringLiteral("someone")) + QStringLiteral(": ") + message.text;
        } else if (message.role == ChatRole::assistant) {
            std::optional<TeamMember> speaker = m_state.member(message.memberID);
            if (!speaker && message.author)
                speaker = firstOfKind(*message.author == ChatProvider::chatGPT ? TeamMember::Kind::codex : TeamMember::Kind::claude);
            if (!speaker || speaker->id == m.id)
                continue;
            line = speaker->name + QStringLiteral(": ") + message.text;
        } else if (message.role == ChatRole::user) {
            if (message.queued.value_or(false))
                continue;
            // A message to one member is shown to the others with that name. It is dropped if the
            // addressee can't be found.
            if (message.memberID) {
                const auto to = m_state.member(message.memberID);
                if (!to || to->id == m.id)
                    continue;
                line = QStringLiteral("The person (to ") + to->name + QStringLiteral("): ") + message.text;
            } else {
                // A message to everyone is left out for the lead alone; with no lead, each member
                // gets it as context.
                if (leader && leader->id == m.id)
                    continue;
                line = QStringLiteral("The person (to everyone): ") + message.text;
            }
        } else {
            continue;
        }
        lines.append(cut(line, 600));
    }
    if (lines.isEmpty())
        return {};
    // The heading is added after the cut, so it is never lost. Eight lines of 601 characters make
    // 4815 with their line breaks; the oldest 1815 go, and the text may then begin in the middle
    // of a line.
    return QStringLiteral("[In the chat since you last heard, for context]\n") + lastChars(lines.join(QLatin1Char('\n')), 3000);
}

// Names the files other working members are changing, so that two members don't edit the same one.
// Members who are idle or have no files are passed over, and the result is empty if nobody is
// left.
QString TeamPrompts::editingNotice(const QString &id) const
{
    QStringList parts;
    for (const TeamMember &m : m_state.members()) {
        if (m.id == id || !m_state.isWorking(m.id))
            continue;
        const QSet<QString> editing = m_parts.turns->editing(m.id);
        QStringList paths(editing.begin(), editing.end());
        if (paths.isEmpty())
            continue;
        // A QSet has no fixed order. Sorting keeps the wording steady and settles which paths are
        // named: of 12, the first eight in sorted order.
        std::sort(paths.begin(), paths.end());
        parts.append(m.name + QStringLiteral(" is changing ") + paths.mid(0, 8).join(QStringLiteral(", ")));
    }
    if (parts.isEmpty())
        return {};
    return QStringLiteral("[Right now: ") + parts.join(QStringLiteral("; ")) + QStringLiteral(" — leave those to them.]");
}
