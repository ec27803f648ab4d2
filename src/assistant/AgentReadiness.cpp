// What a chat learns from and asks of the installed agents: readiness and sign-in, usage and
// models.
#include "assistant/AgentReadiness.h"

#include "assistant/AgentChat.h"
#include "agents/AgentExecutables.h"
#include "assistant/AgentSignIn.h"
#include "assistant/ChatFolder.h"
#include "assistant/InBackground.h"
#include "platform/Log.h"
#include "store/DataFiles.h"

#include <QFile>
#include <QPointer>

namespace {

constexpr qint64 kRecheckMs = 60000;
constexpr qint64 kWatchTickMs = 5000;
constexpr qint64 kWatchLengthMs = 180000;

} // namespace

AgentReadiness::AgentReadiness(AgentChat &chat)
    : m_chat(chat)
{
}


void AgentReadiness::checkReadiness()
{
    const QDateTime now = Clock::instance().now();
    auto due = [&](Provider p) { return !m_checkedAt.contains(p) || m_checkedAt.value(p).msecsTo(now) >= kRecheckMs; };
    QList<Provider> providers{Provider::claude};
    if (!m_chat.m_isHelper) {
        providers.append(Provider::chatGPT);
        if (due(Provider::chatGPT))
            refreshCodexUsage(std::nullopt);
    }
    for (const Provider provider : providers) {
        if (!due(provider))
            continue;
        m_checkedAt.insert(provider, now);
        const auto executable = AgentExecutables::executable(provider);
        if (!executable) {
            m_chat.setReadiness(provider, Readiness::notInstalled);
            if (provider == Provider::claude)
                m_chat.setReadiness(Provider::ombrel, Readiness::notInstalled);
            continue;
        }
        auto markChecking = [this](Provider p) {
            if (!m_chat.m_readiness.contains(p) || m_chat.m_readiness.value(p) == Readiness::notInstalled)
                m_chat.setReadiness(p, Readiness::checking);
        };
        markChecking(provider);
        if (provider == Provider::claude)
            markChecking(Provider::ombrel);
        const QString path = *executable;
        const QString folder = chatFolder(m_chat.m_dataFolder);
        inBackground<AgentSignIn::Status>(
            &m_chat, [provider, path, folder] { return AgentSignIn::status(provider, path, folder); },
            [this, provider](const AgentSignIn::Status &status) {
                const bool signedIn = status != AgentSignIn::Status::signedOut;
                const Readiness readiness = signedIn ? Readiness::ready : Readiness::signIn;
                m_chat.setReadiness(provider, readiness);
                if (provider == Provider::claude)
                    m_chat.setReadiness(Provider::ombrel, readiness);
                if (signedIn) {
                    m_chat.removeNeedsSignIn(provider);
                    if (provider == Provider::claude)
                        m_chat.removeNeedsSignIn(Provider::ombrel);
                }
            });
    }
}

void AgentReadiness::openSignIn(std::optional<Provider> given)
{
    const Provider asked = given.value_or(m_chat.m_provider);
    const Provider provider = asked.cliProvider();
    const auto executable = AgentExecutables::executable(provider);
    if (!executable)
        return;
    const QString path = chatFolder(m_chat.m_dataFolder) + QLatin1Char('/') + AgentSignIn::scriptName(provider);
    QString error;
    if (!writeFileAtomically(path, AgentSignIn::scriptText(provider, *executable).toUtf8(), &error)
        || !QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                            | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                            | QFileDevice::ExeOther)) {
        logLine(QStringLiteral("couldn't write the sign-in script: ") + (error.isEmpty() ? QStringLiteral("permissions") : error));
        return;
    }
    if (!m_chat.m_services.openTerminal(path)) {
        // No terminal to open: the chat tells the person what to run themselves.
        Message note = Message::make(ChatRole::error, QStringLiteral("No terminal could be opened. To sign in, run this in a terminal: ")
                                                         + AgentSignIn::loginCommand(provider, *executable));
        note.isNote = true;
        Conversation c = m_chat.conversation(asked);
        c.messages.append(note);
        m_chat.setConversation(c, asked);
        m_chat.save();
    }
    watchSignIn(provider);
}

void AgentReadiness::watchSignIn(Provider provider)
{
    m_signInWatch.cancel();
    m_signInWatchEnds = Clock::instance().now().addMSecs(kWatchLengthMs);
    QPointer<AgentChat> self(&m_chat);
    std::shared_ptr<std::function<void()>> tick = std::make_shared<std::function<void()>>();
    *tick = [self, provider, weakTick = std::weak_ptr<std::function<void()>>(tick)] {
        if (!self || Clock::instance().now() >= self->m_agents->m_signInWatchEnds)
            return;
        if (self->m_readiness.value(provider, Readiness::checking) == Readiness::ready && self->m_readiness.contains(provider))
            return;
        self->m_agents->m_checkedAt.remove(provider);
        self->checkReadiness();
        if (const auto next = weakTick.lock())
            self->m_agents->m_signInWatch.start(kWatchTickMs, [next] { (*next)(); });
    };
    // The tick holds itself only through the pending work, so a finished watch frees it.
    m_signInWatch.start(kWatchTickMs, [tick] { (*tick)(); });
}

void AgentReadiness::refreshCodexUsage(const std::optional<QString> &sessionID)
{
    inBackground<std::optional<AgentModels::Usage>>(
        &m_chat, [sessionID] { return AgentModels::codexUsage(sessionID, Clock::instance().now()); },
        [this](const std::optional<AgentModels::Usage> &usage) { storeCodexUsage(usage); });
}

void AgentReadiness::storeCodexUsage(const std::optional<AgentModels::Usage> &usage)
{
    if (!usage)
        return;
    if (m_chat.m_usage.contains(Provider::chatGPT) && m_chat.m_usage.value(Provider::chatGPT).at > usage->at)
        return;
    if (m_chat.m_usage.value(Provider::chatGPT) == *usage && m_chat.m_usage.contains(Provider::chatGPT))
        return;
    m_chat.m_usage.insert(Provider::chatGPT, *usage);
    Q_EMIT m_chat.usageChanged();
}

void AgentReadiness::refreshClaudeLatest()
{
    const auto executable = AgentExecutables::executable(Provider::claude);
    if (!executable)
        return;
    QPointer<AgentChat> self(&m_chat);
    AgentModels::loadClaudeLatest(*executable, &m_chat, [self](const QHash<QString, QString> &latest) {
        if (!self || latest.isEmpty() || latest == self->m_claudeLatest)
            return;
        self->m_claudeLatest = latest;
        Q_EMIT self->claudeLatestChanged();
    });
}

void AgentReadiness::chooseModel(const QString &model, Provider provider)
{
    const Provider target = provider == Provider::chatGPT ? Provider::chatGPT : Provider::claude;
    AgentModels::setModel(model, target);
    if (m_chat.m_chosenModel.value(target) != model || !m_chat.m_chosenModel.contains(target)) {
        m_chat.m_chosenModel.insert(target, model);
        Q_EMIT m_chat.chosenModelChanged();
    }
}
