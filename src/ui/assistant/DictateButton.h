#pragma once

#include <QAbstractButton>

class AgentChat;
class VoiceBars;

// The dictation toggle of the Assistant's composer: a waveform at rest; while the chat's
// dictation listens, a red capsule with the voice bars and a stop mark.
class DictateButton final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit DictateButton(AgentChat &chat, QWidget *parent = nullptr);

    bool listening() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    AgentChat &m_chat;
    VoiceBars *m_bars;
};
