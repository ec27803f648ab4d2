#pragma once

#include "platform/ScreenRegionPicker.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>

class RegionOverlay;

// The screen-region picker on X11: each screen is frozen in a still picture, shown dimmed in a
// window over it; the person drags a rectangle on any of them (Escape cancels everywhere) and
// that part of the picture is saved.
class RegionPicker final : public ScreenRegionPicker
{
public:
    RegionPicker() = default;
    ~RegionPicker() override;

    bool canReadScreen() override;
    void pick(const QString &path, std::function<void(bool saved)> done) override;

    // The part of `shot` under `rect` (in the overlay's own coordinates) for a picture taken at
    // `ratio` device pixels per point; empty when the rectangle is too small to hold text.
    static QImage cropped(const QImage &shot, const QRect &rect, qreal ratio);
    // The rectangle a drag from `a` to `b` spans, whichever way it went.
    static QRect between(const QPoint &a, const QPoint &b);

private:
    void end(const QImage &picture);

    QList<QPointer<RegionOverlay>> m_overlays;
    QString m_path;
    std::function<void(bool)> m_done;
};

// One screen's still picture with the rectangle being dragged.
class RegionOverlay final : public QWidget
{
    Q_OBJECT

public:
    RegionOverlay(const QImage &shot, qreal ratio, QWidget *parent = nullptr);

    const QRect &selection() const { return m_selection; }

Q_SIGNALS:
    void picked(const QImage &picture);
    void cancelled();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QImage m_shot;
    qreal m_ratio;
    QPoint m_start;
    QRect m_selection;
    bool m_dragging = false;
};
