/*
 * Shows the current track in a small card whose widgets are rebuilt only when their arrangement
 * has to change. Signals from the player state lead to refresh(), which compares that state with
 * three recorded flags and either rebuilds the body or updates the existing widgets. A timer moves
 * the progress bar between signals. Showing the card registers it as a watcher and hiding it takes
 * that back, so the two must stay paired.
 */
#include "ui/tools/media/MediaMiniCard.h"

#include "look/Theme.h"
#include "platform/Clock.h"
#include "tools/media/MediaRules.h"
#include "tools/media/NowPlaying.h"
#include "ui/controls/CardBackground.h"
#include "ui/controls/SymbolButton.h"
#include "ui/tools/media/MediaArtwork.h"
#include "ui/tools/media/MediaProgress.h"
#include "ui/tools/media/MediaShortcutsRow.h"
#include "ui/tools/media/MediaTransport.h"
#include "ui/tools/media/PlayPauseButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

} // namespace

MediaMiniCard::MediaMiniCard(NowPlaying &nowPlaying, MediaShortcuts &shortcuts, QWidget *parent)
    : QWidget(parent)
    , m_nowPlaying(nowPlaying)
    , m_shortcuts(shortcuts)
{
    setObjectName(QStringLiteral("mediaMiniCard"));
    CardBackground::apply(this);
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    // Both tests are needed: the bar exists only for a track with a duration, and the timer may
    // fire when there is no track.
    connect(&m_timeline, &QTimer::timeout, this, [this] {
        if (m_progress && m_nowPlaying.track())
            m_progress->setTrack(*m_nowPlaying.track(), Clock::instance().now());
    });
    connect(&m_nowPlaying, &NowPlaying::trackChanged, this, &MediaMiniCard::refresh);
    connect(&m_nowPlaying, &NowPlaying::artworkChanged, this, &MediaMiniCard::refresh);
    connect(&m_nowPlaying, &NowPlaying::isUnavailableChanged, this, &MediaMiniCard::refresh);
    rebuild();
}

MediaMiniCard::~MediaMiniCard()
{
    // Stopping the helper clears the track; this view must not rebuild itself on the way out.
    m_nowPlaying.disconnect(this);
    // A card destroyed while shown still holds its watcher; by the time the base destructor runs,
    // this class's hideEvent can no longer be reached to release it.
    if (m_watching)
        m_nowPlaying.removeWatcher();
}

// Replaces the whole body. Deleting the old one destroys its child widgets too, so the pointers
// into it are cleared before anything new is made.
void MediaMiniCard::rebuild()
{
    delete m_body;
    m_artwork = nullptr;
    m_progress = nullptr;
    m_play = nullptr;
    const auto &track = m_nowPlaying.track();
    // These flags record what the body is built for. They are set before the closing refresh(),
    // which would otherwise see a difference and rebuild again without end.
    m_playing = track.has_value();
    // Records whether a duration is present, not how long it is.
    m_duration = track && track->duration;
    m_unavailable = m_nowPlaying.isUnavailable();
    m_body = new QWidget(this);
    m_root->addWidget(m_body);
    auto *layout = new QVBoxLayout(m_body);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(6);
    if (!track) {
        QLabel *message = mediaText(QStringLiteral("mediaMessage"), 12, QFont::DemiBold, Theme::secondary(), m_body);
        message->setText(m_unavailable ? QStringLiteral("Can't be read without a session bus")
                                       : QStringLiteral("Nothing playing"));
        message->setContentsMargins(4, 0, 4, 0);
        layout->addWidget(message);
        auto *row = new MediaShortcutsRow(m_shortcuts, true, m_body);
        row->setFixedHeight(84);
        layout->addWidget(row);
        layout->addStretch();
        return;
    }
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    m_artwork = new MediaArtwork(58, m_body);
    connect(m_artwork, &MediaArtwork::clicked, &m_nowPlaying, &NowPlaying::focusPlayer);
    header->addWidget(m_artwork, 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    m_title = mediaText(QStringLiteral("mediaTitle"), 13, QFont::DemiBold, Theme::primary(), m_body);
    m_title->setWordWrap(true);
    m_artist = mediaText(QStringLiteral("artistLine"), 11.5, QFont::Normal, Theme::secondary(), m_body);
    titles->addWidget(m_title);
    titles->addWidget(m_artist);
    titles->addStretch();
    header->addLayout(titles, 1);
    layout->addLayout(header);
    layout->addStretch();
    if (m_duration) {
        m_progress = new MediaProgress([this](double seconds) { m_nowPlaying.seek(seconds); }, m_body);
        layout->addWidget(m_progress);
    }
    QHBoxLayout *transport = mediaTransport(m_nowPlaying, 13, 34, 14, 16, m_body, &m_play);
    layout->addLayout(transport);
    refresh();
}

// Brings the body in line with the player state; rebuild() ends here too, to fill in the widgets
// it has just made.
void MediaMiniCard::refresh()
{
    // Off screen nothing is redrawn; showing again refreshes.
    if (!isVisible())
        return;
    const auto &track = m_nowPlaying.track();
    // A track with no duration followed by one of 180 seconds gives true against a recorded false,
    // so the body is rebuilt to gain a progress bar. With no track the duration test is skipped,
    // as there is nothing to dereference.
    if (track.has_value() != m_playing || (track && track->duration.has_value() != m_duration)
        || m_nowPlaying.isUnavailable() != m_unavailable) {
        rebuild();
        return;
    }
    if (!track) {
        m_timeline.stop();
        return;
    }
    m_title->setText(track->title);
    const QString artist = MediaRules::artistLine(*track);
    m_artist->setText(artist);
    m_artist->setVisible(!artist.isEmpty());
    m_artwork->setImage(m_nowPlaying.artwork());
    m_play->setPlaying(track->isPlaying);
    // Once a second while playing; when paused, an hourly tick is enough because any change of
    // state comes through a signal and restarts the timer.
    m_timeline.start(track->isPlaying ? 1000 : 3600 * 1000);
    if (m_progress)
        m_progress->setTrack(*track, Clock::instance().now());
}

void MediaMiniCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The flag keeps a repeated show event from adding a second watcher that one hide would not
    // remove.
    if (!m_watching) {
        m_watching = true;
        m_nowPlaying.addWatcher();
    }
    refresh();
}

void MediaMiniCard::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_watching) {
        m_watching = false;
        m_nowPlaying.removeWatcher();
    }
    m_timeline.stop();
}
