#pragma once

#include <QWidget>

class AgentChat;
class FileChips;

// The files attached to the Assistant's next message, as removable chips in a row.
class OmbrelAttachments final : public QWidget
{
    Q_OBJECT

public:
    explicit OmbrelAttachments(AgentChat &chat, QWidget *parent = nullptr);

    // Removes every copy of `file`, in one change.
    void remove(const QString &file);
    int chipCount() const;

private:
    void rebuild();

    AgentChat &m_chat;
    FileChips *m_chips;
};
