/*
 * Paints the playing track's artwork, or a note symbol without one, in a small rounded square.
 */
#include "ui/ambient/ClosedCover.h"

#include "app/AppModel.h"
#include "look/ContinuousShapes.h"
#include "look/Symbols.h"
#include "look/Theme.h"
#include "tools/media/NowPlaying.h"

#include <QPainter>

// The artwork is read once, here, and nothing in the class replaces it, so another track's cover
// needs a new widget.
ClosedCover::ClosedCover(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_artwork(model.nowPlaying().artwork())
{
    setObjectName(QStringLiteral("closedCover"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(side, side);
}

void ClosedCover::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(rect());
    p.setClipPath(continuousRoundedRect(box, 4));
    if (m_artwork.isNull()) {
        const double s = symbolBoxSize(10);
        paintSymbol(p, QRectF(box.center() - QPointF(s / 2, s / 2), QSizeF(s, s)), QStringLiteral("music.note"),
                    Theme::secondaryText());
        return;
    }
    // Scaled to fill, the overflow cut off evenly.
    const QSizeF size = QSizeF(m_artwork.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    // An image of 300 × 200 becomes 27 × 18 and starts at x = -4.5; the clip set above cuts 4.5
    // points from each side.
    p.drawImage(QRectF(box.center() - QPointF(size.width() / 2, size.height() / 2), size), m_artwork);
}
