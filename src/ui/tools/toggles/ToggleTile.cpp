/*
 * Shows one toggle as a rounded tile with a round badge, a title and, unless compact, a detail
 * line. The tile holds the icon and the on state; set stores them and asks for repaints, and the
 * badge reads them back from the tile whenever it paints. Hover background and content row come
 * from HoverRow, with the edge painted over them. The tile only displays its state: nothing here
 * flips it, so the owner must call set again after a change.
 */
#include "ui/tools/toggles/ToggleTile.h"

#include "look/ContinuousShapes.h"
#include "look/ControlPainting.h"
#include "look/Symbols.h"
#include "look/Theme.h"
#include "ui/controls/ThemedText.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr qreal kRadius = 14;
constexpr int kSpacing = 10;
constexpr int kPadding = 12;
constexpr int kCompactPadding = 8;
constexpr int kHeight = 60;
constexpr int kCompactHeight = 44;
constexpr int kBadge = 34;
constexpr int kCompactBadge = 28;
constexpr qreal kSymbol = 14;
constexpr qreal kCompactSymbol = 12;
constexpr qreal kTitleSize = 12.5;
constexpr qreal kCompactTitleSize = 11.5;
constexpr qreal kDetailSize = 11;
constexpr qreal kOffFill = 0.10;
constexpr qreal kDisabledOpacity = 0.5;

// The round badge behind the tile's symbol.
class Badge final : public QWidget
{
public:
    // The tile is borrowed, not owned. It is also the badge's parent, so the pointer stays valid
    // for as long as the badge lives.
    Badge(const ToggleTile *tile, int side, qreal symbol, QWidget *parent)
        : QWidget(parent), m_tile(tile), m_symbol(symbol)
    {
        setFixedSize(side, side);
        // Lets clicks and hovering pass through to the tile, which would otherwise have a dead
        // spot here; the labels get the same treatment.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half the 0.5 pen width, so the outline isn't cut at the widget's edge.
        const QRectF box = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
        const bool on = m_tile->isOn();
        painter.setPen(on ? Qt::NoPen : QPen(Theme::edge().brush(box), 0.5));
        painter.setBrush(on ? Theme::orange() : QColor::fromRgbF(1, 1, 1, kOffFill));
        painter.drawEllipse(box);
        const qreal glyph = symbolBoxSize(m_symbol);
        QRectF symbolBox(0, 0, glyph, glyph);
        symbolBox.moveCenter(box.center());
        paintSymbol(painter, symbolBox, m_tile->icon(), on ? QColor(Qt::black) : Theme::primary());
    }

private:
    const ToggleTile *m_tile;
    qreal m_symbol;
};

} // namespace

ToggleTile::ToggleTile(bool compact, QWidget *parent)
    : HoverRow(kRadius, parent)
    , m_compact(compact)
{
    setObjectName(QStringLiteral("toggleTile"));
    setFixedHeight(compact ? kCompactHeight : kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumWidth(10);
    QHBoxLayout *row = contentLayout();
    const int padding = compact ? kCompactPadding : kPadding;
    row->setContentsMargins(padding, 0, padding, 0);
    row->setSpacing(kSpacing);
    m_badge = new Badge(this, compact ? kCompactBadge : kBadge, compact ? kCompactSymbol : kSymbol, this);
    row->addWidget(m_badge);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    m_title = themedLabel(QString(), compact ? kCompactTitleSize : kTitleSize, QFont::DemiBold, Theme::primary(), this);
    m_title->setObjectName(QStringLiteral("toggleTitle"));
    m_detail = themedLabel(QString(), kDetailSize, QFont::Normal, Theme::secondary(), this);
    m_detail->setObjectName(QStringLiteral("toggleDetail"));
    // The compact tile only hides the detail; set still fills it, and detail() returns it.
    m_detail->setVisible(!compact);
    for (QLabel *label : {m_title, m_detail}) {
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        label->setMinimumWidth(0);
        // An ignored width keeps a long title from widening the tile; the text column simply gets
        // what the badge and accessory leave over.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    // This stretch and the one after the labels centre them vertically, whether one or two are
    // visible.
    texts->addStretch();
    texts->addWidget(m_title);
    texts->addWidget(m_detail);
    texts->addStretch();
    row->addLayout(texts, 1);
}

void ToggleTile::set(const QString &icon, const QString &title, const QString &detail, bool isOn)
{
    m_icon = icon;
    m_on = isOn;
    m_title->setText(title);
    m_detail->setText(detail);
    QColor detailColor = Theme::primary();
    // Scales the theme colour's own alpha instead of replacing it: 0.8 would become 0.6.
    detailColor.setAlphaF(detailColor.alphaF() * 0.75);
    setLabelColor(m_detail, isOn ? detailColor : Theme::secondary());
    // The badge is a separate widget and has no copy of the state, so it needs its own repaint
    // once the new icon and on state are stored.
    m_badge->update();
    update();
}

// Places a control after the texts, at the end of the row. The tile becomes its parent and so
// deletes it. A second call adds another one beside the first.
void ToggleTile::setAccessory(QWidget *accessory)
{
    accessory->setParent(this);
    contentLayout()->addWidget(accessory);
}

QString ToggleTile::title() const
{
    return m_title->text();
}

QString ToggleTile::detail() const
{
    return m_detail->text();
}

void ToggleTile::paintEvent(QPaintEvent *event)
{
    // The base class paints first; the edge drawn afterwards would otherwise be covered by its
    // background.
    HoverRow::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    strokeInsideRoundedRect(painter, box, kRadius, (m_on ? Theme::edgeOn() : Theme::edge()).brush(box), 1);
}

// Dims the whole tile, badge and labels included, while it is disabled. Qt sends this event also
// when a parent widget is disabled, so the look follows without a call to the tile itself.
void ToggleTile::changeEvent(QEvent *event)
{
    HoverRow::changeEvent(event);
    if (event->type() != QEvent::EnabledChange)
        return;
    if (isEnabled()) {
        // The widget owns its effect: passing null deletes the old one and restores full opacity.
        setGraphicsEffect(nullptr);
    } else {
        auto *dim = new QGraphicsOpacityEffect(this);
        dim->setOpacity(kDisabledOpacity);
        setGraphicsEffect(dim);
    }
}
