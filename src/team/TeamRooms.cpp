/*
 * Keeps one room per chat ID and connects each to the host's callbacks, the browser panel shared
 * by these rooms and the process-wide screen tools. Calls about a single chat go through room,
 * which makes a missing room on the spot, while forget, stopBusy and claudeWaitsForApproval look
 * only at rooms that exist. The work itself is passed on to the room, its routing, its handoffs or
 * its state. Tool calls travel the other way: from a room through its hooks to the browser or
 * screen tools, with the answer coming back through a completion.
 */
#include "team/TeamRooms.h"

#include "agents/AgentExecutables.h"
#include "agents/AgentModels.h"
#include "platform/Clock.h"
#include "team/CustomMember.h"
#include "team/ProjectFiles.h"
#include "team/ScreenTools.h"
#include "team/TeamFiles.h"
#include "team/TeamHandoffs.h"
#include "team/TeamRoom.h"
#include "team/TeamRouting.h"
#include "team/browser/TeamBrowser.h"

#include <QDir>

std::unique_ptr<ChatRooms> makeTeamRooms(ChatRoomsHost host)
{
    return std::make_unique<TeamRooms>(std::move(host));
}

// m_host is declared before m_browser, so it is already filled when the browser takes dataFolder
// from it.
TeamRooms::TeamRooms(ChatRoomsHost host)
    : m_host(std::move(host))
    , m_browser(std::make_unique<TeamBrowser>(m_host.dataFolder))
{
}

// Fields are destroyed in reverse order of declaration: m_alive first, then the rooms, then the
// browser. A browser hook called while the rooms go down therefore already finds m_alive expired.
TeamRooms::~TeamRooms() = default;

TeamRoom &TeamRooms::room(const QUuid &id)
{
    if (const auto it = m_rooms.find(id); it != m_rooms.end())
        return *it->second;
    auto made = std::make_unique<TeamRoom>();
    made->setChat(m_host.chat);
    made->chatID = id;
    made->onBusy = [busy = m_host.busy, id](bool isBusy) { busy(id, isBusy); };
    made->onApproval = [approval = m_host.approval](const QString &) { approval(); };
    // The room is sender and receiver at once, so the connection ends with it.
    if (m_host.changed)
        QObject::connect(made.get(), &TeamRoom::changed, made.get(), m_host.changed);
    made->onEvent = m_host.event;
    made->tidyHook = m_host.tidy;
    made->browserTools = TeamBrowser::toolList();
    // The hook uses this, so it carries a weak copy of m_alive to learn whether this object still
    // exists. A call that comes too late is answered with an error, so the asker is not left
    // waiting.
    made->browserTool = [this, alive = std::weak_ptr<bool>(m_alive), id](const QString &tool, const QJsonObject &arguments,
                                                                       const QString &member, TeamRoom::Completion reply) {
        if (alive.expired()) {
            reply(QStringLiteral("The app closed."), true);
            return;
        }
        // Looked up on each call, so a folder chosen later counts at once; the path for screen
        // pictures below is fixed when the room is made.
        const std::optional<QString> folder = m_host.chat->teamChatByID(id).folder;
        m_browser->runTool(tool, arguments, member, folder, std::move(reply));
    };
    made->pointedAt = ProjectFiles::pointedAt;
    // The screen tools act for every room of the process; their pictures go into the chat folder.
    made->screenTools = screenToolList();
    made->screenTool = [screens = QDir(m_host.chatFolder()).filePath(QStringLiteral("Screen"))](
                           const QString &tool, const QJsonObject &arguments, const QString &member, std::function<void()> stop,
                           TeamRoom::Completion done) {
        ScreenTools::shared().run(tool, arguments, member, std::move(stop), screens, std::move(done));
    };
    made->lastScreenPicture = [] { return ScreenTools::shared().actions().latestLookPath(); };
    made->chime = m_host.chime;
    made->codexMemory = [](const QString &thread) { return AgentModels::codexContextUse(thread, Clock::instance().now()); };
    // Taken before the move, which leaves made empty. The reference stays valid while other rooms
    // are added, until forget erases this one.
    TeamRoom &ref = *made;
    m_rooms.emplace(id, std::move(made));
    return ref;
}

void TeamRooms::forget(const QUuid &id)
{
    // Uses find and not room, so that forgetting an unknown ID does not make a room first.
    if (const auto it = m_rooms.find(id); it != m_rooms.end()) {
        it->second->reset();
        m_rooms.erase(it);
    }
}

bool TeamRooms::canDeliver(const QUuid &id, const QString &text)
{
    return room(id).routing().canDeliver(text, std::nullopt);
}

void TeamRooms::send(const QUuid &id, const QString &text, bool queued, const QStringList &files)
{
    room(id).send(text, queued, std::nullopt, std::nullopt, files);
}

bool TeamRooms::isBusy(const QUuid &id)
{
    return room(id).isBusy();
}

QList<TeamMember> TeamRooms::members(const QUuid &id)
{
    return room(id).state().members();
}

QList<TeamMember> TeamRooms::freshMembers(const QUuid &id)
{
    return room(id).freshMembers();
}

void TeamRooms::addressEveryone(const QUuid &id)
{
    room(id).setTarget(TeamRoom::Everyone{});
}

void TeamRooms::stop(const QUuid &id)
{
    room(id).stop();
}

void TeamRooms::stopBusy()
{
    // The loop holds an iterator into m_rooms, so nothing that stop sets off may erase the room at
    // hand.
    for (auto &[id, room] : m_rooms) {
        if (room->isBusy())
            room->stop();
    }
}

bool TeamRooms::claudeWaitsForApproval() const
{
    for (const auto &[id, room] : m_rooms) {
        for (const TeamMember &member : room->state().conversation().membersOrDefault()) {
            if (member.kind == TeamMember::Kind::claude && room->memberApproval(member.id))
                return true;
        }
    }
    return false;
}

bool TeamRooms::isHandoffOpen(const QUuid &id, const QUuid &card)
{
    return room(id).handoffs().isOpen(card);
}

void TeamRooms::closeChatHandoff(const QUuid &id, bool failed)
{
    room(id).handoffs().closeChat(failed);
}

void TeamRooms::deliverChatResult(const QUuid &id, const QUuid &card, const QString &report, bool failed)
{
    room(id).handoffs().deliverChatResult(card, report, failed);
}

bool TeamRooms::canRun(const TeamMember &member) const
{
    switch (member.kind) {
    case TeamMember::Kind::claude: return AgentExecutables::executable(ChatProvider::claude).has_value();
    case TeamMember::Kind::codex: return AgentExecutables::executable(ChatProvider::chatGPT).has_value();
    // A custom member without a command is checked as an empty command.
    case TeamMember::Kind::custom: return CustomMember::isRunnable(member.command.value_or(QString()));
    }
    return false;
}

QString TeamRooms::privateChatFolder() const
{
    const QString folder = m_host.chatFolder();
    // The inboxes and the error log in it are for this user alone.
    TeamFiles::makePrivateFolder(folder);
    return folder;
}
