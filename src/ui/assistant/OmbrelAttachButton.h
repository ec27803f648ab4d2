#pragma once

#include <QAbstractButton>
#include <QStringList>

#include <functional>

class AgentChat;

// The file panel for the Assistant: files and folders together, several at once. The chat
// holds the notch panel open while it is up. An empty list when the person cancels.
QStringList pickFiles(AgentChat &chat);
// Tests put a picker of their own in place of the panel; none restores it.
void setFilePickerForTesting(std::function<QStringList()> picker);

// The paperclip of the Assistant's composer: adds the picked files that are not attached yet.
class OmbrelAttachButton final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit OmbrelAttachButton(AgentChat &chat, QWidget *parent = nullptr);

    void attach();
    QSize sizeHint() const override { return {20, 20}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    AgentChat &m_chat;
};
