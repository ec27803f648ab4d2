/*
 * Shows the lyrics state as a single content widget and, for synced lyrics, keeps the line being
 * sung highlighted and in the middle. A change of state goes through rebuild(), which replaces the
 * content; after that a timer calls tick(), which works out the current line from the track's
 * position and the clock. Track changes adjust the timer and tick at once. m_lines is filled only
 * for synced lyrics, and tick() and centre() do nothing while it is empty.
 */
#include "ui/tools/media/LyricsColumn.h"

#include "look/Theme.h"
#include "platform/Clock.h"
#include "tools/media/Lyrics.h"
#include "tools/media/MediaRules.h"
#include "tools/media/NowPlaying.h"
#include "ui/controls/QuietScrollArea.h"

#include <QLabel>
#include <QMouseEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int kPlayingMs = 300;
// One hour: with nothing playing the position stands still, and trackChanged calls tick() directly
// when that changes.
constexpr int kPausedMs = 3600 * 1000;
constexpr qreal kLineSize = 13.5;
constexpr qreal kMessageSize = 12.5;
constexpr int kLineSpacing = 8;
constexpr int kPad = 40;

// One synced line that seeks to its own time when clicked. An empty line, such as an instrumental
// break, shows a note sign so that there is something to see and click.
class LineLabel final : public QLabel
{
public:
    LineLabel(const QString &text, double time, NowPlaying &nowPlaying, QWidget *parent)
        : QLabel(text.isEmpty() ? QStringLiteral("\u266A") : text, parent)
        , m_time(time)
        , m_nowPlaying(nowPlaying)
    {
        setObjectName(QStringLiteral("lyricsLine"));
        setWordWrap(true);
        setCursor(Qt::PointingHandCursor);
        setProperty("lineTime", time);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Seeks on release and only if the pointer is still over the line, so a press can be
        // called off by dragging away.
        if (rect().contains(event->position().toPoint()))
            m_nowPlaying.seek(m_time);
    }

private:
    double m_time;
    NowPlaying &m_nowPlaying;
};

QLabel *message(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("lyricsMessage"));
    label->setAlignment(Qt::AlignCenter);
    label->setFont(Theme::font(kMessageSize, QFont::Medium));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Theme::tertiary());
    label->setPalette(palette);
    return label;
}

void styleLine(QLabel *label, bool current)
{
    label->setFont(Theme::font(kLineSize, current ? QFont::DemiBold : QFont::Normal));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, current ? Theme::primary() : Theme::tertiary());
    label->setPalette(palette);
}

} // namespace

LyricsColumn::LyricsColumn(Lyrics &lyrics, NowPlaying &nowPlaying, QWidget *parent)
    : QWidget(parent)
    , m_lyrics(lyrics)
    , m_nowPlaying(nowPlaying)
{
    setObjectName(QStringLiteral("lyricsColumn"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    connect(&m_timeline, &QTimer::timeout, this, &LyricsColumn::tick);
    connect(&m_lyrics, &Lyrics::stateChanged, this, &LyricsColumn::rebuild);
    connect(&m_nowPlaying, &NowPlaying::trackChanged, this, [this] {
        refreshTimer();
        tick();
    });
    rebuild();
}

void LyricsColumn::rebuild()
{
    // The labels in m_lines belong to the old content, so the list, the scroll pointer and the
    // current index are all cleared with it. Otherwise tick() could style labels that are already
    // deleted.
    if (m_content)
        m_content->deleteLater();
    m_content = nullptr;
    m_scroll = nullptr;
    m_lines.clear();
    m_current.reset();
    const Lyrics::State &state = m_lyrics.state();
    switch (state.kind) {
    case Lyrics::Kind::idle:
    case Lyrics::Kind::loading: {
        auto *spinner = new QProgressBar(this);
        spinner->setObjectName(QStringLiteral("lyricsSpinner"));
        // An empty range makes the bar a busy indicator with no percentage.
        spinner->setRange(0, 0);
        spinner->setTextVisible(false);
        spinner->setFixedSize(60, 4);
        auto *box = new QWidget(this);
        auto *layout = new QVBoxLayout(box);
        layout->addWidget(spinner, 0, Qt::AlignCenter);
        m_content = box;
        break;
    }
    case Lyrics::Kind::instrumental:
        m_content = message(QStringLiteral("Instrumental \u266A"), this);
        break;
    case Lyrics::Kind::none:
        m_content = message(QStringLiteral("No lyrics found"), this);
        break;
    case Lyrics::Kind::plain: {
        auto *text = new QLabel(state.text);
        text->setObjectName(QStringLiteral("lyricsPlain"));
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        text->setFont(Theme::font(kMessageSize));
        QPalette palette = text->palette();
        palette.setColor(QPalette::WindowText, Theme::secondary());
        text->setPalette(palette);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_scroll = quietScrollArea(text, this);
        m_content = m_scroll;
        break;
    }
    case Lyrics::Kind::synced: {
        auto *list = new QWidget;
        auto *layout = new QVBoxLayout(list);
        // The padding keeps the first and last lines clear of the faded edges. In a column 200 px
        // high the fade takes 30 px, less than the 40 px here.
        layout->setContentsMargins(0, kPad, 0, kPad);
        layout->setSpacing(kLineSpacing);
        for (const Lyrics::Line &line : state.lines) {
            auto *label = new LineLabel(line.text, line.time, m_nowPlaying, list);
            styleLine(label, false);
            layout->addWidget(label);
            // Labels are added in the order of state.lines, so an index from
            // MediaRules::currentLine() fits both lists.
            m_lines.append(label);
        }
        layout->addStretch();
        m_scroll = quietScrollArea(list, this);
        m_content = m_scroll;
        break;
    }
    }
    // Each case above has to set m_content, as it is used here without a check.
    m_layout->addWidget(m_content);
    if (m_scroll) {
        // The lines fade out over the outer 15 % at both edges, into whatever lies behind.
        QLinearGradient mask(0, 0, 0, 1);
        // The gradient runs from 0 to 1 over the widget's own height, so it needs no update on a
        // resize.
        mask.setCoordinateMode(QGradient::ObjectBoundingMode);
        mask.setColorAt(0, Qt::transparent);
        mask.setColorAt(0.15, Qt::black);
        mask.setColorAt(0.85, Qt::black);
        mask.setColorAt(1, Qt::transparent);
        auto *fade = new QGraphicsOpacityEffect(m_scroll);
        fade->setOpacityMask(mask);
        m_scroll->setGraphicsEffect(fade);
    }
    refreshTimer();
    tick();
    // Places the new list without animation. It also covers the time before the first line: tick()
    // then finds no change and returns early, and this call goes to the first line.
    centre(false);
}

void LyricsColumn::refreshTimer()
{
    const auto &track = m_nowPlaying.track();
    // start() restarts a running timer with the new interval. Having no track counts as paused.
    m_timeline.start(track && track->isPlaying ? kPlayingMs : kPausedMs);
}

void LyricsColumn::tick()
{
    if (m_lines.isEmpty())
        return;
    const double position = MediaRules::lyricsPosition(m_nowPlaying.track(), Clock::instance().now());
    const std::optional<int> current = MediaRules::currentLine(m_lyrics.state().lines, position);
    // Most ticks fall within the same line; stopping here avoids starting a new scroll animation
    // every 300 ms.
    if (current == m_current)
        return;
    if (m_current && *m_current < m_lines.size())
        styleLine(m_lines.at(*m_current), false);
    m_current = current;
    if (m_current)
        styleLine(m_lines.at(*m_current), true);
    centre(true);
}

void LyricsColumn::centre(bool animated)
{
    if (!m_scroll || m_lines.isEmpty())
        return;
    // With no current line the first one is used.
    QLabel *line = m_lines.at(m_current.value_or(0));
    // Lines up the middle of the line with the middle of the viewport. A line at y 300, 20 high,
    // in a 200 px viewport gives 300 + 10 - 100 = 210. Near the top the result can be negative, as
    // with y 40 and -50; the scroll bar limits it to its range.
    const int target = line->y() + line->height() / 2 - m_scroll->viewport()->height() / 2;
    QScrollBar *bar = m_scroll->verticalScrollBar();
    if (!animated) {
        bar->setValue(target);
        return;
    }
    // No start value is set, so the animation begins at the present scroll position. It belongs to
    // the bar and goes with it if rebuild() replaces the content midway.
    auto *animation = new QPropertyAnimation(bar, "value", bar);
    animation->setDuration(350);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setEndValue(target);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void LyricsColumn::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new size changes the wrapping and the viewport height, so the line is centred again, at
    // once rather than by animation.
    centre(false);
}
