#pragma once

#include "platform/RecordingPlayer.h"

#include <QAbstractButton>
#include <QString>

#include <memory>

// "Voice message" with a play mark under the person's message that came with a recording: a
// click plays the recording from the voice folder, a click while it plays stops it.
class VoicePlay final : public QAbstractButton
{
    Q_OBJECT

public:
    // `file`: the recording's name in `voiceFolder` (the chat recorder's).
    VoicePlay(const QString &file, const QString &voiceFolder,
              RecordingPlayerFactory players = makeSystemRecordingPlayer, QWidget *parent = nullptr);
    ~VoicePlay() override;

    bool isPlaying() const { return m_sound && m_sound->isPlaying(); }
    // "stop.fill" while playing, else "play.fill".
    QString symbol() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void toggle();

    QString m_path;
    RecordingPlayerFactory m_players;
    std::unique_ptr<RecordingPlayer> m_sound;
};
