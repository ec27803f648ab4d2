#pragma once

#include "tools/media/MediaTrack.h"

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <optional>

// The track's position as a thin bar that a click or drag seeks, with the elapsed and
// remaining times below. Redrawn by its owner's timeline; holds no timer.
class MediaProgress final : public QWidget
{
    Q_OBJECT

public:
    MediaProgress(std::function<void(double)> seek, QWidget *parent = nullptr);

    void setTrack(const MediaTrack &track, const QDateTime &now);
    double position() const;
    double fraction() const;
    QString elapsedText() const;
    QString remainingText() const;
    // The drag's fraction for a pointer at `x` on a bar `width` wide.
    static double fractionAt(double x, double width);

    QSize sizeHint() const override { return {200, 30}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void(double)> m_seek;
    MediaTrack m_track;
    QDateTime m_now;
    std::optional<double> m_dragging;
};
