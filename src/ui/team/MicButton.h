#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QTimer>

#include <memory>

class AgentChat;
class VoiceRoom;
class QLabel;

// The voice message button at the end of the composer's field: a first click records, a second
// stops, and once the recording is text it goes to the current team chat with the recording
// attached. Idle it is a `size` square with a waveform; recording, a red pill with the running
// time and a stop mark; transcribing, a small spinner. A failure shows in a popover under it.
class MicButton final : public QAbstractButton
{
    Q_OBJECT

public:
    enum class Look { idle, recording, transcribing };

    // `later`: the message is always handed over queued.
    MicButton(AgentChat &chat, bool later, int size, QWidget *parent = nullptr);
    MicButton(std::unique_ptr<VoiceRoom> room, bool later, int size, QWidget *parent = nullptr);
    ~MicButton() override;

    Look look() const;
    // Reads the recorder and the room again (the chat's signals call it).
    void refresh();
    // The problem popover, while it shows.
    QWidget *problemPopover() const { return m_popover; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The waveform's size for a button of `size`.
    static qreal waveformPointSize(int size);
    // Minutes and seconds, with hours once an hour has passed ("0:07", "12:30", "1:02:03").
    static QString elapsedText(qint64 seconds);
    static QString idleHelp(const QString &talkKey);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void toggle();
    void showProblem();

    std::unique_ptr<VoiceRoom> m_room;
    bool m_later;
    int m_size;
    QTimer m_tick;
    int m_spin = 0;
    QPointer<QWidget> m_popover;
};
