// What a chat learns from and asks of the installed agents: readiness and sign-in, usage and
// models, and carrying on the person's own sessions.
#include "assistant/AgentChat.h"

#include "agents/AgentExecutables.h"
#include "assistant/AgentSignIn.h"
#include "assistant/ChatFolder.h"
#include "assistant/ChatTranscripts.h"
#include "platform/Defaults.h"
#include "platform/Log.h"
#include "store/DataFiles.h"
#include "team/TeamRoom.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

namespace {

// A finished or running readiness check counts for 60 seconds. After sign-in is opened, the watch
// looks again about every 5 seconds for at most 3 minutes.
constexpr qint64 kRecheckMs = 60000;
constexpr qint64 kWatchTickMs = 5000;
constexpr qint64 kWatchLengthMs = 180000;
// The long transcript mark is compared with transcriptSize() and can be overridden through a
// default. The context limit counts characters kept from the end of an imported conversation.
constexpr qint64 kLongTranscript = 1500000;
constexpr int kContextLimit = 8000;

// Runs `work` on the thread pool and `done` with its result on the chat's thread, unless the
// chat is gone by then.
template<class T>
void inBackground(QObject *owner, std::function<T()> work, std::function<void(const T &)> done)
{
    QPointer<QObject> guard(owner);
    // The work runs on a pool thread, so callers here capture plain copies in it and touch the
    // chat's members only in `done`, which is posted to the owner's thread.
    QThreadPool::globalInstance()->start([guard, work = std::move(work), done = std::move(done)] {
        T result = work();
        if (!guard)
            return;
        QMetaObject::invokeMethod(guard.data(), [guard, result, done] {
            if (guard)
                done(result);
        });
    });
}

} // namespace

// Claude's result also stands for Ombrel, so both change together. A helper chat asks about Claude
// alone. Answers arrive later on the chat's thread, so a caller can't read fresh readiness right
// after this returns.
void AgentChat::checkReadiness()
{
    const QDateTime now = Clock::instance().now();
    auto due = [&](Provider p) { return !m_checkedAt.contains(p) || m_checkedAt.value(p).msecsTo(now) >= kRecheckMs; };
    QList<Provider> providers{Provider::claude};
    // The usage refresh has to come before the loop, because the loop stamps the provider as
    // checked and due() would then be false.
    if (!m_isHelper) {
        providers.append(Provider::chatGPT);
        if (due(Provider::chatGPT))
            refreshCodexUsage(std::nullopt);
    }
    for (const Provider provider : providers) {
        if (!due(provider))
            continue;
        // Stamped before the answer is in, so calls during a slow check don't start a second one.
        // A missing executable is stamped too and looked for again after a minute, or sooner if
        // the stamp is removed.
        m_checkedAt.insert(provider, now);
        const auto executable = AgentExecutables::executable(provider);
        if (!executable) {
            setReadiness(provider, Readiness::notInstalled);
            if (provider == Provider::claude)
                setReadiness(Provider::ombrel, Readiness::notInstalled);
            continue;
        }
        // A provider already known as ready or signed out keeps that state while it is checked
        // again, so the views don't flicker through "checking" every minute.
        auto markChecking = [this](Provider p) {
            if (!m_readiness.contains(p) || m_readiness.value(p) == Readiness::notInstalled)
                setReadiness(p, Readiness::checking);
        };
        markChecking(provider);
        if (provider == Provider::claude)
            markChecking(Provider::ombrel);
        const QString path = *executable;
        const QString folder = chatFolder(m_dataFolder);
        inBackground<AgentSignIn::Status>(
            this, [provider, path, folder] { return AgentSignIn::status(provider, path, folder); },
            [this, provider](const AgentSignIn::Status &status) {
                // Any status but signedOut counts as ready, so a check has to say plainly that the
                // person is signed out before sign-in is asked for.
                const bool signedIn = status != AgentSignIn::Status::signedOut;
                const Readiness readiness = signedIn ? Readiness::ready : Readiness::signIn;
                setReadiness(provider, readiness);
                if (provider == Provider::claude)
                    setReadiness(Provider::ombrel, readiness);
                if (signedIn) {
                    removeNeedsSignIn(provider);
                    if (provider == Provider::claude)
                        removeNeedsSignIn(Provider::ombrel);
                }
            });
    }
}

// `asked` is the conversation the person is in and `provider` the one whose command line signs in.
// They can differ, so the script and the watch use `provider` while the note goes to `asked`.
void AgentChat::openSignIn(std::optional<Provider> given)
{
    const Provider asked = given.value_or(m_provider);
    const Provider provider = asked.cliProvider();
    const auto executable = AgentExecutables::executable(provider);
    if (!executable)
        return;
    const QString path = chatFolder(m_dataFolder) + QLatin1Char('/') + AgentSignIn::scriptName(provider);
    QString error;
    // The script is written first and then made executable (mode 755), since a terminal is to run
    // it. An empty error text in the log branch means that the write worked and the permissions
    // failed.
    if (!writeFileAtomically(path, AgentSignIn::scriptText(provider, *executable).toUtf8(), &error)
        || !QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                            | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                            | QFileDevice::ExeOther)) {
        logLine(QStringLiteral("couldn't write the sign-in script: ") + (error.isEmpty() ? QStringLiteral("permissions") : error));
        return;
    }
    if (!m_services.openTerminal(path)) {
        // No terminal to open: the chat tells the person what to run themselves.
        Message note = Message::make(ChatRole::error, QStringLiteral("No terminal could be opened. To sign in, run this in a terminal: ")
                                                         + AgentSignIn::loginCommand(provider, *executable));
        note.isNote = true;
        Conversation c = conversation(asked);
        c.messages.append(note);
        setConversation(c, asked);
        save();
    }
    // The watch starts even when no terminal opened, because the person may run the command from
    // the note by hand.
    watchSignIn(provider);
}

// Polls checkReadiness() until the provider is ready or the time is up. With a tick every 5
// seconds and an end at 180 seconds, that is about 35 checks at most.
void AgentChat::watchSignIn(Provider provider)
{
    // One timer and one end time serve all watches, so opening sign-in again replaces the earlier
    // watch, also one for another provider.
    m_signInWatch.cancel();
    m_signInWatchEnds = Clock::instance().now().addMSecs(kWatchLengthMs);
    QPointer<AgentChat> self(this);
    std::shared_ptr<std::function<void()>> tick = std::make_shared<std::function<void()>>();
    *tick = [self, provider, weakTick = std::weak_ptr<std::function<void()>>(tick)] {
        if (!self || Clock::instance().now() >= self->m_signInWatchEnds)
            return;
        if (self->m_readiness.value(provider, Readiness::checking) == Readiness::ready && self->m_readiness.contains(provider))
            return;
        // Without removing the stamp, checkReadiness() would skip the provider until its 60
        // seconds had passed. The check answers in the background, so its result is seen by a
        // later tick.
        self->m_checkedAt.remove(provider);
        self->checkReadiness();
        if (const auto next = weakTick.lock())
            self->m_signInWatch.start(kWatchTickMs, [next] { (*next)(); });
    };
    // The tick holds itself only through the pending work, so a finished watch frees it.
    m_signInWatch.start(kWatchTickMs, [tick] { (*tick)(); });
}

void AgentChat::refreshCodexUsage(const std::optional<QString> &sessionID)
{
    inBackground<std::optional<AgentModels::Usage>>(
        this, [sessionID] { return AgentModels::codexUsage(sessionID, Clock::instance().now()); },
        [this](const std::optional<AgentModels::Usage> &usage) { storeCodexUsage(usage); });
}

// Background reads can finish out of order, so a reading older than the stored one is dropped. An
// equal reading emits nothing.
void AgentChat::storeCodexUsage(const std::optional<AgentModels::Usage> &usage)
{
    if (!usage)
        return;
    if (m_usage.contains(Provider::chatGPT) && m_usage.value(Provider::chatGPT).at > usage->at)
        return;
    // value() gives a default Usage when nothing is stored, so contains() is needed to tell a
    // first reading that equals the default from a repeated one.
    if (m_usage.value(Provider::chatGPT) == *usage && m_usage.contains(Provider::chatGPT))
        return;
    m_usage.insert(Provider::chatGPT, *usage);
    Q_EMIT usageChanged();
}

void AgentChat::refreshClaudeLatest()
{
    const auto executable = AgentExecutables::executable(Provider::claude);
    if (!executable)
        return;
    QPointer<AgentChat> self(this);
    AgentModels::loadClaudeLatest(*executable, this, [self](const QHash<QString, QString> &latest) {
        // An empty answer keeps the models known so far, and an unchanged one sends no signal.
        if (!self || latest.isEmpty() || latest == self->m_claudeLatest)
            return;
        self->m_claudeLatest = latest;
        Q_EMIT self->claudeLatestChanged();
    });
}

// Sets up a conversation that forks the session and saves it at once. Then two background jobs may
// run side by side: compacting a long Claude session, which ends in finishCompaction(), and
// reading the old messages in. Each looks the conversation up again when it finishes, since it may
// have changed meanwhile.
void AgentChat::carryOn(const AgentSession &session, bool asTeam)
{
    if (!session.resumeID || m_replying || m_compacting)
        return;
    const QString resumeID = *session.resumeID;
    // The id comes from another program's files and reaches a path and a command word.
    if (!ChatTranscripts::isSafeSessionID(resumeID)) {
        logLine(QStringLiteral("carry-on: refused a session id that is not a plain name"));
        return;
    }
    const bool claudeSession = session.app == AgentSession::App::claude;
    const Provider sessionProvider = claudeSession ? Provider::claude : Provider::chatGPT;
    const Provider target = asTeam ? Provider(Provider::team) : sessionProvider;
    setProvider(target);
    // A folder that no longer exists is dropped. The conversation then counts as one without a
    // folder, which AgentCommandLines::arguments() starts with narrower tools or a read-only
    // sandbox.
    const std::optional<QString> folder =
        session.cwd && QFileInfo(*session.cwd).isDir() ? session.cwd : std::nullopt;
    std::optional<qsizetype> continuing;
    std::optional<QUuid> newTeamID;
    if (asTeam) {
        QList<TeamMember> members = currentRoom().freshMembers();
        const TeamMember::Kind kind = claudeSession ? TeamMember::Kind::claude : TeamMember::Kind::codex;
        // The first member of the session's own kind continues it. If there is none, `continuing`
        // stays empty and all members get the conversation as context instead.
        for (qsizetype i = 0; i < members.size(); ++i) {
            if (members.at(i).kind == kind) {
                continuing = i;
                members[i].forkFrom = resumeID;
                break;
            }
        }
        Conversation chat;
        chat.id = QUuid::createUuid();
        chat.folder = folder;
        chat.title = session.title;
        chat.members = members;
        newTeamID = chat.id;
        QList<Conversation> chats = m_teamChats;
        chats.prepend(chat);
        // Passing the new id selects the chat, which the later teamChat() call relies on to find
        // the continuing member.
        setTeamChats(chats, chat.id);
        room(*chat.id).setTarget(TeamRoom::Everyone{});
    } else {
        Conversation fresh;
        fresh.folder = folder;
        // The id goes into forkFrom, not sessionID, so the first run branches off and the person's
        // own session isn't written to.
        fresh.forkFrom = resumeID;
        fresh.title = session.title;
        setConversation(fresh, sessionProvider);
    }
    save();

    if (claudeSession && session.cwd) {
        // Only a positive setting replaces the built-in mark; 0 or a negative number is ignored.
        // The size must exceed the mark, so exactly 1500000 is not compacted.
        const auto limit = Defaults::standard().integer(QStringLiteral("NotchLongTranscript"));
        const qint64 threshold = limit && *limit > 0 ? *limit : kLongTranscript;
        if (ChatTranscripts::transcriptSize(resumeID, *session.cwd) > threshold) {
            // While this is set, carryOn() returns at its start, so a second session can't be
            // taken up. Each way out must clear it: here when Claude is missing, otherwise in
            // finishCompaction().
            setCompacting(true);
            const auto executable = AgentExecutables::executable(Provider::claude);
            if (!executable) {
                setCompacting(false);
            } else {
                const QString path = *executable;
                const QString cwd = *session.cwd;
                inBackground<std::optional<QString>>(
                    this, [path, resumeID, cwd] { return ChatTranscripts::compactFork(path, resumeID, cwd); },
                    [this, asTeam, target, resumeID, newTeamID, continuing](const std::optional<QString> &id) {
                        finishCompaction(id, asTeam, target, resumeID, newTeamID, continuing);
                    });
            }
        }
    }

    const std::optional<QString> cwd = session.cwd;
    const QString title = session.title;
    // The member's id is read now, on the chat's thread, because the import below runs on the
    // pool.
    std::optional<QString> continuingID;
    if (asTeam && continuing)
        continuingID = teamChat().membersOrDefault().at(*continuing).id;
    struct Imported
    {
        QList<Message> messages;
        QString context;
    };
    inBackground<Imported>(
        this,
        [claudeSession, resumeID, cwd, asTeam, continuingID] {
            Imported imported;
            imported.messages = claudeSession ? ChatTranscripts::readClaudeTranscript(resumeID, cwd)
                                              : ChatTranscripts::readCodexTranscript(resumeID);
            QStringList parts;
            // In a team, the old replies are credited to the continuing member. The context names
            // the speaker before each message, and any role but the user's is put down to the
            // agent.
            for (Message &message : imported.messages) {
                if (asTeam && message.role == ChatRole::assistant) {
                    message.author = claudeSession ? Provider::claude : Provider::chatGPT;
                    message.memberID = continuingID;
                }
                const QString speaker = message.role == ChatRole::user
                    ? QStringLiteral("The person") : (claudeSession ? QStringLiteral("Claude") : QStringLiteral("Codex"));
                parts.append(speaker + QStringLiteral(": ") + message.text);
            }
            imported.context = parts.join(QStringLiteral("\n\n"));
            return imported;
        },
        [this, target, title, asTeam, continuing](const Imported &imported) {
            Conversation c = conversation(target);
            // The title and the empty message list show that this is still the untouched
            // conversation. If the person has started another or already sent something, the
            // import is dropped rather than written over it.
            if (c.title != title || !c.messages.isEmpty())
                return;
            c.messages = imported.messages;
            if (asTeam && !imported.context.isEmpty()) {
                QList<TeamMember> members = c.membersOrDefault();
                // The continuing member has the session itself, so the others get the text. Of
                // 20000 characters they get the last 8000, which may begin in the middle of a
                // message; a shorter text is kept whole.
                for (qsizetype i = 0; i < members.size(); ++i) {
                    if (continuing && i == *continuing)
                        continue;
                    members[i].context = imported.context.right(kContextLimit);
                }
                c.members = members;
            }
            setConversation(c, target);
            save();
        });
}

// Swaps the fork mark for the compacted session's id, so the next run resumes the short session.
// Without an id, forkFrom stays and the next run forks the full session.
void AgentChat::finishCompaction(const std::optional<QString> &sessionID, bool team, Provider target,
                                 const QString &resumeID, const std::optional<QUuid> &teamChatID,
                                 std::optional<qsizetype> continuing)
{
    setCompacting(false);
    if (!sessionID)
        return;
    if (team) {
        // The chat is found by id because the person may have selected another one since. Storing
        // with m_teamChatID keeps their selection.
        QList<Conversation> chats = m_teamChats;
        for (Conversation &chat : chats) {
            if (chat.id != teamChatID)
                continue;
            if (!chat.members || !continuing || *continuing >= chat.members->size())
                return;
            (*chat.members)[*continuing].sessionID = sessionID;
            (*chat.members)[*continuing].forkFrom.reset();
            setTeamChats(chats, m_teamChatID);
            save();
            return;
        }
        return;
    }
    Conversation c = conversation(target);
    // If forkFrom no longer names this session, the conversation has moved on and the compacted id
    // must not replace what it has now.
    if (c.forkFrom == resumeID) {
        c.sessionID = sessionID;
        c.forkFrom.reset();
        setConversation(c, target);
    }
    save();
}

// The completion runs at once with nothing when Claude isn't installed, otherwise later on the
// chat's thread. If the chat is gone by then, it isn't called.
void AgentChat::tidyTeamSession(const QString &sessionID, const QString &folder,
                                std::function<void(const std::optional<QString> &)> completion)
{
    const auto executable = AgentExecutables::executable(Provider::claude);
    if (!executable) {
        completion(std::nullopt);
        return;
    }
    const QString path = *executable;
    inBackground<std::optional<QString>>(
        this, [path, sessionID, folder] { return ChatTranscripts::compactInPlace(path, sessionID, folder); },
        [completion](const std::optional<QString> &id) { completion(id); });
}
