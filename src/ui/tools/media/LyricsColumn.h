#pragma once

#include <QTimer>
#include <QWidget>

#include <optional>

class Lyrics;
class NowPlaying;
class QLabel;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

// The lyrics beside the player: synced lines follow the position (the current one bright and
// centred, a click seeks to a line), plain text scrolls, the other states show a spinner or a
// short message. Children: "lyricsMessage", "lyricsPlain", "lyricsLine"s.
class LyricsColumn final : public QWidget
{
    Q_OBJECT

public:
    LyricsColumn(Lyrics &lyrics, NowPlaying &nowPlaying, QWidget *parent = nullptr);

    std::optional<int> currentLine() const { return m_current; }
    // Redraws at the track's position now.
    void tick();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void refreshTimer();
    void centre(bool animated);

    Lyrics &m_lyrics;
    NowPlaying &m_nowPlaying;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_content = nullptr;
    QScrollArea *m_scroll = nullptr;
    QList<QLabel *> m_lines;
    std::optional<int> m_current;
    QTimer m_timeline;
};
