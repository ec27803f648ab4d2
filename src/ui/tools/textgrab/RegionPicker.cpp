/*
 * Freezes each X11 screen under a frameless overlay and turns one mouse drag into a saved PNG. A
 * pick opens one overlay per screen that could be grabbed and keeps the caller's callback, which
 * also marks the picker as busy. Whichever overlay reports a picture or a cancel first leads to
 * the same ending: all overlays go, the picture is written if there is one, and the callback hears
 * whether that worked. An overlay works in its own logical coordinates, and the crop converts them
 * to the picture's device pixels.
 */
#include "ui/tools/textgrab/RegionPicker.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kMinimumSide = 4;

} // namespace

RegionPicker::~RegionPicker()
{
    for (const QPointer<RegionOverlay> &overlay : m_overlays)
        delete overlay.data();
}

bool RegionPicker::canReadScreen()
{
    // "xcb" is the name of Qt's X11 platform plugin; under another plugin the picker declines.
    return QGuiApplication::platformName() == QLatin1String("xcb") && !QGuiApplication::screens().isEmpty();
}

void RegionPicker::pick(const QString &path, std::function<void(bool)> done)
{
    if (m_done) {
        // One picker at a time; the grabber never asks twice.
        done(false);
        return;
    }
    m_path = path;
    m_done = std::move(done);
    for (QScreen *screen : QGuiApplication::screens()) {
        // The grab comes before this screen's overlay is shown, or the dimmed overlay itself would
        // be in the picture. Window 0 means the whole screen.
        const QPixmap shot = screen->grabWindow(0);
        if (shot.isNull())
            continue;
        auto *overlay = new RegionOverlay(shot.toImage(), shot.devicePixelRatio(), nullptr);
        overlay->setGeometry(screen->geometry());
        QObject::connect(overlay, &RegionOverlay::picked, overlay, [this](const QImage &picture) { end(picture); });
        QObject::connect(overlay, &RegionOverlay::cancelled, overlay, [this] { end(QImage()); });
        m_overlays.append(overlay);
        overlay->show();
        overlay->raise();
        overlay->activateWindow();
    }
    if (m_overlays.isEmpty()) {
        // With no screen grabbed, the callback runs with false before pick returns, so callers
        // must be ready for a synchronous answer.
        end(QImage());
        return;
    }
    // Escape must reach the picker though no window manager gives it the focus.
    m_overlays.first()->grabKeyboard();
}

void RegionPicker::end(const QImage &picture)
{
    for (const QPointer<RegionOverlay> &overlay : m_overlays) {
        if (overlay) {
            overlay->releaseKeyboard();
            overlay->hide();
            // Deletion is deferred because this usually runs inside a signal sent by one of these
            // overlays, whose event handler still has to return.
            overlay->deleteLater();
        }
    }
    m_overlays.clear();
    auto done = std::move(m_done);
    // A moved-from function has no specified content, so it is emptied explicitly. Doing this
    // before the callback runs lets the callback start a new pick without being refused as busy.
    m_done = nullptr;
    const bool saved = !picture.isNull() && picture.save(m_path, "PNG");
    if (done)
        done(saved);
}

QRect RegionPicker::between(const QPoint &a, const QPoint &b)
{
    // The size is the plain difference of the corners, without the extra pixel that QRect's
    // two-point constructor would count. From (50, 40) to (20, 60) gives origin (20, 40) and size
    // 30 x 20.
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())), QSize(std::abs(a.x() - b.x()), std::abs(a.y() - b.y())));
}

QImage RegionPicker::cropped(const QImage &shot, const QRect &rect, qreal ratio)
{
    const QRect normal = rect;
    if (normal.width() < kMinimumSide || normal.height() < kMinimumSide)
        return QImage();
    // Scaled edges are rounded outwards so no partly covered pixel is lost: at ratio 1.5, x 10
    // with width 5 becomes 15 to 22.5, hence pixels 15 to 23. The intersection trims a drag that
    // ran past the screen's edge.
    const QRect pixels = QRectF(normal.x() * ratio, normal.y() * ratio, normal.width() * ratio, normal.height() * ratio)
                             .toAlignedRect()
                             .intersected(shot.rect());
    return pixels.isEmpty() ? QImage() : shot.copy(pixels);
}

RegionOverlay::RegionOverlay(const QImage &shot, qreal ratio, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint)
    , m_shot(shot)
    , m_ratio(ratio > 0 ? ratio : 1)
{
    setObjectName(QStringLiteral("regionOverlay"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setCursor(Qt::CrossCursor);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
}

void RegionOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QImage shown = m_shot;
    // Tagging the copy with the ratio makes it paint at logical size; m_shot stays untagged
    // because cropping counts in its raw pixels.
    shown.setDevicePixelRatio(m_ratio);
    painter.drawImage(QPointF(0, 0), shown);
    // Dimmed but for the rectangle being dragged.
    QRegion dim(rect());
    if (!m_selection.isEmpty())
        dim -= QRegion(m_selection);
    painter.setClipRegion(dim);
    painter.fillRect(rect(), QColor(0, 0, 0, 110));
    painter.setClipping(false);
    if (!m_selection.isEmpty()) {
        painter.setPen(QPen(QColor(255, 255, 255, 217), 1.5, Qt::DashLine));
        painter.drawRect(QRectF(m_selection).adjusted(0.75, 0.75, -0.75, -0.75));
    }
}

void RegionOverlay::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_start = event->position().toPoint();
    m_selection = QRect(m_start, QSize(0, 0));
    update();
}

void RegionOverlay::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    m_selection = RegionPicker::between(m_start, event->position().toPoint());
    update();
}

void RegionOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    m_selection = RegionPicker::between(m_start, event->position().toPoint());
    const QImage picture = RegionPicker::cropped(m_shot, m_selection, m_ratio);
    if (picture.isNull()) {
        // A click without a drag picks nothing; the picker stays for another try.
        m_selection = QRect();
        update();
        return;
    }
    Q_EMIT picked(picture);
}

void RegionOverlay::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        Q_EMIT cancelled();
        return;
    }
    QWidget::keyPressEvent(event);
}
