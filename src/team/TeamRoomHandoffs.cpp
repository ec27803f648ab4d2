// What members call: hand-offs, opened chats, waits, the in-process tool server; and what
// follows a finished task: results, reviews, takeovers.

#include "team/TeamRoom.h"

#include "command/NotchToolServer.h"
#include "team/ClaudeMember.h"
#include "team/CustomMember.h"
#include "team/TeamFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QProcess>
#include <QTimeZone>

namespace {

// Reply to the member who tries to pass work on once m_handoffs stands at 12. ask and startChat
// both send it with the error flag set, and both draw on the same counter, so opened chats use up
// the same allowance as tasks given to teammates.
const QString kEnoughHandoffs = QStringLiteral("That's enough handoffs for now: finish it yourself.");
const QString kNoTask = QStringLiteral("Give them the task: its goal and the files they own.");

// Anything that isn't Codex is called Claude Code here, a custom member included, so call it only
// where the kind is known to be one of those two or where that label will do.
QString kindName(TeamMember::Kind kind)
{
    return kind == TeamMember::Kind::codex ? QStringLiteral("Codex") : QStringLiteral("Claude Code");
}

QStringList namesOf(const QList<TeamMember> &members)
{
    QStringList names;
    for (const TeamMember &m : members)
        names.append(m.name);
    return names;
}

// A missing argument and one of the wrong JSON type both come back as a null string. Callers
// therefore need just one emptiness check, such as the one on the trimmed task in ask.
QString stringArgument(const QJsonObject &arguments, const char *key)
{
    const QJsonValue value = arguments.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

QJsonObject stringProperty(const QString &description)
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("string")}, {QStringLiteral("description"), description}};
}

// Builds the input schema of one tool. The names in properties must match the keys handleTool
// reads from the arguments, because an argument under another name is read as an empty string and
// not reported as unknown.
QJsonObject schema(const QJsonObject &properties, const QStringList &required)
{
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("object")},
                       {QStringLiteral("properties"), properties},
                       {QStringLiteral("required"), QJsonArray::fromStringList(required)}};
}

// Wraps the record in a transcript message of its own. The id of that message then serves as the
// id of the hand-off: updateHandoff, handoff, the waits and m_tasksFor all refer to the task by
// it.
ChatMessage handoffMessage(const ChatHandoff &handoff)
{
    ChatMessage message = ChatMessage::make(ChatRole::handoff, handoff.title);
    message.handoff = handoff;
    return message;
}

} // namespace

// --- Small operations ----------------------------------------------------------------------------------

std::optional<TeamMember> TeamRoom::backupMember(const TeamMember &m) const
{
    // Picks who takes over from m, in four steps: another kind and idle, another kind though busy,
    // the same kind and idle, then whoever is left. With a Claude Code member out and an idle
    // Claude Code and a busy Codex available, the busy Codex is chosen, because a different kind
    // counts for more than being free.
    QList<TeamMember> candidates;
    for (const TeamMember &o : members()) {
        if (o.id != m.id && canRun(o) && !isOutOfUsage(o.id))
            candidates.append(o);
    }
    for (const TeamMember &o : candidates) {
        if (o.kind != m.kind && !isWorking(o.id))
            return o;
    }
    for (const TeamMember &o : candidates) {
        if (o.kind != m.kind)
            return o;
    }
    for (const TeamMember &o : candidates) {
        if (!isWorking(o.id))
            return o;
    }
    // By now the candidates left over are of the same kind as m and busy, so the first in member
    // order does as well as another. The work has to wait for its current turn.
    if (!candidates.isEmpty())
        return candidates.first();
    return std::nullopt;
}

bool TeamRoom::isUsageLimit(const QString &text)
{
    // The phrases must stay in lower case, since the text is lowered before the search. A match
    // anywhere is enough: "Error: Rate Limit reached" counts because of "rate limit".
    static const QStringList phrases{QStringLiteral("usage limit"),   QStringLiteral("rate limit"),
                                     QStringLiteral("rate-limit"),    QStringLiteral("limit reached"),
                                     QStringLiteral("hit your limit"), QStringLiteral("reached your limit"),
                                     QStringLiteral("quota"),         QStringLiteral("too many requests"),
                                     QStringLiteral("credit balance"), QStringLiteral("out of credits"),
                                     QStringLiteral("exceeded your")};
    const QString lower = text.toLower();
    return std::any_of(phrases.begin(), phrases.end(), [&](const QString &p) { return lower.contains(p); });
}

// Reads requests such as "new Codex" or "New Claude Code". Without "new" the answer is nothing, so
// a mistyped or departed teammate's name doesn't bring in a newcomer. ask comes here only after no
// member matched by name, so a member whose own name fits these words is still found first.
std::optional<TeamMember::Kind> TeamRoom::newTeammateKind(const QString &text)
{
    const QString t = text.toLower();
    if (!t.contains(QStringLiteral("new")))
        return std::nullopt;
    // Codex is tested before Claude, so a text that names both gives Codex.
    if (t.contains(QStringLiteral("codex")) || t.contains(QStringLiteral("chatgpt")) || t.contains(QStringLiteral("gpt")))
        return TeamMember::Kind::codex;
    if (t.contains(QStringLiteral("claude")))
        return TeamMember::Kind::claude;
    return std::nullopt;
}

// Gives "A" for one name, "A & B" for two and "A, B & C" for three. An empty list gives an empty
// string, since value(0) doesn't fail when it is out of range.
QString TeamRoom::joinNames(const QStringList &names)
{
    if (names.size() <= 1)
        return names.value(0);
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" & ") + names.last();
}

// Returns one path for each path given, in the same order. A file that can't be copied keeps its
// original path, so the caller still has something to pass on and never gets a shorter list.
QStringList TeamRoom::copyAttachments(const QStringList &paths) const
{
    if (paths.isEmpty())
        return {};
    const QString base = chatFolder() + QStringLiteral("/Attachments");
    // One new folder per call lets files keep their own names without clashing with earlier
    // attachments. It is created only when a file needs copying, so a list of paths already under
    // Attachments leaves no empty folder behind.
    const QString target = base + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    QStringList result;
    for (const QString &path : paths) {
        if (path.startsWith(base + QLatin1Char('/'))) {
            result.append(path);
            continue;
        }
        const QString copy = target + QLatin1Char('/') + QFileInfo(path).fileName();
        bool copied = false;
        // Two files of the same name in one call would land on the same copy. The first one gets
        // it; the second finds it taken and stays at its original path, so neither is overwritten
        // or mistaken for the other.
        if (QDir().mkpath(target) && !QFileInfo::exists(copy)) {
            if (QFileInfo(path).isDir())
                copied = QProcess::execute(QStringLiteral("/bin/cp"), {QStringLiteral("-R"), QStringLiteral("--"), path, copy}) == 0;
            else
                copied = QFile::copy(path, copy);
        }
        result.append(copied ? copy : path);
    }
    return result;
}

void TeamRoom::logEnd(const QString &name, const std::optional<QString> &error) const
{
    // Without a chat folder there is nowhere to keep the log, and the entry is dropped. With no
    // error text the entry still gets its heading, followed by a blank line.
    const QString folder = chatFolder();
    if (folder.isEmpty())
        return;
    const QString stamp = Clock::instance().now().toUTC().toString(Qt::ISODate);
    const QByteArray entry = (QStringLiteral("--- ") + stamp + QLatin1Char(' ') + name + QStringLiteral(" ended without answering\n")
                              + error.value_or(QString()) + QLatin1Char('\n'))
                                 .toUtf8();
    TeamFiles::appendToLog(folder + QStringLiteral("/agent-errors.log"), entry);
}

std::optional<QString> TeamRoom::savePastedImage(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    const QString folder = chatFolder() + QStringLiteral("/Attachments/Pasted");
    // The result of mkpath isn't looked at here: if the folder couldn't be made, the save below
    // fails and the caller gets nothing back.
    QDir().mkpath(folder);
    QString stamp = Clock::instance().now().toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    // The stamp becomes part of a file name, so 10:15:30 is written as 10.15.30.
    stamp.replace(QLatin1Char(':'), QLatin1Char('.'));
    // Two pictures in one second keep both: the second is numbered.
    QString path = folder + QStringLiteral("/Pasted ") + stamp + QStringLiteral(".png");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder + QStringLiteral("/Pasted ") + stamp + QLatin1Char(' ') + QString::number(n) + QStringLiteral(".png");
    if (!image.save(path, "PNG"))
        return std::nullopt;
    return path;
}

// --- Hand-offs ----------------------------------------------------------------------------------------------

TeamRoom::Answer TeamRoom::ask(const QString &askerID, const QString &teammate, const QString &title, const QString &task)
{
    // Finds the teammate or brings in a new one, stores the task as a queued card, tries to start
    // it at once, then reads the card again to tell the asker what became of it. The second value
    // of every answer is the error flag that handleTool passes on in the tool result.
    const auto asker = member(askerID);
    if (m_stopping || !asker)
        return {QStringLiteral("The chat was stopped."), true};
    // The asker is left out, so a member can't hand a task to itself, and the names offered in the
    // error texts are ones it can really use.
    QList<TeamMember> others;
    for (const TeamMember &m : members()) {
        if (m.id != askerID)
            others.append(m);
    }
    std::optional<TeamMember> target;
    for (const TeamMember &m : others) {
        // Names are compared without regard to case, and the first match in member order wins if
        // two members share a name.
        if (m.name.toLower() == teammate.toLower()) {
            target = m;
            break;
        }
    }
    bool recruited = false;
    if (!target) {
        const auto kind = newTeammateKind(teammate);
        if (!kind)
            return {QStringLiteral("No teammate called ") + teammate + QStringLiteral(". In the chat: ")
                        + namesOf(others).join(QStringLiteral(", ")) + QStringLiteral(". Or bring in new Claude Code or new Codex."),
                    true};
        // The hand-off limit is tested here as well as further down, so that nobody joins the chat
        // for a task that would then be refused.
        if (m_handoffs > 11)
            return {kEnoughHandoffs, true};
        const QList<TeamMember> list = members();
        // Three newcomers at most, and none once the chat has six members. With five members and
        // two recruited the call still passes and leaves six and three, after which both tests
        // refuse.
        if (m_recruited > 2 || list.size() > 5)
            return {QStringLiteral("The chat has enough people for now (") + QString::number(list.size())
                        + QStringLiteral("). Hand it to someone already in it: ") + namesOf(others).join(QStringLiteral(", "))
                        + QLatin1Char('.'),
                    true};
        TeamChat *owner = chat();
        if (!owner || !owner->executable(TeamMember::provider(*kind)))
            return {kindName(*kind) + QStringLiteral(" isn't on this computer. Hand it to someone in the chat."), true};
        const TeamMember made = TeamMember::make(*kind, list);
        // The conversation is read, changed and stored in one go with nothing in between. Holding
        // on to the copy across other calls would write back an old state over their changes.
        ChatConversation c = conversation();
        c.members = list + QList<TeamMember>{made};
        storeConversation(c);
        ++m_recruited;
        postNote(asker->name + QStringLiteral(" added ") + made.name + QStringLiteral(" to the chat"));
        target = made;
        recruited = true;
        Q_EMIT changed();
    }
    // Counts 0 to 11 pass, which makes twelve hand-offs. This refusal is also posted in the chat,
    // because from here the person has to decide how the work goes on.
    if (m_handoffs > 11) {
        postError(QStringLiteral("Stopped passing work around after 12 handoffs. Tell them how to go on."), std::nullopt);
        return {kEnoughHandoffs, true};
    }
    if (!canRun(*target))
        return {target->name + QStringLiteral(" isn't connected. Ask another teammate or ask the person to connect it."), true};
    const QString brief = task.trimmed();
    if (brief.isEmpty())
        return {kNoTask, true};
    // Counted only after the checks above have passed, so a refused request doesn't use up the
    // allowance.
    ++m_handoffs;
    ChatHandoff record;
    record.title = title.trimmed().isEmpty() ? QStringLiteral("A task") : title;
    record.task = brief;
    // The card starts as queued even when the teammate is free. startNextHandoff looks for queued
    // cards in the stored conversation, so the card has to be stored in this state before that
    // call.
    record.state = HandoffState::queued;
    record.from = TeamMember::provider(asker->kind);
    record.to = TeamMember::provider(target->kind);
    record.fromID = asker->id;
    record.toID = target->id;
    const ChatMessage message = handoffMessage(record);
    emitEvent({Event::Kind::handoff, asker->name, target->name, record.title});
    ChatConversation c = conversation();
    c.messages.append(message);
    storeConversation(c);
    startNextHandoff(target->id);
    saveChat();
    // Read again because startNextHandoff may have changed the card: it is working if the turn
    // began, still queued if the teammate is busy, and failed if the turn couldn't start. The copy
    // in record still says queued in each case.
    const auto stored = handoff(message.id);
    if (stored && stored->state == HandoffState::failed)
        return {target->name + QStringLiteral(" couldn't start the task. Check the Team chat before trying again."), true};
    // Told before the queued and working cases, because the asker wrote only "new Codex" or the
    // like and needs the real name for wait_for and later tasks.
    if (recruited)
        return {target->name + QStringLiteral(" (") + kindName(target->kind) + QStringLiteral(") joined the chat and took “")
                    + record.title + QStringLiteral("”. Call them ") + target->name + QStringLiteral(" from now on; the result returns to you."),
                false};
    if (stored && stored->state == HandoffState::queued)
        return {QStringLiteral("Accepted in ") + target->name + QStringLiteral("'s queue: “") + record.title
                    + QStringLiteral("”. It starts after their current turn. Its result will return to you."),
                false};
    return {target->name + QStringLiteral(" accepted “") + record.title
                + QStringLiteral("”. Work in other files meanwhile; the result returns to you for review."),
            false};
}

TeamRoom::Answer TeamRoom::startChat(const QString &openerID, const QString &title, const QStringList &people, const QString &task)
{
    // Runs through the checks first and changes nothing until they have passed. Then it stores a
    // card here, creates the other chat, links the two and sets the other room to work. The opener
    // goes on without waiting.
    const auto opener = member(openerID);
    if (m_stopping || !opener)
        return {QStringLiteral("The chat was stopped."), true};
    const QString where = folder();
    TeamChat *owner = chat();
    if (!owner || !chatID)
        return {QStringLiteral("There's no project folder to open a chat in."), true};
    const QString brief = task.trimmed();
    if (brief.isEmpty())
        return {kNoTask, true};
    if (m_handoffs > 11)
        return {kEnoughHandoffs, true};
    // Two opened chats pass, with m_opened at 0 and 1. The general hand-off limit above applies as
    // well, whichever is reached first.
    if (m_opened > 1)
        return {QStringLiteral("Two new chats are enough for one request. Ask a teammate here instead."), true};
    QList<TeamMember::Kind> kinds;
    // Only the first three entries are looked at, and those naming neither kind are skipped.
    // "Claude Code", "Codex" and "someone" give two members, while four times "Codex" gives three.
    for (const QString &person : people.mid(0, 3)) {
        const QString p = person.toLower();
        if (p.contains(QStringLiteral("codex")) || p.contains(QStringLiteral("gpt")))
            kinds.append(TeamMember::Kind::codex);
        else if (p.contains(QStringLiteral("claude")))
            kinds.append(TeamMember::Kind::claude);
    }
    if (kinds.isEmpty())
        return {QStringLiteral("Say who joins it: \"Claude Code\" or \"Codex\" (1 to 3)."), true};
    // Every kind is checked before anyone is made, so one that isn't installed refuses the whole
    // chat and doesn't leave it half staffed.
    for (const TeamMember::Kind kind : kinds) {
        if (!owner->executable(TeamMember::provider(kind)))
            return {kindName(kind) + QStringLiteral(" isn't on this computer. Open it with the other kind, or ask a teammate here."), true};
    }
    QList<TeamMember> fresh;
    const QList<TeamMember> current = members();
    // make is given the people here and the ones made earlier in this loop, so the newcomers are
    // created with knowledge of each other and of this chat.
    for (const TeamMember::Kind kind : kinds)
        fresh.append(TeamMember::make(kind, current + fresh));
    const QString name = title.trimmed().isEmpty() ? QStringLiteral("Part of the work") : title.trimmed();
    ++m_handoffs;
    ++m_opened;
    ChatHandoff record;
    record.title = name;
    record.task = brief;
    // This card is working from the start and has no toID, since those people aren't members here.
    // startNextHandoff matches on toID and on queued, so it never takes the card for a task of
    // this room. toNames carries the names to show.
    record.state = HandoffState::working;
    record.from = TeamMember::provider(opener->kind);
    record.to = TeamMember::provider(fresh.first().kind);
    record.fromID = opener->id;
    record.toNames = joinNames(namesOf(fresh));
    const ChatMessage message = handoffMessage(record);
    ChatConversation c = conversation();
    c.messages.append(message);
    storeConversation(c);
    ChatConversation opened;
    opened.folder = where;
    opened.members = fresh;
    opened.id = QUuid::createUuid();
    opened.updatedAt = Clock::instance().now();
    opened.subject = name;
    // The link runs both ways. The opened chat remembers this chat and the card in it, and the
    // card gets the new chat's id below, once that chat has been inserted.
    opened.parentID = chatID;
    opened.parentCard = message.id;
    owner->insertTeamChat(opened);
    updateHandoff(message.id, [&](ChatHandoff &h) { h.chatID = opened.id; });
    emitEvent({Event::Kind::handoff, opener->name, *record.toNames, name});
    saveChat();
    // Comes last, because the other room works on its stored conversation: the chat, its members
    // and the link to the card must be in place before its first turn begins.
    owner->teamRoom(*opened.id).beginOpenedChat(brief, name, opener->name, *chatID);
    return {QStringLiteral("Opened the chat “") + name + QStringLiteral("” with ") + *record.toNames
                + QStringLiteral(". They work on it now, alongside you; their result comes back to you as a message when "
                                 "they're done (no need to wait_for). Carry on with your part."),
            false};
}

void TeamRoom::beginOpenedChat(const QString &task, const QString &title, const QString &openerName, const QUuid &openerChat)
{
    // The opened room counts from zero, so its people have their own twelve hand-offs, three
    // newcomers and two chats, whatever the opener's room has already used.
    m_handoffs = 0;
    m_recruited = 0;
    m_opened = 0;
    m_stopping = false;
    const auto leader = lead();
    if (!leader) {
        postError(QStringLiteral("Nobody here can start."), std::nullopt);
        return;
    }
    ChatHandoff record;
    record.title = title;
    record.task = task;
    record.state = HandoffState::working;
    // The opener isn't a member here, so its name is stored and no fromID is set. deliverResult
    // starts no turn for a card without one, so in this room nobody is woken for the result.
    record.to = TeamMember::provider(leader->kind);
    record.toID = leader->id;
    record.chatID = openerChat;
    record.fromName = openerName;
    ChatConversation c = conversation();
    c.messages.append(handoffMessage(record));
    storeConversation(c);
    saveChat();
    QStringList others;
    for (const TeamMember &m : members()) {
        if (m.id != leader->id)
            others.append(m.name);
    }
    // Only the leader gets a turn; the others get work when the leader asks them. For a leader who
    // is alone, the greeting and the advice to split the work are left out. The last message is
    // named as the result because the opener has no other view of this room.
    const QString brief = QStringLiteral("[") + openerName + QStringLiteral(", working in another chat of this project, opened this chat for you")
        + (others.isEmpty() ? QString() : QStringLiteral(" and ") + joinNames(others)) + QStringLiteral("] ") + title
        + QStringLiteral("\n\n") + task + QStringLiteral("\n\n")
        + (others.isEmpty() ? QString() : QStringLiteral("Split it between you as you see fit (ask hands one a part). "))
        + openerName + QStringLiteral("'s chat works in the same folder at the same time: stay inside the files this is about. When it's all done, ")
        + QStringLiteral("your last message is the result for ") + openerName
        + QStringLiteral(": what was done, what you checked, the files changed.");
    startTurn(*leader, brief, false, std::nullopt);
}

void TeamRoom::startNextHandoff(const QString &id)
{
    // Starts at most one queued task for this member. A member at work is left alone and its cards
    // stay queued, so this has to be called again after its turn ends. Calling it once too often
    // does no harm.
    const auto target = member(id);
    if (m_stopping || isWorking(id) || !target)
        return;
    // Cards are tried in transcript order, so the oldest queued task goes first. Reviews are
    // queued as cards too and take their turn in the same line.
    for (const ChatMessage &message : conversation().messages) {
        if (!message.handoff || message.handoff->toID != id || message.handoff->state != HandoffState::queued)
            continue;
        const auto asker = member(message.handoff->fromID);
        const QString askerName = asker ? asker->name : QStringLiteral("A teammate");
        // The card leaves the queued state before the turn starts. Left queued, it would be found
        // again by the next call and the same task would run twice.
        updateHandoff(message.id, [](ChatHandoff &h) { h.state = HandoffState::working; });
        QString text = QStringLiteral("[") + askerName + QStringLiteral(" asks you] ") + message.handoff->title + QStringLiteral("\n\n")
            + message.handoff->task;
        if (target->kind == TeamMember::Kind::codex) {
            // A Codex turn carries the id of its task directly. For the other kinds the id goes
            // into m_tasksFor instead, and the text asks for a result addressed to the asker.
            startTurn(*target, text, false, message.id);
        } else {
            // insert replaces whatever was listed for this member. That fits here because the
            // member is idle; takeOver, which may pick a busy one, adds to the list.
            m_tasksFor.insert(id, {message.id});
            text += QStringLiteral("\n\nReturn your result to ") + askerName
                + QStringLiteral(", including what you checked and anything still unfinished.");
            startTurn(*target, text, false, std::nullopt);
        }
        saveChat();
        return;
    }
}

void TeamRoom::deliverResult(const QString &id, const QString &result, const std::optional<QUuid> &handoffID)
{
    // A result reaches its asker in one of two ways: as the reply to an open wait_for, or as a new
    // turn. Reviews leave early, since reviewVerdict answers the waits itself and decides whether
    // the author has to go on.
    const auto h = handoffID ? handoff(*handoffID) : std::nullopt;
    if (h && h->isReview.value_or(false)) {
        reviewVerdict(*handoffID, id, result);
        return;
    }
    // Collected before answerWaits, which removes the waits it answers. Asked afterwards, the
    // asker would no longer look like someone who waited, and would get the same result twice.
    QSet<QString> waiting;
    for (const Wait &w : std::as_const(m_waits)) {
        // A wait without a task takes whatever result this member delivers; one with a task takes
        // only the result of that task.
        if (w.on == id && (!w.taskID || w.taskID == handoffID))
            waiting.insert(w.asker);
    }
    answerWaits(id, result, handoffID);
    if (m_stopping || !h || !h->fromID || waiting.contains(*h->fromID))
        return;
    if (const auto asker = member(h->fromID))
        startTurn(*asker, result + QStringLiteral("\n\nCheck the work and fit it in where needed."), false, std::nullopt);
}

void TeamRoom::failQueued(const QString &id, const QString &reason)
{
    // The ids are gathered first, so the cards aren't changed while the conversation is being
    // walked.
    QList<QUuid> ids;
    for (const ChatMessage &message : conversation().messages) {
        if (message.handoff && message.handoff->toID == id && message.handoff->state == HandoffState::queued)
            ids.append(message.id);
    }
    // All the cards are marked failed before the first result goes out. Delivering can start
    // turns, and a card still queued at that moment could be picked up by startNextHandoff
    // although it has been given up.
    for (const QUuid &task : ids) {
        updateHandoff(task, [&](ChatHandoff &h) {
            h.state = HandoffState::failed;
            h.report = QStringLiteral("Didn't start: ") + reason;
        });
    }
    const auto self = member(id);
    for (const QUuid &task : ids) {
        const auto h = handoff(task);
        // Reads like "[Codex didn't finish “App icon set”]:" with the reason on the next line. An
        // empty reason drops the colon and the line after it.
        const QString text = QStringLiteral("[") + (self ? self->name : QStringLiteral("Teammate")) + QStringLiteral(" didn't finish")
            + (h ? QStringLiteral(" “") + h->title + QStringLiteral("”") : QString()) + QStringLiteral("]")
            + (reason.isEmpty() ? QString() : QStringLiteral(":\n") + reason);
        deliverResult(id, text, task);
    }
    saveChat();
}

// --- Waiting --------------------------------------------------------------------------------------------------

void TeamRoom::waitFor(const QString &askerID, const QString &teammate, const QString &requestID, const std::optional<QJsonValue> &rpcID)
{
    // Only Claude Code members have a driver that can hold a tool call open. From here on each
    // path either replies at once or stores a wait whose reply comes later, because an unanswered
    // call would leave the member hanging.
    ClaudeMember *driver = claudeDriver(askerID);
    if (!driver)
        return;
    std::optional<TeamMember> target;
    for (const TeamMember &m : members()) {
        if (m.id != askerID && m.name.toLower() == teammate.toLower()) {
            target = m;
            break;
        }
    }
    if (!target) {
        driver->replyTool(requestID, rpcID, mcpToolResult(QStringLiteral("No teammate called ") + teammate + QLatin1Char('.'), true));
        return;
    }
    // Someone idle will deliver nothing more, so a wait on them could end only by running out.
    // This isn't an error: the earlier result has already been sent.
    if (!isWorking(target->id)) {
        driver->replyTool(requestID, rpcID,
                          mcpToolResult(target->name + QStringLiteral(" isn't working on anything; its last result already came to you."), false));
        return;
    }
    // Follows the existing waits from the target to see whether they lead back to the asker. If C
    // waits on A and A waits on B, then B asking for C goes C, A, B and is refused; otherwise the
    // three would sit still until a timer ran out.
    QStringList stack{target->id};
    QSet<QString> visited;
    while (!stack.isEmpty()) {
        const QString x = stack.takeLast();
        if (x == askerID) {
            driver->replyTool(requestID, rpcID,
                              mcpToolResult(QStringLiteral("That would make teammates wait on each other. Finish your current part "
                                                           "first; their result will arrive as a message."),
                                            true));
            return;
        }
        // Several waits can lead to the same member, so those already seen are skipped and the
        // search comes to an end.
        if (visited.contains(x))
            continue;
        visited.insert(x);
        for (const Wait &w : std::as_const(m_waits)) {
            if (w.asker == x)
                stack.append(w.on);
        }
    }
    driver->setStatus(QStringLiteral("Waiting for ") + target->name);
    // The timer may outlive the room or the member's driver, so it holds guarded pointers that
    // turn null when either is gone.
    QPointer<TeamRoom> self(this);
    QPointer<ClaudeMember> asker(driver);
    const QString name = target->name;
    Wait wait;
    wait.asker = askerID;
    wait.on = target->id;
    wait.requestID = requestID;
    wait.rpcID = rpcID;
    const QList<ChatMessage> messages = conversation().messages;
    // Searches from the newest card back, so the wait is tied to the latest unfinished task this
    // asker gave the target. If there is none, taskID stays unset and the target's next result
    // answers the wait.
    for (qsizetype i = messages.size() - 1; i >= 0; --i) {
        const auto &h = messages.at(i).handoff;
        if (h && h->fromID == askerID && h->toID == target->id && h->state.isUnfinished()) {
            wait.taskID = messages.at(i).id;
            break;
        }
    }
    // Ten minutes in milliseconds, the same limit the wait_for description gives. When it runs
    // out, the call ends with a plain answer and no error, and the member can call again; the
    // teammate's work isn't touched.
    wait.timer = Clock::instance().schedule(600000, [self, asker, requestID, rpcID, name] {
        if (!self)
            return;
        // The wait is looked up by its request id, because positions in the list shift as other
        // waits come and go. If it isn't found it has been answered already, and a second reply to
        // the same request must not go out.
        const qsizetype at = std::find_if(self->m_waits.cbegin(), self->m_waits.cend(),
                                          [&](const Wait &w) { return w.requestID == requestID; })
            - self->m_waits.cbegin();
        if (at >= self->m_waits.size())
            return;
        self->m_waits.removeAt(at);
        if (asker)
            asker->replyTool(requestID, rpcID,
                             mcpToolResult(name + QStringLiteral(" is still working. Call wait_for(") + name
                                               + QStringLiteral(") again to keep waiting."),
                                           false));
        Q_EMIT self->changed();
        // The asker no longer counts as waiting, which may have been the last thing holding the
        // request open.
        self->settle();
    });
    m_waits.append(wait);
    Q_EMIT changed();
}

void TeamRoom::answerWaits(const QString &id, const QString &result, const std::optional<QUuid> &handoffID)
{
    const auto on = member(id);
    const qsizetype before = m_waits.size();
    // The test also does the answering: for each matching wait it cancels the timer, replies and
    // then has the wait removed. Nothing called inside may add or remove waits, since the list is
    // being rearranged while this runs.
    m_waits.removeIf([&](const Wait &w) {
        if (w.on != id || (w.taskID && w.taskID != handoffID))
            return false;
        Clock::instance().cancel(w.timer);
        // If the asker's driver is gone there is nobody to reply to, but the wait is still removed
        // and no longer counts in the search for circles.
        if (ClaudeMember *driver = claudeDriver(w.asker)) {
            driver->replyTool(w.requestID, w.rpcID, mcpToolResult(result, false));
            driver->setStatus(on ? QStringLiteral("Checking ") + on->name + QStringLiteral(" work") : QStringLiteral("Checking the work"));
        }
        return true;
    });
    if (m_waits.size() != before)
        Q_EMIT changed();
}

// --- Reviews and takeovers --------------------------------------------------------------------------------------

bool TeamRoom::verdictPasses(const QString &verdict)
{
    const QString upper = verdict.toUpper();
    return verdict.trimmed().toUpper().startsWith(QStringLiteral("LGTM"))
        || (upper.contains(QStringLiteral("LGTM")) && !upper.contains(QStringLiteral("ISSUES")));
}

// Decides whether a finished turn needs a second look by a member of another kind, and queues that
// look as a card marked as a review. The tests below return early when none is needed; the result
// comes back through deliverResult to reviewVerdict.
void TeamRoom::crossCheck(const QString &id, const QStringList &files, const QList<QUuid> &tasks, const QString &said)
{
    // reviewVerdict sets this mark before it sends an author back to fix things. Taking it away
    // here lets that one turn end without a new review, so author and reviewer can't keep each
    // other busy forever.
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
        const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
        // A name without a dot, such as Makefile, is reviewed. The ending is compared in lower
        // case, so Notes.MD is skipped like notes.md. If nothing is left after this, there is no
        // review.
        if (dot < 0 || !skipped.contains(last.mid(dot + 1).toLower()))
            review.append(file);
    }
    const auto author = member(id);
    // A chat that has never set crossCheck counts as having it on.
    if (!conversation().crossCheck.value_or(true) || m_stopping || review.isEmpty() || !author
        || author->kind == TeamMember::Kind::custom)
        return;
    // A turn that was itself a review isn't reviewed.
    for (const QUuid &task : tasks) {
        if (const auto h = handoff(task); h && h->isReview.value_or(false))
            return;
    }
    if (m_checkedThisRound.contains(id))
        return;
    // Marked before the remaining tests, so an author for whom no reviewer is found now isn't
    // considered again in this round either.
    m_checkedThisRound.insert(id);
    QList<TeamMember> askers;
    for (const QUuid &task : tasks) {
        if (const auto h = handoff(task); h && h->fromID) {
            if (const auto asker = member(h->fromID))
                askers.append(*asker);
        }
    }
    // When the askers are all of another kind than the author, deliverResult already tells them to
    // check the work, and a review would repeat that. With no asker, as when the person gave the
    // task, or with one of the author's own kind, the review goes ahead.
    if (!askers.isEmpty() && std::none_of(askers.begin(), askers.end(), [&](const TeamMember &a) { return a.kind == author->kind; }))
        return;
    QList<TeamMember> candidates;
    for (const TeamMember &m : members()) {
        if (m.kind != author->kind && m.kind != TeamMember::Kind::custom && canRun(m) && !isOutOfUsage(m.id))
            candidates.append(m);
    }
    if (candidates.isEmpty())
        return;
    // The first candidate stands in case everyone is busy; the card then waits in that member's
    // queue. An idle one is preferred, since it can begin at once.
    TeamMember reviewer = candidates.first();
    for (const TeamMember &m : candidates) {
        if (!isWorking(m.id)) {
            reviewer = m;
            break;
        }
    }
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
    // The author is entered as the one who asks, though it didn't, because reviewVerdict finds
    // whom to send back to work through this field. Reviews don't add to m_handoffs, so they don't
    // use up the twelve.
    record.fromID = author->id;
    record.toID = reviewer.id;
    record.isReview = true;
    ChatConversation c = conversation();
    c.messages.append(handoffMessage(record));
    storeConversation(c);
    startNextHandoff(reviewer.id);
}

void TeamRoom::reviewVerdict(const QUuid &reviewID, const QString &reviewerID, const QString &result)
{
    // Answered first, because the returns below would otherwise leave someone waiting on the
    // reviewer until the timer runs out, for instance when the author has been removed from the
    // chat.
    answerWaits(reviewerID, result, reviewID);
    const auto h = handoff(reviewID);
    if (!h)
        return;
    const auto author = member(h->fromID);
    if (!author)
        return;
    // The report stored on the card is preferred; the text handed in serves when the card has
    // none.
    const QString verdict = h->report.value_or(result);
    const bool passed = verdictPasses(verdict);
    updateHandoff(reviewID, [&](ChatHandoff &card) {
        card.title = passed ? QStringLiteral("Checked ") + author->name + QStringLiteral("'s changes")
                            : author->name + QStringLiteral("'s changes need fixes");
    });
    // A pass changes only the card's title. The author gets no turn for it, which saves one that
    // would have nothing to do.
    if (passed || m_stopping)
        return;
    // Has to be set before the turn starts, so that crossCheck finds it when the fix is finished.
    m_fixing.insert(author->id);
    const auto reviewer = member(reviewerID);
    startTurn(*author,
              QStringLiteral("[") + (reviewer ? reviewer->name : QStringLiteral("A teammate"))
                  + QStringLiteral(" checked your changes and found issues]:\n") + verdict
                  + QStringLiteral("\n\nFix what's right to fix, then say briefly what changed."),
              false, std::nullopt);
}

bool TeamRoom::takeOver(const QString &id, const QString &text, const QList<QUuid> &tasks)
{
    // Returns true only if the work has gone to someone else. On false the text wasn't about a
    // usage limit, the room is stopping or nobody can step in, and the caller has to treat the
    // turn as ended.
    const auto out = member(id);
    if (m_stopping || !isUsageLimit(text) || !out)
        return false;
    // Noted for an hour even if nobody can take over. backupMember and crossCheck leave out
    // members who are out of usage, so new work isn't given to this one meanwhile.
    m_exhausted.insert(id, Clock::instance().now().addSecs(3600));
    Q_EMIT changed();
    const auto taker = backupMember(*out);
    if (!taker)
        return false;
    // The tasks it was working on move, and so do those still in its queue. Only toID changes:
    // running ones stay working, and queued ones wait until startNextHandoff reaches them under
    // the new member.
    QList<QUuid> moving = tasks;
    for (const ChatMessage &message : conversation().messages) {
        if (message.handoff && message.handoff->toID == id && message.handoff->state == HandoffState::queued)
            moving.append(message.id);
    }
    for (const QUuid &task : moving)
        updateHandoff(task, [&](ChatHandoff &h) { h.toID = taker->id; });
    postNote(out->name + QStringLiteral(" hit its usage limit · ") + taker->name + QStringLiteral(" is taking over"));
    QString brief = QStringLiteral("[") + out->name + QStringLiteral(" ran out of usage and stopped mid-work. Take over and finish it.]");
    QString taskText;
    // Only the interrupted tasks are spelled out. The queued ones get their own turn and text
    // later, so naming them here would have them done twice.
    for (const QUuid &task : tasks) {
        if (const auto h = handoff(task))
            taskText += QStringLiteral("\n\nTask “") + h->title + QStringLiteral("”: ") + h->task;
    }
    const QList<ChatMessage> messages = conversation().messages;
    // Without a task the member was answering the person, so the latest message from the person is
    // quoted. Messages still queued are passed over, since the member hasn't been given them yet.
    if (taskText.isEmpty()) {
        for (qsizetype i = messages.size() - 1; i >= 0; --i) {
            if (messages.at(i).role == ChatRole::user && !messages.at(i).queued.value_or(false)) {
                taskText = QStringLiteral("\n\nWhat the person asked: ") + messages.at(i).text;
                break;
            }
        }
    }
    brief += taskText;
    // The text of the broken-off turn comes first. If it is empty, the member's last message in
    // the transcript stands in, and only the last 1500 characters are passed on.
    QString said = m_turnText.value(id).trimmed();
    if (said.isEmpty()) {
        for (qsizetype i = messages.size() - 1; i >= 0; --i) {
            if (messages.at(i).role == ChatRole::assistant && messages.at(i).memberID == id) {
                said = messages.at(i).text;
                break;
            }
        }
    }
    if (!said.isEmpty())
        brief += QStringLiteral("\n\nWhat ") + out->name + QStringLiteral(" had said so far: ") + said.right(1500);
    brief += QStringLiteral("\n\nCheck what it already changed (git status / git diff, or look at the files) before you go on; don't redo finished parts.");
    if (taker->kind == TeamMember::Kind::codex) {
        startTurn(*taker, brief, false, tasks.isEmpty() ? std::nullopt : std::optional<QUuid>(tasks.first()));
    } else {
        // Added to the list, not put in its place: backupMember may return a member who is busy
        // with tasks of its own, and those must still be closed when its turn ends.
        m_tasksFor[taker->id] += tasks;
        startTurn(*taker, brief, false, std::nullopt);
    }
    return true;
}

// --- The in-process tool server --------------------------------------------------------------------------------

QJsonArray TeamRoom::toolList(const QString &memberID) const
{
    // Each member gets its own list, since the teammates named in the ask tool leave out the one
    // reading it. For an id that isn't in the chat, everybody is named.
    const QList<TeamMember> list = members();
    const bool known = std::any_of(list.begin(), list.end(), [&](const TeamMember &m) { return m.id == memberID; });
    QStringList others;
    for (const TeamMember &m : list) {
        if (!known || m.id != memberID)
            others.append(m.name);
    }
    // These two are no members but the wordings newTeammateKind understands, so they must keep
    // "new" and the name of the kind.
    others << QStringLiteral("new Claude Code") << QStringLiteral("new Codex");
    // The limits in these texts repeat numbers kept in the code: three newcomers from ask, one to
    // three people from startChat and ten minutes from the timer in waitFor. Changing one means
    // changing its text as well.
    QJsonArray tools{
        QJsonObject{
            {QStringLiteral("name"), QStringLiteral("ask")},
            {QStringLiteral("description"),
             QStringLiteral("Hand a teammate (another coding agent in this same project) a task they're better at, or one "
                            "that can run alongside your work in other files. Returns at once; they work in parallel. Codex "
                            "agents can generate images and visual assets. Call wait_for when you need their result. When a "
                            "big job splits into independent parts and everyone is busy, bring someone new in: teammate "
                            "\"new Claude Code\" or \"new Codex\" adds one to the chat and hands them the task (at most ")
                 + QString::number(3) + QStringLiteral(" new people; the answer tells you their name).")},
            {QStringLiteral("inputSchema"),
             schema(QJsonObject{{QStringLiteral("teammate"), stringProperty(QStringLiteral("Who, by name: ") + others.join(QStringLiteral(", ")) + QLatin1Char('.'))},
                                {QStringLiteral("title"), stringProperty(QStringLiteral("A few words the person sees, e.g. \"App icon set\"."))},
                                {QStringLiteral("task"),
                                 stringProperty(QStringLiteral("The complete brief: the goal, the files or folders they own, sizes and "
                                                               "formats, what not to touch."))}},
                    {QStringLiteral("teammate"), QStringLiteral("title"), QStringLiteral("task")})}},
        QJsonObject{
            {QStringLiteral("name"), QStringLiteral("start_chat")},
            {QStringLiteral("description"),
             QStringLiteral("Open a new group chat in this same project for a separate part of the work, with new people (1 "
                            "to 3: \"Claude Code\" or \"Codex\" each), and give it the task. It works at the same time as this "
                            "chat; the person can watch it in the window's chat list. Its result comes back to you as a message "
                            "when they're done (don't wait_for them). Use it for a big, self-contained part (a whole screen, the "
                            "test suite, a set of images) that would crowd this chat; for a single task, ask a teammate instead. "
                            "Say in the task which files they own.")},
            {QStringLiteral("inputSchema"),
             schema(QJsonObject{{QStringLiteral("title"),
                                 stringProperty(QStringLiteral("What the chat is for, a few words the person sees, e.g. \"Onboarding screens\"."))},
                                {QStringLiteral("people"),
                                 QJsonObject{{QStringLiteral("type"), QStringLiteral("array")},
                                             {QStringLiteral("items"),
                                              QJsonObject{{QStringLiteral("type"), QStringLiteral("string")},
                                                          {QStringLiteral("enum"), QJsonArray{QStringLiteral("Claude Code"), QStringLiteral("Codex")}}}},
                                             {QStringLiteral("description"), QStringLiteral("Who joins it, e.g. [\"Claude Code\", \"Codex\"].")}}},
                                {QStringLiteral("task"),
                                 stringProperty(QStringLiteral("The complete brief: the goal, the files or folders they own, what not "
                                                               "to touch, how to check it."))}},
                    {QStringLiteral("title"), QStringLiteral("people"), QStringLiteral("task")})}},
        QJsonObject{
            {QStringLiteral("name"), QStringLiteral("wait_for")},
            {QStringLiteral("description"),
             QStringLiteral("Wait for a teammate to finish what they're doing and get their result: what they did and the "
                            "files they created or changed. Waits up to 10 minutes; call again if it says they're still working.")},
            {QStringLiteral("inputSchema"),
             schema(QJsonObject{{QStringLiteral("teammate"), stringProperty(QStringLiteral("Who, by name (people who joined count too)."))}},
                    {QStringLiteral("teammate")})}}};
    // handleTool tells these apart by how their names begin, browser_ or screen_. A tool added
    // under another beginning would be listed but answered with "No such tool."
    for (const QJsonValue &tool : browserTools)
        tools.append(tool);
    for (const QJsonValue &tool : screenTools)
        tools.append(tool);
    return tools;
}

void TeamRoom::handleTool(const QString &memberID, const QString &requestID, const QJsonObject &message)
{
    // Handles one message from a member's process. Most branches fill in result and share the
    // reply at the end; wait_for, screen and browser tools return early and reply later with the
    // same requestID and rpcID. A method not known here gets an empty result, so the process isn't
    // left waiting.
    ClaudeMember *driver = claudeDriver(memberID);
    if (!driver)
        return;
    // A message without an id is kept apart from one whose id is null, so the driver can tell the
    // two cases when it replies.
    const std::optional<QJsonValue> rpcID = message.contains(QStringLiteral("id")) ? std::optional(message.value(QStringLiteral("id")))
                                                                                   : std::nullopt;
    const QJsonObject params = message.value(QStringLiteral("params")).toObject();
    const QJsonValue methodValue = message.value(QStringLiteral("method"));
    const QString method = methodValue.isString() ? methodValue.toString() : QString();
    QJsonObject result;
    if (method == QLatin1String("initialize")) {
        // The version the process asks for is given back to it; our own is used only when it names
        // none.
        const QJsonValue version = params.value(QStringLiteral("protocolVersion"));
        result = QJsonObject{{QStringLiteral("protocolVersion"), version.isString() ? version.toString() : QString::fromLatin1(kNotchProtocolVersion)},
                             {QStringLiteral("capabilities"), QJsonObject{{QStringLiteral("tools"), QJsonObject{}}}},
                             {QStringLiteral("serverInfo"),
                              QJsonObject{{QStringLiteral("name"), QStringLiteral("team")}, {QStringLiteral("version"), QStringLiteral("1")}}}};
    } else if (method == QLatin1String("tools/list")) {
        result = QJsonObject{{QStringLiteral("tools"), toolList(memberID)}};
    } else if (method == QLatin1String("tools/call")) {
        const QJsonObject arguments = params.value(QStringLiteral("arguments")).toObject();
        const QString teammate = stringArgument(arguments, "teammate");
        const QJsonValue nameValue = params.value(QStringLiteral("name"));
        const QString name = nameValue.isString() ? nameValue.toString() : QString();
        const auto self = member(memberID);
        const QString display = self ? self->name : QStringLiteral("Claude");
        if (params.isEmpty() || !nameValue.isString()) {
            result = mcpToolResult(QStringLiteral("No such tool."), true);
        } else if (name == QLatin1String("ask")) {
            const auto [text, error] = ask(memberID, teammate, stringArgument(arguments, "title"), stringArgument(arguments, "task"));
            result = mcpToolResult(text, error);
        } else if (name == QLatin1String("wait_for")) {
            waitFor(memberID, teammate, requestID, rpcID);
            return;
        } else if (name == QLatin1String("start_chat")) {
            QStringList people;
            const QJsonValue given = arguments.value(QStringLiteral("people"));
            // The schema asks for a list, but a single string is taken as a list of one. Entries
            // that aren't strings are dropped, and if none remain startChat answers with what it
            // expects.
            if (given.isString()) {
                people.append(given.toString());
            } else if (given.isArray()) {
                for (const QJsonValue &p : given.toArray()) {
                    if (p.isString())
                        people.append(p.toString());
                }
            }
            const auto [text, error] = startChat(memberID, stringArgument(arguments, "title"), people, stringArgument(arguments, "task"));
            result = mcpToolResult(text, error);
        } else if (name.startsWith(QStringLiteral("screen_")) && screenTool) {
            // The screen tool reports back through a callback, by which time the room or the
            // member may be gone. Without the member there is no one to answer; without the room
            // the text still goes out, just with no picture.
            QPointer<TeamRoom> self(this);
            QPointer<ClaudeMember> asker(driver);
            auto stop = [self, display] {
                if (self)
                    self->screenEscaped(display);
            };
            screenTool(name, arguments, display, stop, [self, asker, requestID, rpcID, name](const QString &text, bool error) {
                if (!asker)
                    return;
                QJsonObject result = mcpToolResult(text, error);
                const auto picture = self && self->lastScreenPicture ? self->lastScreenPicture() : std::nullopt;
                // Only a successful look carries the picture. If the file can't be opened, the
                // result keeps its plain text, so the member still gets an answer. Otherwise
                // content is replaced as a whole, which is why the text is put in again next to
                // the image.
                if (name.endsWith(QStringLiteral("screen_look")) && !error && picture) {
                    QFile file(*picture);
                    if (file.open(QIODevice::ReadOnly)) {
                        result.insert(QStringLiteral("content"),
                                      QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), text}},
                                                 QJsonObject{{QStringLiteral("type"), QStringLiteral("image")},
                                                             {QStringLiteral("data"), QString::fromLatin1(file.readAll().toBase64())},
                                                             {QStringLiteral("mimeType"), QStringLiteral("image/png")}}});
                    }
                }
                asker->replyTool(requestID, rpcID, result);
            });
            return;
        } else if (name.startsWith(QStringLiteral("browser_")) && browserTool) {
            // Nothing of the room is needed once the browser tool is done, so only the driver is
            // guarded here.
            QPointer<ClaudeMember> asker(driver);
            browserTool(name, arguments, display, [asker, requestID, rpcID](const QString &text, bool error) {
                if (asker)
                    asker->replyTool(requestID, rpcID, mcpToolResult(text, error));
            });
            return;
        } else {
            result = mcpToolResult(QStringLiteral("No such tool."), true);
        }
    }
    driver->replyTool(requestID, rpcID, result);
}
