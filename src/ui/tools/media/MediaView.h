#pragma once

#include <QTimer>
#include <QWidget>

class CopyLinkButton;
class Lyrics;
class LyricsColumn;
class MediaArtwork;
class MediaProgress;
class MediaShortcuts;
class NowPlaying;
class PlayPauseButton;
class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class SoundWave;
class SymbolButton;

// The Media tab's page: the artwork, title, artist and album, the wave, the progress that
// seeks, the transport, the player's name and icon, lyrics beside the details and a copy-link
// button; when nothing plays, a short message over the shortcut cards. While on screen it keeps
// the media helper running. Children: "mediaMessage", "artwork", "mediaTitle", "artistLine",
// "soundWave", "progress", "playPause", "previous", "next", "playerLabel", "lyricsButton",
// "copyLink", "lyricsColumn", "mediaShortcuts".
class MediaView final : public QWidget
{
    Q_OBJECT

public:
    MediaView(NowPlaying &nowPlaying, MediaShortcuts &shortcuts, qreal artworkSize, QWidget *parent = nullptr,
              Lyrics *lyrics = nullptr);
    ~MediaView() override;

    bool showsLyrics() const;
    void setShowsLyrics(bool on);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct Shape
    {
        bool playing = false;
        bool lyricsColumn = false;
        bool duration = false;
        bool wave = false;
        bool musicApp = false;
        bool link = false;
        bool unavailable = false;
        QString bundleID;
        friend bool operator==(const Shape &, const Shape &) = default;
    };

    Shape shape() const;
    void rebuild();
    void refresh();
    void tick();
    void triggerLyrics();

    NowPlaying &m_nowPlaying;
    MediaShortcuts &m_shortcuts;
    Lyrics &m_lyrics;
    qreal m_artworkSize;
    bool m_watching = false;
    Shape m_shape;
    QString m_title;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_root = nullptr;
    MediaArtwork *m_artwork = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_artistLabel = nullptr;
    SoundWave *m_wave = nullptr;
    MediaProgress *m_progress = nullptr;
    PlayPauseButton *m_play = nullptr;
    CopyLinkButton *m_copy = nullptr;
    QTimer m_timeline;
};
