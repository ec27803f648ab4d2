/*
 * Runs one player at a time and tells listeners by file name what changed. toggle() first stops
 * whatever plays, then starts `file` unless that was the one stopped.
 */
#include "ui/team/VoicePlayback.h"

#include <utility>

VoicePlayback::VoicePlayback(QObject *parent)
    : QObject(parent)
{
}

VoicePlayback::~VoicePlayback() = default;

void VoicePlayback::setPlayers(RecordingPlayerFactory players)
{
    m_players = std::move(players);
}

void VoicePlayback::toggle(const QString &folder, const QString &file)
{
    const QString was = std::exchange(m_file, QString());
    if (m_player) {
        m_player->stop();
        m_player.reset();
    }
    if (was != file) {
        m_player = m_players ? m_players() : nullptr;
        if (m_player && m_player->play(folder + QLatin1Char('/') + file)) {
            m_file = file;
            connect(m_player.get(), &RecordingPlayer::ended, this, [this, file] {
                // An end that arrives after another file took over must not clear the new name.
                if (m_file != file)
                    return;
                m_file.clear();
                Q_EMIT changed(file);
            });
        } else {
            m_player.reset();
        }
    }
    // `was` is empty when nothing played and equals `file` on a stop, which is then announced
    // twice.
    Q_EMIT changed(was);
    Q_EMIT changed(file);
}
