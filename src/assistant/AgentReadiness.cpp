// What a chat learns from and asks of the installed agents: readiness and sign-in, usage and
// models.
#include "assistant/AgentReadiness.h"

#include "agents/AgentExecutables.h"
#include "assistant/AgentSignIn.h"
#include "assistant/ChatFolder.h"
#include "assistant/InBackground.h"
#include "platform/Log.h"
#include "store/DataFiles.h"

#include <QFile>
#include <QPointer>

namespace {

// A provider is asked again after one minute at the earliest, except during a sign-in watch, which
// asks every five seconds for up to three minutes, or about 35 times.
constexpr qint64 kRecheckMs = 60000;
constexpr qint64 kWatchTickMs = 5000;
constexpr qint64 kWatchLengthMs = 180000;

} // namespace

AgentReadiness::AgentReadiness(ChatState &state, ChatOwner owner, std::function<bool(const QString &)> openTerminal)
    : m_state(state)
    , m_owner(std::move(owner))
    , m_openTerminal(std::move(openTerminal))
{
}

void AgentReadiness::checkReadiness()
{
    const QDateTime now = Clock::instance().now();
    auto due = [&](Provider p) { return !m_checkedAt.contains(p) || m_checkedAt.value(p).msecsTo(now) >= kRecheckMs; };
    QList<Provider> providers{Provider::claude};
    if (!m_owner.isHelper) {
        providers.append(Provider::chatGPT);
        // Must come before the loop, which stamps the provider as checked and so makes due()
        // false.
        if (due(Provider::chatGPT))
            refreshCodexUsage(std::nullopt);
    }
    for (const Provider provider : providers) {
        if (!due(provider))
            continue;
        // Stamped when the check starts, not when it answers, so further calls within the minute
        // do not start another one.
        m_checkedAt.insert(provider, now);
        const auto executable = AgentExecutables::executable(provider);
        if (!executable) {
            m_state.setReadiness(provider, Readiness::notInstalled);
            // Ombrel runs on Claude's executable and sign-in, so it takes over Claude's readiness
            // here and below.
            if (provider == Provider::claude)
                m_state.setReadiness(Provider::ombrel, Readiness::notInstalled);
            continue;
        }
        auto markChecking = [this](Provider p) {
            // Only an unknown or formerly missing agent shows as checking. A recheck of a ready
            // one keeps its state until the answer comes, so it does not flicker every minute.
            if (!m_state.readiness().contains(p) || m_state.readiness().value(p) == Readiness::notInstalled)
                m_state.setReadiness(p, Readiness::checking);
        };
        markChecking(provider);
        if (provider == Provider::claude)
            markChecking(Provider::ombrel);
        const QString path = *executable;
        const QString folder = chatFolder(m_owner.dataFolder);
        inBackground<AgentSignIn::Status>(
            m_owner.object, [provider, path, folder] { return AgentSignIn::status(provider, path, folder); },
            [this, provider](const AgentSignIn::Status &status) {
                // Only a definite signedOut asks for a sign-in; every other status counts as
                // ready.
                const bool signedIn = status != AgentSignIn::Status::signedOut;
                const Readiness readiness = signedIn ? Readiness::ready : Readiness::signIn;
                m_state.setReadiness(provider, readiness);
                if (provider == Provider::claude)
                    m_state.setReadiness(Provider::ombrel, readiness);
                if (signedIn)
                    this->signedIn(provider);
                else if (!m_watched.contains(provider))
                    // A sign-in made outside the app shows within seconds, not at the next minute.
                    watchSignIn(provider);
            });
    }
}

void AgentReadiness::signedIn(Provider provider)
{
    m_state.removeNeedsSignIn(provider);
    if (provider == Provider::claude)
        m_state.removeNeedsSignIn(Provider::ombrel);
    // What the chat said about signing in by hand no longer holds.
    bool dropped = false;
    for (const Provider shown : {Provider::claude, Provider::chatGPT, Provider::ombrel, Provider::team}) {
        if (shown.cliProvider() != provider)
            continue;
        Conversation c = m_state.conversation(shown);
        // Notes are recognised by their opening words, since the command after them varies. Other
        // errors stay, and the chats are saved once, only if something was removed.
        const auto removed = c.messages.removeIf([](const Message &m) {
            return m.role == ChatRole::error && m.isNote.value_or(false) && m.text.startsWith(noTerminalNote());
        });
        if (removed > 0) {
            m_state.setConversation(c, shown);
            dropped = true;
        }
    }
    if (dropped)
        m_owner.save();
}

// Used both to write the note and to find it again, so notes stored with an older wording would no
// longer be removed.
QString AgentReadiness::noTerminalNote()
{
    return QStringLiteral("No terminal could be opened. To sign in, run this in a terminal: ");
}

// The script and command belong to the provider's command-line agent, while a note goes into the
// chat that asked. Without an executable nothing happens.
void AgentReadiness::openSignIn(Provider asked)
{
    const Provider provider = asked.cliProvider();
    const auto executable = AgentExecutables::executable(provider);
    if (!executable)
        return;
    const QString path = chatFolder(m_owner.dataFolder) + QLatin1Char('/') + AgentSignIn::scriptName(provider);
    QString error;
    // The script needs its execute bits as well as its text. If either step fails it is logged and
    // no watch begins; an empty error text means the permissions failed.
    if (!writeFileAtomically(path, AgentSignIn::scriptText(provider, *executable).toUtf8(), &error)
        || !QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                            | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                            | QFileDevice::ExeOther)) {
        logLine(QStringLiteral("couldn't write the sign-in script: ") + (error.isEmpty() ? QStringLiteral("permissions") : error));
        return;
    }
    if (!m_openTerminal(path)) {
        // No terminal to open: the chat tells the person what to run themselves.
        Message note = Message::make(ChatRole::error, noTerminalNote() + AgentSignIn::loginCommand(provider, *executable));
        note.isNote = true;
        Conversation c = m_state.conversation(asked);
        c.messages.append(note);
        m_state.setConversation(c, asked);
        m_owner.save();
    }
    // Watched even when no terminal opened, because the person may run the command by hand.
    watchSignIn(provider);
}

void AgentReadiness::watchSignIn(Provider provider)
{
    m_watched.insert(provider);
    // One end time serves all watched providers, so a newly added one extends the watch for the
    // others too.
    m_signInWatchEnds = Clock::instance().now().addMSecs(kWatchLengthMs);
    // A member, so the watch goes with the chat.
    m_signInWatch.start(kWatchTickMs, [this] { watchTick(); });
}

void AgentReadiness::watchTick()
{
    if (Clock::instance().now() >= m_signInWatchEnds) {
        m_watched.clear();
        return;
    }
    for (auto it = m_watched.begin(); it != m_watched.end();) {
        if (m_state.readiness().contains(*it) && m_state.readiness().value(*it) == Readiness::ready) {
            it = m_watched.erase(it);
            continue;
        }
        // Forgetting the last check makes the provider due at once, past the one-minute limit. The
        // answer arrives in the background, so a later tick sees it and ends the watch.
        m_checkedAt.remove(*it);
        ++it;
    }
    if (m_watched.isEmpty())
        return;
    checkReadiness();
    // Each tick schedules the next, so returning early above is what stops the watch.
    m_signInWatch.start(kWatchTickMs, [this] { watchTick(); });
}

void AgentReadiness::refreshCodexUsage(const std::optional<QString> &sessionID)
{
    inBackground<std::optional<AgentModels::Usage>>(
        m_owner.object, [sessionID] { return AgentModels::codexUsage(sessionID, Clock::instance().now()); },
        [this](const std::optional<AgentModels::Usage> &usage) { storeCodexUsage(usage); });
}

void AgentReadiness::storeCodexUsage(const std::optional<AgentModels::Usage> &usage)
{
    if (!usage)
        return;
    // Readings run in the background and may finish out of order: one from 10:00 does not replace
    // one from 10:05. A missing reading keeps the last known usage.
    if (m_state.usage().contains(Provider::chatGPT) && m_state.usage().value(Provider::chatGPT).at > usage->at)
        return;
    m_state.setUsage(Provider::chatGPT, *usage);
}

void AgentReadiness::refreshClaudeLatest()
{
    const auto executable = AgentExecutables::executable(Provider::claude);
    if (!executable)
        return;
    QPointer<QObject> self(m_owner.object);
    AgentModels::loadClaudeLatest(*executable, m_owner.object, [this, self](const QHash<QString, QString> &latest) {
        // The owner is tested before the state is touched, and an empty answer keeps the models
        // already known.
        if (self && !latest.isEmpty())
            m_state.setClaudeLatest(latest);
    });
}

void AgentReadiness::chooseModel(const QString &model, Provider provider)
{
    // Everything but chatGPT shares Claude's model choice, so picking one for Ombrel or the team
    // changes it for Claude as well.
    const Provider target = provider == Provider::chatGPT ? Provider::chatGPT : Provider::claude;
    AgentModels::setModel(model, target);
    m_state.setChosenModel(target, model);
}
