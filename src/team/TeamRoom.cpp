/*
 * Keeps one team chat going from the person's message to the end of the request. The parts built
 * here share one state object and reach each other through a common set of pointers. send records
 * a message and hands it to routing, or leaves it queued in the transcript; settle then decides
 * whether to deliver the next queued message, wait a little, or finish. finishRequest clears the
 * busy state and starts tidying members' memory. Changes to the chat follow one pattern: copy the
 * conversation, edit the copy, store it back, then save.
 */
#include "team/TeamRoom.h"

#include "agents/MessageText.h"

#include "agents/AgentProcess.h"
#include "command/NotchToolServer.h"
#include "team/ClaudeMember.h"
#include "team/CustomMember.h"
#include "team/ScreenTools.h"
#include "team/TeamFiles.h"
#include "team/TeamHandoffs.h"
#include "team/TeamPrompts.h"
#include "team/TeamReviews.h"
#include "team/TeamRouting.h"
#include "team/TeamTools.h"
#include "team/TeamTurns.h"
#include "team/TeamWaits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QProcess>

TeamRoom::TeamRoom(QObject *parent)
    : QObject(parent)
{
    appExecutable = runningExecutablePath();
    m_routing = std::make_unique<TeamRouting>(m_state, m_parts);
    m_waits = std::make_unique<TeamWaits>(m_state, m_parts);
    m_handoffs = std::make_unique<TeamHandoffs>(m_state, m_parts);
    m_reviews = std::make_unique<TeamReviews>(m_state, m_parts);
    m_prompts = std::make_unique<TeamPrompts>(m_state, m_parts);
    m_tools = std::make_unique<TeamTools>(m_state, m_parts);
    m_turns = std::make_unique<TeamTurns>(m_state, m_parts);
    // The pointers are filled in after all the parts exist, so a part's constructor may keep the
    // reference to m_parts but must not call another part through it.
    m_parts.routing = m_routing.get();
    m_parts.waits = m_waits.get();
    m_parts.handoffs = m_handoffs.get();
    m_parts.reviews = m_reviews.get();
    m_parts.prompts = m_prompts.get();
    m_parts.tools = m_tools.get();
    m_parts.turns = m_turns.get();
    m_state.notices.changed = [this] { Q_EMIT changed(); };
    m_state.notices.memberChanged = [this](const QString &id) { Q_EMIT memberChanged(id); };
    m_state.notices.replyGrew = [this](const QUuid &id) { Q_EMIT replyGrew(id); };
}

TeamRoom::~TeamRoom()
{
    // Done in the destructor's body, while the room's members still exist; afterwards they are
    // destroyed one after another.
    m_waits->clear();
}

// --- Members --------------------------------------------------------------------------------------

QList<TeamMember> TeamRoom::freshMembers() const
{
    QList<TeamMember> fresh;
    for (const TeamMember &m : m_state.members())
        fresh.append(m.fresh());
    return fresh;
}

void TeamRoom::addMember(TeamMember::Kind kind, const std::optional<QString> &name, const std::optional<QString> &command)
{
    // Members can't be added, removed or renamed while anyone is working or waiting.
    if (isBusy())
        return;
    QList<TeamMember> list = m_state.members();
    list.append(TeamMember::make(kind, list, name, command));
    ChatConversation c = m_state.conversation();
    c.members = list;
    m_state.storeConversation(c);
    m_state.saveChat();
    Q_EMIT changed();
}

void TeamRoom::removeMember(const QString &id)
{
    QList<TeamMember> list = m_state.members();
    // The last member can't be removed, so a room that has members never becomes empty this way.
    if (isBusy() || list.size() <= 1)
        return;
    list.removeIf([&](const TeamMember &m) { return m.id == id; });
    ChatConversation c = m_state.conversation();
    c.members = list;
    m_state.storeConversation(c);
    m_state.drivers.erase(id);
    // A target that names the removed member would point at nobody, so it falls back to everyone.
    if (m_state.target == Target{Member{id}})
        setTarget(Everyone{});
    m_state.saveChat();
    Q_EMIT changed();
}

void TeamRoom::rename(const QString &id, const QString &name)
{
    if (isBusy())
        return;
    const QString clean = name.trimmed().left(24);
    // A comma or a line break would split the name in the bridge's list of teammates.
    if (clean.isEmpty() || clean.contains(QLatin1Char(',')) || clean.contains(QLatin1Char('\n'))
        || clean.contains(QLatin1Char('\r')))
        return;
    QList<TeamMember> list = m_state.members();
    // Names are unique whatever their case. The member itself is left out of the comparison, so
    // "ada" can still become "Ada".
    for (const TeamMember &m : list) {
        if (m.id != id && m.name.toLower() == clean.toLower())
            return;
    }
    for (TeamMember &m : list) {
        if (m.id == id) {
            m.name = clean;
            break;
        }
    }
    ChatConversation c = m_state.conversation();
    // An unchanged list isn't stored again, though the chat is saved and the signal sent either
    // way.
    if (c.members != list) {
        c.members = list;
        m_state.storeConversation(c);
    }
    m_state.saveChat();
    Q_EMIT changed();
}

// Has no busy check, unlike rename, so a member's look can change in the middle of its turn.
void TeamRoom::setAvatar(const QString &id, const QString &style, bool night)
{
    QList<TeamMember> list = m_state.members();
    for (TeamMember &m : list) {
        if (m.id == id) {
            m.style = style;
            m.ground = night ? QStringLiteral("night") : QStringLiteral("pastel");
            break;
        }
    }
    ChatConversation c = m_state.conversation();
    if (c.members != list) {
        c.members = list;
        m_state.storeConversation(c);
    }
    m_state.saveChat();
    Q_EMIT changed();
}

void TeamRoom::setTarget(const Target &target)
{
    // Setting the same target again sends no signal.
    if (m_state.target == target)
        return;
    m_state.target = target;
    Q_EMIT targetChanged();
}

// --- Questions ---------------------------------------------------------------------------------------

bool TeamRoom::isBusy() const
{
    // A wait that is still open keeps the room busy even when no member is working at that moment.
    return m_state.anyWorking() || !m_waits->isEmpty();
}

std::optional<std::pair<TeamMember, ChatApproval>> TeamRoom::pendingApproval() const
{
    // If several members wait for an OK, the first in member order is returned; the next one comes
    // up once that is answered.
    for (const TeamMember &m : m_state.members()) {
        if (m.kind != TeamMember::Kind::claude)
            continue;
        if (const ClaudeMember *c = m_state.claudeDriver(m.id); c && c->approval())
            return std::pair{m, *c->approval()};
    }
    return std::nullopt;
}

std::optional<ChatApproval> TeamRoom::memberApproval(const QString &memberID) const
{
    const ClaudeMember *c = m_state.claudeDriver(memberID);
    return c ? c->approval() : std::nullopt;
}

// --- Activity ----------------------------------------------------------------------------------------

std::optional<QString> TeamRoom::statusLine() const
{
    // A pending approval comes before everything else, since the work it holds up needs the
    // person.
    if (const auto pending = pendingApproval())
        return pending->first.name + QStringLiteral(" needs your OK");
    const QList<TeamMember> list = m_state.members();
    QList<TeamMember> working;
    for (const TeamMember &m : list) {
        if (m_state.isWorking(m.id))
            working.append(m);
    }
    for (const TeamMember &m : list) {
        // Tidying is mentioned only if nobody works; otherwise the loop ends and the working
        // members decide the line.
        if (m_state.tidying.contains(m.id)) {
            if (working.isEmpty())
                return m.name + QStringLiteral(" · tidying up its memory");
            break;
        }
    }
    if (working.size() >= 2)
        return QString::number(working.size()) + QStringLiteral(" working together");
    // One working member is shown with its own status, or "Writing" if it has none; two or more
    // give a count such as "2 working together".
    if (working.size() == 1)
        return working.first().name + QStringLiteral(" · ") + memberStatus(working.first().id).value_or(QStringLiteral("Writing"));
    return std::nullopt;
}

std::optional<QString> TeamRoom::memberStatus(const QString &id) const
{
    if (m_state.tidying.contains(id))
        return QStringLiteral("Tidying up its memory");
    // A member that is still working shows its driver's status even if it has run out of usage.
    // The return time is turned into local time for display.
    if (!m_state.isWorking(id) && m_routing->isOutOfUsage(id))
        return QStringLiteral("Out of usage · back ~")
            + shortTimeOfDay(m_routing->backAt(id).toLocalTime().time());
    const MemberDriver *d = m_state.driver(id);
    return d ? d->status() : std::nullopt;
}

std::optional<QDateTime> TeamRoom::startedAt(const QString &id) const
{
    const MemberDriver *d = m_state.driver(id);
    return d ? d->startedAt() : std::nullopt;
}

std::optional<QDateTime> TeamRoom::heardAt(const QString &id) const
{
    const MemberDriver *d = m_state.driver(id);
    return d ? d->heardAt() : std::nullopt;
}

QList<TeamRoom::Tint> TeamRoom::glowTints() const
{
    // Members held up by an approval or a wait don't glow. A tint is listed once however many
    // members share it: two active Claude members and one active custom member give two tints, as
    // any other kind uses the chatGPT one.
    QList<Tint> tints;
    for (const TeamMember &m : m_state.members()) {
        if (!m_state.isWorking(m.id))
            continue;
        if (m.kind == TeamMember::Kind::claude) {
            if (const ClaudeMember *c = m_state.claudeDriver(m.id); c && c->approval())
                continue;
        }
        if (m_waits->isWaiting(m.id))
            continue;
        const Tint tint = m.kind == TeamMember::Kind::claude ? Tint::claude : Tint::chatGPT;
        if (!tints.contains(tint))
            tints.append(tint);
    }
    return tints;
}

// --- Stop, reset, approvals ----------------------------------------------------------------------------

QString TeamRoom::stoppedNote()
{
    return QStringLiteral("Stopped. Changes already made are still in the project.");
}

void TeamRoom::stop()
{
    // Read before anything is cleared, because the steps below change what isBusy would answer.
    const bool wasBusy = isBusy();
    // Set first, so that whatever members report while ending starts no cross-check or fixing
    // turn, and settle leaves queued messages alone.
    m_state.stopping = true;
    m_state.afterTidy.clear();
    const ChatConversation c = m_state.conversation();
    for (const ChatMessage &message : c.messages) {
        // A card with a chat but no receiving member is work done in another chat's room, so that
        // room has to be stopped as well.
        if (message.handoff && message.handoff->chatID && !message.handoff->toID
            && message.handoff->state == HandoffState::working) {
            if (TeamChat *owner = m_state.chat())
                owner->teamRoom(*message.handoff->chatID).stop();
        }
    }
    // The loop walks the copy taken above while updateHandoff changes the stored conversation.
    for (qsizetype i = 0; i < c.messages.size(); ++i) {
        const ChatMessage &message = c.messages.at(i);
        if (!message.handoff || !message.handoff->state.isUnfinished())
            continue;
        m_state.updateHandoff(message.id, [](ChatHandoff &h) {
            h.state = HandoffState::interrupted;
            h.report = stoppedNote();
        });
    }
    if (wasBusy) {
        // The transcript says the work was stopped, so a half-written reply above it does not
        // read as a finished one.
        ChatConversation stopped = m_state.conversation();
        // The note goes into a newly read conversation, not into c: storing c would turn the cards
        // just marked as interrupted back to unfinished.
        ChatMessage note = ChatMessage::make(ChatRole::error, stoppedNote());
        note.isNote = true;
        stopped.messages.append(note);
        m_state.storeConversation(stopped);
    }
    m_handoffs->clearTasks();
    m_state.saveChat();
    m_waits->clear();
    for (auto &[id, driver] : m_state.drivers)
        driver->terminate();
    Q_EMIT changed();
    // While a process is still ending, finishRequest would return without doing anything, so in
    // that case it is left to a later call, such as the one in settle.
    if (!m_state.hasProcess())
        finishRequest();
}

void TeamRoom::reset()
{
    // Refused while a process lives, because the drivers are thrown away below. The conversation
    // itself isn't touched.
    if (m_state.hasProcess())
        return;
    m_state.closeTimer.cancel();
    m_waits->clear();
    m_state.drivers.clear();
    m_turns->forget();
    m_handoffs->forget();
    m_prompts->forget();
    setTarget(Everyone{});
    Q_EMIT changed();
}

void TeamRoom::answer(const QString &memberID, bool allow)
{
    ClaudeMember *c = m_state.claudeDriver(memberID);
    if (!c)
        return;
    // The tool's name comes from the pending approval, so it has to be read before the answer is
    // given. Allowing one look at the screen is remembered in the state; a refusal isn't.
    if (allow && c->approval() && screenToolName(c->approval()->tool) == QStringLiteral("screen_look"))
        m_state.screenLookAllowed = true;
    c->answer(allow);
}

void TeamRoom::allowAll()
{
    if (!m_state.allowsAll) {
        m_state.allowsAll = true;
        Q_EMIT changed();
    }
    // Setting the flag doesn't answer what is already pending, so those approvals are granted here
    // one by one.
    for (auto &[id, driver] : m_state.drivers) {
        if (auto *claude = dynamic_cast<ClaudeMember *>(driver.get()); claude && claude->approval())
            claude->answer(true);
    }
}

// --- The person ---------------------------------------------------------------------------------------

void TeamRoom::send(const QString &text, bool later, const std::optional<Target> &target,
                    const std::optional<QString> &audio, const QStringList &files)
{
    // A message that can't be delivered leaves no trace: nothing is copied, stored or reset before
    // this check.
    if (!m_routing->canDeliver(text, target))
        return;
    const QStringList copies = copyAttachments(files);
    m_handoffs->beginRequest();
    m_state.stopping = false;
    // Lets members who were cross-checked during the last request be checked again.
    m_reviews->beginRequest();
    // "Allow everything" holds for one request of the person.
    if (m_state.allowsAll) {
        m_state.allowsAll = false;
        Q_EMIT changed();
    }
    m_state.voiceSession = audio.has_value();
    // A mention in the text wins over the target passed in, and that wins over the room's current
    // one. If the room is set to everyone and the text mentions one member, that member alone is
    // the target.
    const Target effective = m_routing->mentions(text).value_or(target.value_or(m_state.target));
    ChatMessage message = ChatMessage::make(ChatRole::user, text);
    if (!copies.isEmpty())
        message.files = copies;
    message.audio = audio;
    // The member's id is kept on the message, which is how deliverQueued can find the same target
    // again later.
    if (const auto *one = std::get_if<Member>(&effective)) {
        if (const auto found = m_state.member(one->id)) {
            message.memberID = found->id;
            message.author = TeamMember::provider(found->kind);
        }
    }
    // Asking for later delivery has an effect only in a busy room; in an idle one the message goes
    // out at once.
    const bool queued = later && isBusy();
    if (queued)
        message.queued = true;
    m_state.storeMembers(m_state.members());
    ChatConversation c = m_state.conversation();
    c.members = m_state.members();
    c.messages.append(message);
    m_state.storeConversation(c);
    m_state.busy(true);
    // The transcript keeps the person's own text, while the members get the version deliveryText
    // builds with attachments and screen context.
    if (!queued)
        m_routing->deliver(m_prompts->deliveryText(text, copies), effective);
    m_state.saveChat();
}

void TeamRoom::deliverQueued(const QUuid &messageID)
{
    ChatConversation c = m_state.conversation();
    for (ChatMessage &message : c.messages) {
        if (message.id != messageID)
            continue;
        // A message that was already delivered has lost its flag, so a second call for it does
        // nothing.
        if (!message.queued.value_or(false))
            return;
        message.queued.reset();
        const ChatMessage copy = message;
        // Stored without the flag before delivery, so that settle can't pick up the same message
        // again.
        m_state.storeConversation(c);
        m_state.busy(true);
        const Target target = copy.memberID ? Target{Member{*copy.memberID}} : Target{Everyone{}};
        m_routing->deliver(m_prompts->deliveryText(copy.text, copy.files.value_or(QStringList{})), target);
        m_state.saveChat();
        return;
    }
}

void TeamRoom::dropQueued(const QUuid &messageID)
{
    ChatConversation c = m_state.conversation();
    // The flag is checked along with the id, so a message that has gone out in the meantime stays
    // in the transcript.
    c.messages.removeIf([&](const ChatMessage &m) { return m.id == messageID && m.queued.value_or(false); });
    m_state.storeConversation(c);
    m_state.saveChat();
    // The dropped message may have been the last thing pending, so an idle room can now move on to
    // the next one or finish.
    settle();
}

void TeamRoom::react(const QUuid &messageID, const QString &emoji)
{
    ChatConversation c = m_state.conversation();
    for (ChatMessage &message : c.messages) {
        if (message.id != messageID)
            continue;
        // A message holds one reaction at most. Choosing the same emoji again takes it away
        // without telling the writer, and another emoji replaces it.
        if (message.reactions && message.reactions->contains(emoji)) {
            message.reactions.reset();
            m_state.storeConversation(c);
            m_state.saveChat();
            return;
        }
        message.reactions = QStringList{emoji};
        const ChatMessage copy = message;
        m_state.storeConversation(c);
        m_state.saveChat();
        if (copy.role != ChatRole::assistant)
            return;
        const auto writer = m_state.author(copy);
        if (!writer)
            return;
        const QString note = TeamPrompts::reactionNote(emoji, copy.text);
        // A Claude member in the middle of its turn hears the note right away. For the others it
        // is kept until their next turn.
        ClaudeMember *driver = writer->kind == TeamMember::Kind::claude ? m_state.claudeDriver(writer->id) : nullptr;
        if (driver && driver->isWorking())
            driver->send(note);
        else
            m_prompts->addFeedback(writer->id, note);
        return;
    }
}

void TeamRoom::screenEscaped(const QString &name)
{
    if (!isBusy())
        return;
    ChatConversation c = m_state.conversation();
    ChatMessage note = ChatMessage::make(ChatRole::assistant, QStringLiteral("You pressed Esc · ") + name
                                                                  + QStringLiteral(" stopped using your screen"));
    note.isNote = true;
    c.messages.append(note);
    // Stored before stop(), which adds its own note, so the reason is read above "Stopped."
    m_state.storeConversation(c);
    stop();
}

QStringList TeamRoom::copyAttachments(const QStringList &paths) const
{
    if (paths.isEmpty())
        return {};
    const QString base = m_state.chatFolder() + QStringLiteral("/Attachments");
    // A new folder for this call keeps its files apart from those of earlier messages with the
    // same names.
    const QString target = base + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    QStringList result;
    for (const QString &path : paths) {
        // Files already under Attachments, such as pictures from savePastedImage, are used where
        // they are.
        if (path.startsWith(base + QLatin1Char('/'))) {
            result.append(path);
            continue;
        }
        const QString copy = target + QLatin1Char('/') + QFileInfo(path).fileName();
        bool copied = false;
        // Two files of one name in the same message would collide: with /a/x.txt and /b/x.txt, the
        // first is copied and the second keeps its original path.
        if (QDir().mkpath(target) && !QFileInfo::exists(copy)) {
            // QFile::copy doesn't copy folders, so cp does that and the call waits for it. The
            // "--" ends the options, so a path that begins with a dash isn't read as one.
            if (QFileInfo(path).isDir())
                copied = QProcess::execute(QStringLiteral("/bin/cp"), {QStringLiteral("-R"), QStringLiteral("--"), path, copy}) == 0;
            else
                copied = QFile::copy(path, copy);
        }
        // A failed copy falls back to the original path, so the result has as many entries as the
        // input, in the same order.
        result.append(copied ? copy : path);
    }
    return result;
}

std::optional<QString> TeamRoom::savePastedImage(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    const QString folder = m_state.chatFolder() + QStringLiteral("/Attachments/Pasted");
    QDir().mkpath(folder);
    // The time is in UTC, and its colons become dots for the file name: 09:05:07 is written as
    // 09.05.07.
    QString stamp = Clock::instance().now().toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    stamp.replace(QLatin1Char(':'), QLatin1Char('.'));
    // Two pictures in one second keep both: the second is numbered.
    QString path = folder + QStringLiteral("/Pasted ") + stamp + QStringLiteral(".png");
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder + QStringLiteral("/Pasted ") + stamp + QLatin1Char(' ') + QString::number(n) + QStringLiteral(".png");
    if (!image.save(path, "PNG"))
        return std::nullopt;
    return path;
}

// --- The request's end --------------------------------------------------------------------------------

void TeamRoom::settle()
{
    // Cancelled before the busy check, so a close planned earlier can't fire once work has started
    // again. The timer is set anew below if it is still needed.
    m_state.closeTimer.cancel();
    if (isBusy())
        return;
    if (!m_state.stopping) {
        for (const ChatMessage &message : m_state.conversation().messages) {
            // The oldest queued message goes out alone; the ones after it wait for later calls.
            if (message.queued.value_or(false)) {
                deliverQueued(message.id);
                return;
            }
        }
    }
    // With no Claude process left there is nothing to close, so the request ends now.
    if (std::none_of(m_state.drivers.begin(), m_state.drivers.end(), [](const auto &entry) {
            const auto *claude = dynamic_cast<const ClaudeMember *>(entry.second.get());
            return claude && claude->hasProcess();
        })) {
        finishRequest();
        return;
    }
    QPointer<TeamRoom> self(this);
    // Idle processes get 1.5 seconds before their input is closed. The room may be gone by then,
    // hence the guarded pointer.
    m_state.closeTimer.start(1500, [self] {
        if (self)
            self->closeIdle();
    });
}

void TeamRoom::finishRequest()
{
    if (m_state.hasProcess())
        return;
    m_state.emitEvent({Event::Kind::done, {}, {}, {}});
    if (!m_state.stopping) {
        const ChatConversation c = m_state.conversation();
        // The chime is for a request that ran to its end; it stays silent after a stop, or if the
        // person's own message is still the last one.
        if ((c.messages.isEmpty() || c.messages.last().role != ChatRole::user) && chime)
            chime();
    }
    if (m_state.stopping) {
        // The stop's note stays under whatever the members wrote as they ended.
        ChatConversation c = m_state.conversation();
        // Searched from the end, so the latest stop is the one moved: question, stop note, late
        // reply becomes question, late reply, stop note.
        for (qsizetype i = c.messages.size() - 1; i >= 0; --i) {
            const ChatMessage &m = c.messages.at(i);
            if (m.role != ChatRole::error || !m.isNote.value_or(false) || m.text != stoppedNote())
                continue;
            if (i != c.messages.size() - 1) {
                c.messages.append(c.messages.takeAt(i));
                m_state.storeConversation(c);
            }
            break;
        }
    }
    // Cleared only now, since the chime and the note's place above depend on it.
    m_state.stopping = false;
    m_turns->dropQueues();
    m_state.busy(false);
    m_state.saveChat();
    // Comes last, when the room is no longer marked busy and the chat is saved, because tidying
    // goes on after the request.
    tidy();
}

void TeamRoom::closeIdle()
{
    // Asked again because a new turn may have begun while the timer ran.
    if (isBusy())
        return;
    for (auto &[id, driver] : m_state.drivers) {
        auto *claude = dynamic_cast<ClaudeMember *>(driver.get());
        if (!claude)
            continue;
        // Closing the input lets the process end by itself. If it is still there ten seconds later
        // it is stopped; the two guarded pointers cover a driver or process that went away in
        // between.
        claude->closeInput();
        if (AgentProcess *process = claude->process()) {
            QPointer<ClaudeMember> member(claude);
            QPointer<AgentProcess> watched(process);
            Clock::instance().schedule(10000, [member, watched] {
                if (member && watched)
                    member->stop(watched);
            });
        }
    }
}

void TeamRoom::tidy()
{
    if (!tidyHook)
        return;
    const QString where = m_state.folder();
    for (const TeamMember &m : m_state.members()) {
        // Tidies Claude members that have a session and a recorded memory value above 0.6. Exactly
        // 0.6 is left alone, and a member already being tidied isn't started twice.
        if (m.kind != TeamMember::Kind::claude || m_state.tidying.contains(m.id) || !m_state.memory.contains(m.id)
            || m_state.memory.value(m.id) <= 0.6 || !m.sessionID)
            continue;
        // Marked before the hook is called, so that tidied can clear the mark even if the hook
        // answers at once.
        m_state.tidying.insert(m.id);
        Q_EMIT changed();
        QPointer<TeamRoom> self(this);
        // The id is copied because the answer can come after the loop, when m no longer exists.
        const QString id = m.id;
        tidyHook(*m.sessionID, where, [self, id](const std::optional<QString> &session) {
            if (self)
                self->tidied(session, id);
        });
    }
}

void TeamRoom::tidied(const std::optional<QString> &session, const QString &id)
{
    m_state.tidying.remove(id);
    // Without a session the member keeps its old one and its memory value, but the mark is gone
    // and the postponed actions below still run.
    if (session) {
        const auto current = m_state.member(id);
        if (!current || current->sessionID != session) {
            QList<TeamMember> list = m_state.members();
            for (TeamMember &m : list) {
                if (m.id == id) {
                    m.sessionID = session;
                    break;
                }
            }
            ChatConversation c = m_state.conversation();
            if (!c.members || *c.members != list) {
                c.members = list;
                m_state.storeConversation(c);
            }
        }
        // The driver goes even if the session id came back unchanged, so it isn't carried over
        // from before the tidying.
        if (m_state.claudeDriver(id))
            m_state.drivers.erase(id);
        // 0.1 is below the limit in tidy, so the member isn't picked again until a higher value is
        // recorded.
        m_state.memory.insert(id, 0.1);
    }
    Q_EMIT changed();
    m_state.saveChat();
    // take empties the entry before anything runs, so an action that postpones something new
    // doesn't change the list being walked, and none runs twice.
    const QList<std::function<void()>> actions = m_state.afterTidy.take(id);
    for (const auto &action : actions)
        action();
}
