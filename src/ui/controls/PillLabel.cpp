/*
 * Measures and draws a capsule with a title and chevrons, both as a widget and as static functions
 * that another widget can call for its own face. sizeFor and paint take the same font, spacing and
 * chevron box, so a rectangle sized by the first fits what the second draws. A change to one must
 * be made in the other.
 */
#include "ui/controls/PillLabel.h"

#include "look/ControlPainting.h"
#include "look/Symbols.h"
#include "look/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr qreal kHeight = 28;
constexpr qreal kPadding = 14;
constexpr qreal kSpacing = 6;
constexpr qreal kChevronSize = 9;
constexpr qreal kTitleSize = 12.5;
const char *const kChevrons = "chevron.up.chevron.down";

} // namespace

PillLabel::PillLabel(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
{
    setFont(titleFont());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PillLabel::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    updateGeometry();
    update();
}

QFont PillLabel::titleFont()
{
    return Theme::font(kTitleSize, QFont::Medium);
}

QSize PillLabel::sizeFor(const QString &title)
{
    const qreal textWidth = QFontMetricsF(titleFont()).horizontalAdvance(title);
    // A title 40.3 wide needs 28 + 40.3 + 6 = 74.3 plus the chevron box, rounded up to whole
    // pixels.
    return {int(std::ceil(2 * kPadding + textWidth + kSpacing + symbolBoxSize(kChevronSize))),
            int(kHeight)};
}

QSize PillLabel::sizeHint() const
{
    return sizeFor(m_title);
}

void PillLabel::paint(QPainter &painter, const QRectF &rect, const QString &title)
{
    paintGlassPill(painter, rect, false);
    const QFont font = titleFont();
    const qreal textWidth = QFontMetricsF(font).horizontalAdvance(title);
    const qreal chevron = symbolBoxSize(kChevronSize);
    // Title, gap and chevrons are centred as one group; x is the group's left edge.
    qreal x = rect.center().x() - (textWidth + kSpacing + chevron) / 2;

    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Theme::text());
    painter.setFont(font);
    // The extra pixel leaves the title room for rounding; x then advances by the true width, so
    // the gap to the chevrons stays 6.
    painter.drawText(QRectF(x, rect.top(), textWidth + 1, rect.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, title);
    x += textWidth + kSpacing;
    paintSymbol(painter, QRectF(x, rect.center().y() - chevron / 2, chevron, chevron),
                QString::fromLatin1(kChevrons), Theme::text());
    painter.restore();
}

void PillLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paint(p, QRectF(rect()), m_title);
}
