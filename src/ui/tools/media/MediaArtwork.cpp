/*
 * Paints a square picture cropped to rounded corners, or a note symbol while the image is null,
 * and reports clicks. The setters store their value and ask for a repaint, so drawing works from
 * the stored side and image alone. A mouse release inside the square emits the signal; one that
 * ends outside it does nothing.
 */
#include "ui/tools/media/MediaArtwork.h"

#include "look/ContinuousShapes.h"
#include "look/ControlPainting.h"
#include "look/Theme.h"
#include "ui/controls/SymbolButton.h"

#include <QMouseEvent>
#include <QPainter>

MediaArtwork::MediaArtwork(qreal side, QWidget *parent)
    : QWidget(parent)
    , m_side(side)
{
    setObjectName(QStringLiteral("artwork"));
    setFixedSize(qRound(side), qRound(side));
    setCursor(Qt::PointingHandCursor);
}

void MediaArtwork::setImage(const QImage &image)
{
    m_image = image;
    update();
}

void MediaArtwork::setSide(qreal side)
{
    m_side = side;
    setFixedSize(qRound(side), qRound(side));
    update();
}

void MediaArtwork::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(0, 0, m_side, m_side);
    const qreal radius = cornerRadius(m_side);
    painter.setClipPath(continuousRoundedRect(box, radius));
    if (m_image.isNull()) {
        painter.fillRect(box, QColor(255, 255, 255, qRound(255 * 0.04)));
        drawHomeSymbol(painter, box, QStringLiteral("music.note"), m_side * 0.22, Theme::tertiary());
    } else {
        // Fills the square; what overflows is cut.
        const QSizeF size = QSizeF(m_image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        // Centres the enlarged image on the box: 300x200 on a side of 100 scales to 150x100,
        // starts at x = 50 - 75 = -25 and loses 25 at each side to the clip.
        const QRectF target(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2, size.width(),
                            size.height());
        painter.drawImage(target, m_image);
    }
    // The rim is stroked with clipping off, so the clip's edge cannot shave it.
    painter.setClipping(false);
    strokeInsideRoundedRect(painter, box, radius, Theme::edge().brush(box), 0.5);
}

void MediaArtwork::mouseReleaseEvent(QMouseEvent *event)
{
    if (rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}
