#pragma once

#include "platform/RecordingPlayer.h"

#include <QObject>
#include <QString>

#include <memory>

// Plays the person's voice messages, one at a time: toggling the playing one stops it, toggling
// another starts that one instead.
class VoicePlayback final : public QObject
{
    Q_OBJECT

public:
    explicit VoicePlayback(QObject *parent = nullptr);
    ~VoicePlayback() override;

    // What plays them; the system's sound output when not set.
    void setPlayers(RecordingPlayerFactory players);
    // The file name of the message playing now, empty when none.
    const QString &playing() const { return m_file; }
    // Starts or stops the message `file` of `folder`. A missing or unreadable recording plays
    // nothing.
    void toggle(const QString &folder, const QString &file);

Q_SIGNALS:
    // The message started or stopped playing.
    void changed(const QString &file);

private:
    RecordingPlayerFactory m_players = makeSystemRecordingPlayer;
    std::unique_ptr<RecordingPlayer> m_player;
    QString m_file;
};
