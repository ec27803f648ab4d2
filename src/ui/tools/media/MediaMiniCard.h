#pragma once

#include <QTimer>
#include <QWidget>

class MediaArtwork;
class MediaProgress;
class MediaShortcuts;
class NowPlaying;
class PlayPauseButton;
class QLabel;
class QVBoxLayout;

// The Home block's media card: small artwork, title, artist and album, progress and transport;
// when nothing plays, a short message over the compact shortcut cards. While on screen it keeps
// the media helper running.
class MediaMiniCard final : public QWidget
{
    Q_OBJECT

public:
    MediaMiniCard(NowPlaying &nowPlaying, MediaShortcuts &shortcuts, QWidget *parent = nullptr);
    ~MediaMiniCard() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void rebuild();
    void refresh();

    NowPlaying &m_nowPlaying;
    MediaShortcuts &m_shortcuts;
    bool m_watching = false;
    bool m_playing = false;
    bool m_duration = false;
    bool m_unavailable = false;
    QVBoxLayout *m_root = nullptr;
    QWidget *m_body = nullptr;
    MediaArtwork *m_artwork = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_artist = nullptr;
    MediaProgress *m_progress = nullptr;
    PlayPauseButton *m_play = nullptr;
    QTimer m_timeline;
};
