/*
 * Turns a closed-notch mark into a small picture. picture() is the way in that suits any mark, as
 * it hands media to ClosedCover and the rest to this class. Symbol, colour and size are settled in
 * the constructor, so a changed mark needs a new widget.
 */
#include "ui/ambient/ClosedMarkIcon.h"

#include "look/Symbols.h"
#include "ui/ambient/ClosedCover.h"
#include "look/Theme.h"

#include <QPainter>

QString ClosedMarkIcon::symbolFor(const ClosedMark &mark)
{
    switch (mark.kind) {
    case ClosedMark::Kind::meeting:
        return mark.meeting.joinURL ? QStringLiteral("video.fill") : QStringLiteral("calendar");
    case ClosedMark::Kind::timer: return QStringLiteral("timer");
    case ClosedMark::Kind::media: return {};
    case ClosedMark::Kind::awake: return QStringLiteral("cup.and.saucer.fill");
    }
    return {};
}

// The parent owns the result. The two kinds differ in size, 18 points square for a cover and 14
// for an icon, so a layout can't assume one side length.
QWidget *ClosedMarkIcon::picture(AppModel &model, const ClosedMark &mark, QWidget *parent)
{
    if (mark.kind == ClosedMark::Kind::media)
        return new ClosedCover(model, parent);
    return new ClosedMarkIcon(mark, parent);
}

ClosedMarkIcon::ClosedMarkIcon(const ClosedMark &mark, QWidget *parent)
    : QWidget(parent)
    , m_symbol(symbolFor(mark))
    , m_color(mark.kind == ClosedMark::Kind::timer ? Theme::accent() : Theme::text())
    , m_size(mark.kind == ClosedMark::Kind::awake ? 11 : 12)
{
    setObjectName(QStringLiteral("closedMarkIcon"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(side, side);
}

void ClosedMarkIcon::paintEvent(QPaintEvent *)
{
    // An icon made directly from a media mark has no symbol: it paints nothing but still takes up
    // its 14 points.
    if (m_symbol.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double box = symbolBoxSize(m_size);
    const QRectF r(QPointF((width() - box) / 2, (height() - box) / 2), QSizeF(box, box));
    paintSymbol(p, r, m_symbol, m_color);
}
