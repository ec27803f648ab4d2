#pragma once

#include "platform/Clock.h"
#include "team/ScreenActions.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class EscapeWatch;

// The six tool definitions of the screen tools, built once.
const QJsonArray &screenToolList();
// The part of a tool name after its last "__" (the whole name without one) when it begins with
// "screen_".
std::optional<QString> screenToolName(const QString &tool);
// The question the person answers before a screen tool call runs.
QString screenApprovalText(const QString &tool, const QJsonObject &arguments);
// A number argument as a whole number, cut toward zero; 0 when missing or not a number.
qint64 intArgument(const QString &key, const QJsonObject &arguments);

// The screen tools of the team tool server, with the screen-use state: from the first mouse or
// keyboard call the person's Escape stops the acting member, until 20 seconds after the latest
// such call. One for the process, on the main thread.
class ScreenTools final : public QObject
{
public:
    using Done = std::function<void(const QString &text, bool failed)>;

    struct Services
    {
        ScreenActions::Services actions;
        std::function<std::unique_ptr<EscapeWatch>()> makeEscapeWatch;
    };

    static constexpr int useSeconds = 20;

    explicit ScreenTools(Services services, QObject *parent = nullptr);
    ~ScreenTools() override;

    // The process's own, on the system's services; owned by the application object.
    static ScreenTools &shared();

    // Shows the person a text when a member begins to use the mouse and keyboard.
    std::function<void(const QString &text)> screenUseNote;

    // One call: `name` as the agent called it, `member` the caller's display name, `stop` what
    // stops the member's work, `folder` where pictures go. `done` runs once, at once or (typing,
    // opening) later on the main thread.
    void run(const QString &name, const QJsonObject &arguments, const QString &member, std::function<void()> stop,
             const QString &folder, Done done);

    bool isInUse() const { return m_escapeWatch != nullptr; }
    ScreenActions &actions() { return m_actions; }
    // The person pressed Escape (what the watch reports).
    void escapePressed();

private:
    void beginScreenUse(const QString &member, std::function<void()> stop);
    void expireScreenUse();
    void endScreenUse();
    void stopScreenUse();

    ScreenActions m_actions;
    std::function<std::unique_ptr<EscapeWatch>()> m_makeEscapeWatch;
    std::unique_ptr<EscapeWatch> m_escapeWatch;
    std::function<void()> m_screenUseStop;
    ScheduledWork m_screenUseTimer;
};
