/*
 * Paints a dashed rounded tile with a plus symbol above the word "Add", in one colour at rest and
 * another under the pointer. The constructor turns each hover change into a repaint, and
 * paintEvent reads the hover state anew. Clicks leave through the signal inherited from HoverRow,
 * which ShortcutsView connects to its add menu.
 */
#include "ui/tools/quickactions/AddActionTile.h"

#include "look/ControlPainting.h"
#include "look/Symbols.h"
#include "look/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

constexpr qreal kDashOpacity = 0.18;
constexpr qreal kDash = 5;
constexpr qreal kGap = 4;

} // namespace

AddActionTile::AddActionTile(TileStyle style, QWidget *parent)
    : HoverRow(TileMetrics::of(style).radius, parent)
    , m_metrics(TileMetrics::of(style))
{
    setObjectName(QStringLiteral("addActionTile"));
    setFills(Qt::transparent, Qt::transparent);
    setToolTip(QStringLiteral("Add a shortcut, an app or a link (or drop an app here)"));
    if (style == TileStyle::small)
        setFixedHeight(smallTileHeight);
    // QWidget::update has several overloads; the empty qOverload picks the one without arguments,
    // so the signal's argument is dropped.
    connect(this, &HoverRow::hoveringChanged, this, qOverload<>(&QWidget::update));
}

void AddActionTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    strokePenInsideRoundedRect(painter, box, m_metrics.radius, QColor::fromRgbF(1, 1, 1, kDashOpacity), 1, kDash, kGap);
    const QColor color = isHovering() ? Theme::primary() : Theme::secondary();
    const QFont font = Theme::font(m_metrics.titleSize, QFont::Medium);
    const qreal plus = symbolBoxSize(m_metrics.plusSize);
    const qreal textHeight = QFontMetricsF(font).height();
    // Plus, gap and text are centred as one block: with a plus box of 20 and text 14 high, a small
    // tile leaves (66 - 20 - 4 - 14) / 2 = 14 above.
    const qreal top = (height() - plus - m_metrics.spacing - textHeight) / 2;
    paintSymbol(painter, QRectF((width() - plus) / 2, top, plus, plus), QStringLiteral("plus"), color);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRectF(0, top + plus + m_metrics.spacing, width(), textHeight), Qt::AlignHCenter | Qt::AlignTop,
                     QStringLiteral("Add"));
}
