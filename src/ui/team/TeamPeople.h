#pragma once

#include "agents/TeamMember.h"

#include <QLineEdit>
#include <QWidget>

#include <optional>

class AddOtherAI;
class QAbstractButton;
class AgentChat;
class PillButton;
class QLabel;
class QVBoxLayout;
class TeamRoom;

// A member's name, edited in place: Return or leaving the field renames, and the field then
// shows the name the room really stored (trimmed, shortened, or the old one when refused).
class NameField final : public QLineEdit
{
    Q_OBJECT

public:
    NameField(TeamRoom &room, const TeamMember &member, QWidget *parent = nullptr);

    void commit();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    TeamRoom &m_room;
    QString m_id;
};

// "· memory 61%" (amber past 60 %), "· tidying its memory", or nothing.
struct MemoryNote final
{
    QString text;
    bool amber = false;

    static std::optional<MemoryNote> of(const TeamRoom &room, const QString &id);
    // From a share of the context in use (0 to 1), if known, and whether it is being tidied.
    static std::optional<MemoryNote> make(std::optional<double> fraction, bool tidying);
};

// Who is in the current team chat: faces (a click opens the face picker), names, kind, memory
// and readiness, a remove button each; then adding Claude Code, Codex or another AI.
// Nothing that changes the member list works while the room is busy.
class TeamPeople final : public QWidget
{
    Q_OBJECT

public:
    explicit TeamPeople(AgentChat &chat, QWidget *parent = nullptr);

    const std::optional<QString> &picking() const { return m_picking; }
    void togglePicking(const QString &id);
    void refresh();

    // One member's block, by member id.
    QWidget *block(const QString &id) const;
    NameField *nameField(const QString &id) const;
    QAbstractButton *removeButton(const QString &id) const;
    QAbstractButton *faceButton(const QString &id) const;
    QLabel *memoryLabel(const QString &id) const;
    PillButton *addClaude() const { return m_addClaude; }
    PillButton *addCodex() const { return m_addCodex; }
    AddOtherAI *addOther() const { return m_other; }
    QLabel *busyNote() const { return m_busyNote; }

private:
    void rebuild();

    AgentChat &m_chat;
    TeamRoom *m_room;
    std::optional<QString> m_picking;
    QStringList m_shownIDs;
    QVBoxLayout *m_blocks;
    QList<QWidget *> m_blockWidgets;
    PillButton *m_addClaude;
    PillButton *m_addCodex;
    AddOtherAI *m_other;
    QLabel *m_busyNote;
    bool m_rebuilding = false;
};
