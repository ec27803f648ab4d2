/*
 * Draws a track's progress and turns mouse drags on the bar into seeks. The owner supplies the
 * track and the current time together, and positions are worked out from that pair, so the bar
 * stands still until the next setTrack(). While a drag is under way its fraction replaces the
 * track's own position in the bar and both labels. The seek callback runs once, on release.
 */
#include "ui/tools/media/MediaProgress.h"

#include "look/ContinuousShapes.h"
#include "look/Theme.h"
#include "tools/meetings/DurationText.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr qreal kBarArea = 12;
constexpr qreal kBar = 4;
constexpr qreal kSpacing = 4;
constexpr qreal kLabelSize = 10.5;

} // namespace

MediaProgress::MediaProgress(std::function<void(double)> seek, QWidget *parent)
    : QWidget(parent)
    , m_seek(std::move(seek))
{
    setObjectName(QStringLiteral("progress"));
    setFixedHeight(30);
}

void MediaProgress::setTrack(const MediaTrack &track, const QDateTime &now)
{
    m_track = track;
    m_now = now;
    update();
}

// The position shown, in the duration's unit: a drag at 0.25 of a 240 second track gives 60,
// whatever setTrack() delivers meanwhile.
double MediaProgress::position() const
{
    const double duration = m_track.duration.value_or(0);
    if (m_dragging)
        return *m_dragging * duration;
    return m_track.position(m_now).value_or(0);
}

double MediaProgress::fraction() const
{
    const double duration = m_track.duration.value_or(0);
    // A missing or zero duration gives 0 instead of a division by zero, and a position past the
    // end is held at 1.
    return duration > 0 ? std::min(1.0, position() / duration) : 0;
}

QString MediaProgress::elapsedText() const
{
    return durationText(position());
}

QString MediaProgress::remainingText() const
{
    return QStringLiteral("-") + durationText(std::max(m_track.duration.value_or(0) - position(), 0.0));
}

double MediaProgress::fractionAt(double x, double width)
{
    // A width below 1 counts as 1, so an unsized widget does not divide by zero. On a width of
    // 200, x = 50 gives 0.25 and x = -10 gives 0.
    return std::clamp(x / std::max(width, 1.0), 0.0, 1.0);
}

void MediaProgress::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal w = width();
    const QRectF track(0, (kBarArea - kBar) / 2, w, kBar);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, qRound(255 * 0.14)));
    painter.drawPath(capsulePath(track));
    painter.setBrush(Theme::primary());
    // The fill is at least as wide as it is high, so at position 0 it shows as a dot.
    painter.drawPath(capsulePath(QRectF(0, track.y(), std::max(fraction() * w, kBar), kBar)));

    painter.setFont(Theme::font(kLabelSize, QFont::Medium));
    painter.setPen(Theme::tertiary());
    const QRectF labels(0, kBarArea + kSpacing, w, height() - kBarArea - kSpacing);
    painter.drawText(labels, Qt::AlignLeft | Qt::AlignTop, elapsedText());
    painter.drawText(labels, Qt::AlignRight | Qt::AlignTop, remainingText());
}

void MediaProgress::mousePressEvent(QMouseEvent *event)
{
    // A press on the time labels starts no drag, and the move and release handlers then ignore
    // what follows.
    if (event->position().y() > kBarArea)
        return;
    m_dragging = fractionAt(event->position().x(), width());
    update();
}

void MediaProgress::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    m_dragging = fractionAt(event->position().x(), width());
    update();
}

void MediaProgress::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    const double f = fractionAt(event->position().x(), width());
    // The drag ends before the callback runs, so anything that reads position() from there on gets
    // the track's own value.
    m_dragging.reset();
    if (m_seek)
        m_seek(m_track.duration.value_or(0) * f);
    update();
}
