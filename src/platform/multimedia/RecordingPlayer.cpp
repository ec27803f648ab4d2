/*
 * Plays one recording at a time and calls onEnded when it finishes or fails, but not when stop()
 * ends it. The flag m_playing, not the player's state, tells these cases apart.
 */
#include "platform/MediaEngines.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QUrl>

namespace {

class MediaRecordingPlayer final : public QObject, public PlayerEngine
{
public:
    MediaRecordingPlayer()
    {
        m_player.setAudioOutput(&m_output);
        connect(&m_player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
            if (state == QMediaPlayer::StoppedState && m_playing)
                end();
        });
        connect(&m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString &) {
            if (m_playing)
                end();
        });
    }

    bool play(const QString &file) override
    {
        stop();
        if (!QFileInfo(file).isReadable())
            return false;
        m_player.setSource(QUrl::fromLocalFile(file));
        // Set before play(), so an error raised during that call goes through end() and makes the
        // result false.
        m_playing = true;
        m_player.play();
        return m_playing;
    }

    void stop() override
    {
        // Cleared first, or the stopped state would count as a natural end.
        m_playing = false;
        m_player.stop();
    }

    bool isPlaying() const override { return m_playing; }

private:
    void end()
    {
        // Clearing the flag first keeps an error followed by a stop from calling onEnded twice.
        m_playing = false;
        if (onEnded)
            onEnded();
    }

    QAudioOutput m_output;
    QMediaPlayer m_player;
    bool m_playing = false;
};

} // namespace

PlayerEngine *ombrel_make_recording_player()
{
    return new MediaRecordingPlayer;
}
