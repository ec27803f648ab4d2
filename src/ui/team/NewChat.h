#pragma once

#include "agents/TeamMember.h"

#include <QSet>
#include <QWidget>

#include <functional>

class AgentChat;
class PillStyledButton;
class QLabel;
class QVBoxLayout;

// The new-chat popover: pick people already known or new ones, then start a one-to-one or a
// group chat with them.
class NewChat final : public QWidget
{
    Q_OBJECT

public:
    NewChat(AgentChat &chat, std::function<void()> done, QWidget *parent = nullptr);

    const QList<TeamMember> &people() const { return m_people; }
    const QSet<QString> &picked() const { return m_picked; }
    void toggle(const QString &id);
    void add(TeamMember::Kind kind);
    void start();
    PillStyledButton *startButton() const { return m_start; }
    // What the start button waits for, beside it while nobody is picked.
    QLabel *startHint() const { return m_startHint; }
    // The row of a person, by member id.
    QWidget *personRow(const QString &id) const;

private:
    void rebuildPeople();
    void refresh();

    AgentChat &m_chat;
    std::function<void()> m_done;
    QList<TeamMember> m_people;
    QSet<QString> m_picked;
    QVBoxLayout *m_rows;
    QList<QWidget *> m_rowWidgets;
    PillStyledButton *m_start;
    QLabel *m_startHint = nullptr;
};

// What a member is: "Claude Code", "Codex" or "Other AI".
QString memberKindLabel(TeamMember::Kind kind);
