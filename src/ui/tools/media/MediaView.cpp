/*
 * Runs the full media page: artwork, titles, progress, controls and an optional lyrics column, or
 * a message over the shortcut cards when there is no track. A Shape value records which widgets
 * the current body was built with; refresh() compares it with a newly computed one, then either
 * rebuilds or updates in place. A timer drives the progress bar between signals. Lyrics are loaded
 * separately, when the title changes, the column appears or the page is shown. Being on screen is
 * what registers the page as a watcher of the player state.
 */
#include "ui/tools/media/MediaView.h"

#include "look/Theme.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "tools/media/Lyrics.h"
#include "tools/media/MediaRules.h"
#include "tools/media/MediaShortcuts.h"
#include "tools/media/NowPlaying.h"
#include "ui/controls/SymbolButton.h"
#include "ui/tools/media/CopyLinkButton.h"
#include "ui/tools/media/LyricsColumn.h"
#include "ui/tools/media/MediaArtwork.h"
#include "ui/tools/media/MediaProgress.h"
#include "ui/tools/media/MediaShortcutsRow.h"
#include "ui/tools/media/MediaTransport.h"
#include "ui/tools/media/PlayPauseButton.h"
#include "ui/tools/media/SoundWave.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

const QString kWaveKey = QStringLiteral("mediaWave");
const QString kLyricsKey = QStringLiteral("mediaLyrics");
// Share of the normal artwork size used beside lyrics: 200 becomes 124.
constexpr qreal kLyricsArtwork = 0.62;
constexpr int kTickPlayingMs = 1000;
constexpr int kTickPausedMs = 3600 * 1000;

// A label that brings the player forward when clicked.
class OpensPlayer final : public QObject
{
public:
    // The filter is a child of the widget it watches, so callers can create it with new and keep
    // no pointer.
    OpensPlayer(QWidget *widget, NowPlaying &nowPlaying, const QString &help)
        : QObject(widget)
        , m_nowPlaying(nowPlaying)
    {
        widget->installEventFilter(this);
        widget->setCursor(Qt::PointingHandCursor);
        widget->setToolTip(help);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The type test is what makes the cast to QMouseEvent below valid.
        if (event->type() == QEvent::MouseButtonRelease) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
                m_nowPlaying.focusPlayer();
        }
        // The event is only observed; the widget still handles it as usual.
        return false;
    }

private:
    NowPlaying &m_nowPlaying;
};

// With no known player name the text reads "Open in its app".
QString openHelp(const std::optional<QString> &player)
{
    return QStringLiteral("Open in ") + player.value_or(QStringLiteral("its app"));
}

} // namespace

MediaView::MediaView(NowPlaying &nowPlaying, MediaShortcuts &shortcuts, qreal artworkSize, QWidget *parent,
                     Lyrics *lyrics)
    : QWidget(parent)
    , m_nowPlaying(nowPlaying)
    , m_shortcuts(shortcuts)
    , m_lyrics(lyrics ? *lyrics : Lyrics::shared())
    , m_artworkSize(artworkSize)
{
    setObjectName(QStringLiteral("mediaView"));
    m_root = new QVBoxLayout(this);
    m_root->setContentsMargins(0, 0, 0, 0);
    connect(&m_timeline, &QTimer::timeout, this, &MediaView::tick);
    connect(&m_nowPlaying, &NowPlaying::trackChanged, this, [this] {
        // refresh() overwrites m_title, so the old title is saved first. A signal that leaves the
        // title alone, such as for a pause, then loads no lyrics.
        const QString before = m_title;
        refresh();
        if (m_nowPlaying.track() && m_nowPlaying.track()->title != before)
            triggerLyrics();
    });
    connect(&m_nowPlaying, &NowPlaying::artworkChanged, this, &MediaView::refresh);
    connect(&m_nowPlaying, &NowPlaying::isUnavailableChanged, this, &MediaView::refresh);
    rebuild();
}

MediaView::~MediaView()
{
    // Stopping the helper clears the track; this view must not rebuild itself on the way out.
    m_nowPlaying.disconnect(this);
    // Needed when the view is destroyed while shown, since the base destructor cannot reach this
    // class's hideEvent.
    if (m_watching)
        m_nowPlaying.removeWatcher();
}

bool MediaView::showsLyrics() const
{
    return Defaults::standard().optionalBoolean(kLyricsKey).value_or(false);
}

// Stores the choice before refreshing, because shape() reads it back from the defaults. Lyrics are
// loaded only if the column itself came or went, which depends on the track as well as on the
// setting.
void MediaView::setShowsLyrics(bool on)
{
    Defaults::standard().setBoolean(kLyricsKey, on);
    const bool was = m_shape.lyricsColumn;
    refresh();
    if (m_shape.lyricsColumn != was)
        triggerLyrics();
}

// Gathers what decides which widgets exist. A value that refresh() can update in place, such as
// the title or play state, does not belong here, as a change would rebuild the page.
MediaView::Shape MediaView::shape() const
{
    Shape shape;
    shape.unavailable = m_nowPlaying.isUnavailable();
    const auto &track = m_nowPlaying.track();
    // Without a track just the unavailable flag is filled in, enough to choose the message.
    if (!track)
        return shape;
    shape.playing = true;
    shape.lyricsColumn = MediaRules::showsLyricsColumn(*track, showsLyrics());
    shape.duration = track->duration.has_value();
    // The wave shows unless it has been turned off; the lyrics setting, by contrast, counts as off
    // until set.
    shape.wave = Defaults::standard().optionalBoolean(kWaveKey).value_or(true);
    shape.musicApp = MediaRules::isMusicApp(track->bundleID);
    shape.link = MediaRules::offersLink(track->bundleID);
    // The icon, player name and tooltips are set only while building, so a change of player has to
    // force a rebuild.
    shape.bundleID = track->bundleID;
    return shape;
}

// Builds the body afresh for the current shape. The old body takes its children with it, and the
// pointers are cleared because refresh() and tick() use null to tell that an optional widget is
// absent.
void MediaView::rebuild()
{
    if (m_body)
        delete m_body;
    m_artwork = nullptr;
    m_titleLabel = nullptr;
    m_artistLabel = nullptr;
    m_wave = nullptr;
    m_progress = nullptr;
    m_play = nullptr;
    m_copy = nullptr;
    // Recorded before the closing refresh(), which would otherwise find a difference and call back
    // here endlessly.
    m_shape = shape();
    m_body = new QWidget(this);
    m_root->addWidget(m_body);

    if (!m_shape.playing) {
        auto *layout = new QVBoxLayout(m_body);
        layout->setContentsMargins(10, 10, 10, 10);
        layout->setSpacing(8);
        QLabel *message = mediaText(QStringLiteral("mediaMessage"), 12, QFont::DemiBold, Theme::secondary(), m_body);
        message->setText(m_shape.unavailable ? QStringLiteral("Now Playing can't be read without a session bus.")
                                             : QStringLiteral("Nothing playing"));
        message->setContentsMargins(4, 0, 4, 0);
        layout->addWidget(message);
        layout->addWidget(new MediaShortcutsRow(m_shortcuts, false, m_body), 1);
        // With the title forgotten, the same song starting again after a stop counts as new and
        // its lyrics are loaded.
        m_title.clear();
        return;
    }

    const MediaTrack &track = *m_nowPlaying.track();
    const std::optional<QString> player = MediaRules::playerName(track.bundleID);
    auto *row = new QHBoxLayout(m_body);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(m_artworkSize > 200 ? 28 : 18);
    const qreal side = m_shape.lyricsColumn ? m_artworkSize * kLyricsArtwork : m_artworkSize;
    m_artwork = new MediaArtwork(side, m_body);
    m_artwork->setToolTip(openHelp(player));
    connect(m_artwork, &MediaArtwork::clicked, &m_nowPlaying, &NowPlaying::focusPlayer);
    row->addWidget(m_artwork, 0, Qt::AlignVCenter);

    auto *details = new QWidget(m_body);
    details->setObjectName(QStringLiteral("mediaDetails"));
    // Keeps the full artwork height even when the artwork itself is reduced, so the page does not
    // shrink when lyrics appear.
    details->setFixedHeight(qRound(m_artworkSize));
    auto *column = new QVBoxLayout(details);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    m_titleLabel = mediaText(QStringLiteral("mediaTitle"), 18, QFont::DemiBold, Theme::primary(), details);
    m_titleLabel->setWordWrap(true);
    // Limits the wrapped title to two lines: with a line spacing of 22 the limit is 46.
    m_titleLabel->setMaximumHeight(QFontMetrics(m_titleLabel->font()).lineSpacing() * 2 + 2);
    new OpensPlayer(m_titleLabel, m_nowPlaying, openHelp(player));
    titleRow->addWidget(m_titleLabel, 1, Qt::AlignTop);
    if (m_shape.wave) {
        m_wave = new SoundWave(m_nowPlaying.tint().value_or(Theme::accent()), track.isPlaying, QSize(26, 18), details);
        titleRow->addWidget(m_wave, 0, Qt::AlignTop);
    }
    column->addLayout(titleRow);
    m_artistLabel = mediaText(QStringLiteral("artistLine"), 13, QFont::Normal, Theme::secondary(), details);
    m_artistLabel->setContentsMargins(0, 3, 0, 0);
    column->addWidget(m_artistLabel);
    column->addStretch(1);
    if (m_shape.duration) {
        m_progress = new MediaProgress([this](double seconds) { m_nowPlaying.seek(seconds); }, details);
        column->addWidget(m_progress);
    }

    // The controls: the transport in the middle, the player at the leading edge, the lyrics and
    // link buttons at the trailing edge.
    auto *controls = new QWidget(details);
    controls->setObjectName(QStringLiteral("mediaControls"));
    auto *grid = new QGridLayout(controls);
    grid->setContentsMargins(0, 8, 0, 0);
    QHBoxLayout *transport = mediaTransport(m_nowPlaying, 16, 42, 18, m_shape.lyricsColumn ? 14 : 26, controls, &m_play);
    // The transport, player label and trailing buttons share one grid cell, so the transport stays
    // centred on the full width however wide the sides are.
    grid->addLayout(transport, 0, 0);

    auto *playerLabel = new QWidget(controls);
    playerLabel->setObjectName(QStringLiteral("playerLabel"));
    auto *playerRow = new QHBoxLayout(playerLabel);
    playerRow->setContentsMargins(0, 0, 0, 0);
    playerRow->setSpacing(4);
    const QString iconName = MediaShortcuts::iconName(track.bundleID);
    if (!iconName.isEmpty()) {
        auto *icon = new QLabel(playerLabel);
        const QIcon themed = iconName.startsWith(QLatin1Char('/')) ? QIcon(iconName) : QIcon::fromTheme(iconName);
        icon->setPixmap(themed.pixmap(12, 12));
        playerRow->addWidget(icon);
    }
    // Beside lyrics the row is narrower, so the name is dropped; the icon stays if there is one.
    if (!m_shape.lyricsColumn) {
        QLabel *name = mediaText(QStringLiteral("playerName"), 10.5, QFont::Medium, Theme::tertiary(), playerLabel);
        name->setText(player.value_or(QString()));
        playerRow->addWidget(name);
    }
    new OpensPlayer(playerLabel, m_nowPlaying, openHelp(player));
    // The alignment keeps the label at its own size. Without it the label would fill the cell and
    // cover the transport buttons.
    grid->addWidget(playerLabel, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);

    auto *trailing = new QWidget(controls);
    auto *trailingRow = new QHBoxLayout(trailing);
    trailingRow->setContentsMargins(0, 0, 0, 0);
    trailingRow->setSpacing(2);
    if (m_shape.musicApp) {
        const bool on = showsLyrics();
        auto *lyricsButton = new SymbolButton(on ? QStringLiteral("quote.bubble.fill") : QStringLiteral("quote.bubble"), 12,
                                              QSize(32, 32), trailing);
        lyricsButton->setObjectName(QStringLiteral("lyricsButton"));
        lyricsButton->setToolTip(on ? QStringLiteral("Hide lyrics") : QStringLiteral("Lyrics"));
        connect(lyricsButton, &QAbstractButton::clicked, this, [this] { setShowsLyrics(!showsLyrics()); });
        trailingRow->addWidget(lyricsButton);
    }
    if (m_shape.link) {
        m_copy = new CopyLinkButton(m_nowPlaying, trailing);
        trailingRow->addWidget(m_copy);
    }
    grid->addWidget(trailing, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    column->addWidget(controls);
    row->addWidget(details, 1);

    if (m_shape.lyricsColumn) {
        auto *lyrics = new LyricsColumn(m_lyrics, m_nowPlaying, m_body);
        lyrics->setFixedHeight(qRound(m_artworkSize));
        // The same stretch as the details, so the two divide the remaining width equally.
        row->addWidget(lyrics, 1);
    }
    // The empty title makes refresh() treat the track as new. If the page is hidden, that happens
    // when it is next shown.
    m_title.clear();
    refresh();
}

// Entry point for state changes. After a rebuild it returns at once, because rebuild() has already
// called it again for the new widgets.
void MediaView::refresh()
{
    // Off screen nothing is redrawn; showing again refreshes.
    if (!isVisible())
        return;
    if (shape() != m_shape) {
        rebuild();
        return;
    }
    const auto &track = m_nowPlaying.track();
    if (!track) {
        m_timeline.stop();
        return;
    }
    // Must come before m_title is updated, or the change of track would go unnoticed and the copy
    // button would keep its state.
    if (track->title != m_title && m_copy)
        m_copy->reset();
    m_title = track->title;
    m_titleLabel->setText(track->title);
    const QString artist = MediaRules::artistLine(*track);
    m_artistLabel->setText(artist);
    m_artistLabel->setVisible(!artist.isEmpty());
    m_artwork->setImage(m_nowPlaying.artwork());
    if (m_wave) {
        m_wave->setColor(m_nowPlaying.tint().value_or(Theme::accent()));
        m_wave->setPlaying(track->isPlaying);
    }
    m_play->setPlaying(track->isPlaying);
    // Restarting here on each refresh switches the interval as soon as playback pauses or resumes.
    m_timeline.start(track->isPlaying ? kTickPlayingMs : kTickPausedMs);
    // Updates the bar now instead of waiting for the first timeout.
    tick();
}

void MediaView::tick()
{
    // There is no bar for a track without a duration, and the track may be gone when the timer
    // fires.
    if (m_progress && m_nowPlaying.track())
        m_progress->setTrack(*m_nowPlaying.track(), Clock::instance().now());
}

void MediaView::triggerLyrics()
{
    // Does nothing unless the built page has a lyrics column, so m_shape has to be up to date
    // before this is called.
    if (m_shape.lyricsColumn && m_nowPlaying.track())
        m_lyrics.load(*m_nowPlaying.track());
}

void MediaView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Pairs one addWatcher() with one removeWatcher(), even if show events repeat.
    if (!m_watching) {
        m_watching = true;
        m_nowPlaying.addWatcher();
    }
    // Catches up on changes ignored while hidden, and may rebuild; the lyrics call comes after it
    // because it relies on the resulting shape.
    refresh();
    triggerLyrics();
}

void MediaView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_watching) {
        m_watching = false;
        m_nowPlaying.removeWatcher();
    }
    // No ticks are needed off screen; the refresh on the next show starts the timer again if there
    // is a track.
    m_timeline.stop();
}
