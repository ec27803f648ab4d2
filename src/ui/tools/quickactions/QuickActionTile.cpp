/*
 * Shows one quick action as a clickable tile and keeps its look in step with the shared
 * QuickActions object. The tile holds its own copy of the action and looks up running, failed and
 * finished by the action's id at paint time, so a change signal needs no more than refresh. A
 * click is passed on as the run signal and Rename as renameAsked, both handled by ShortcutsView,
 * while Move and Remove go straight to QuickActions.
 */
#include "ui/tools/quickactions/QuickActionTile.h"

#include "look/ContinuousShapes.h"
#include "look/ControlPainting.h"
#include "look/Symbols.h"
#include "look/Theme.h"
#include "notch/MenuEntry.h"
#include "tools/quickactions/QuickActions.h"
#include "ui/controls/SymbolButton.h"
#include "ui/controls/ViewAnchor.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace {

constexpr qreal kRestFill = 0.035;
constexpr qreal kHoverFill = 0.08;
constexpr qreal kRunningOpacity = 0.3;
constexpr int kTitleInset = 4;

} // namespace

// m_edit's initialiser reads m_metrics, so the header must keep m_metrics declared before m_edit.
QuickActionTile::QuickActionTile(const QuickAction &action, QuickActions &actions, TileStyle style, const QIcon &icon,
                                 QWidget *parent)
    : HoverRow(TileMetrics::of(style).radius, parent)
    , m_action(action)
    , m_actions(actions)
    , m_style(style)
    , m_metrics(TileMetrics::of(style))
    , m_icon(icon)
    , m_edit(new SymbolButton(QStringLiteral("pencil"), m_metrics.editSymbol,
                              QSize(m_metrics.editCircle, m_metrics.editCircle), this))
{
    setObjectName(QStringLiteral("quickActionTile"));
    setFills(QColor::fromRgbF(1, 1, 1, kHoverFill), QColor::fromRgbF(1, 1, 1, kRestFill));
    if (style == TileStyle::small)
        setFixedHeight(smallTileHeight);
    m_edit->setObjectName(QStringLiteral("tileEdit"));
    m_edit->setColor(Theme::secondary());
    // A card shows its pencil all the time; a small tile starts with it hidden, and the hover
    // connection below shows and hides it.
    m_edit->setVisible(style == TileStyle::card);
    connect(m_edit, &QAbstractButton::clicked, this, [this] {
        ViewAnchor anchor;
        anchor.setView(m_edit);
        // The entries are built at the click, so Move Left and Move Right are enabled by the order
        // at that moment.
        anchor.showMenu(editEntries());
    });
    if (style == TileStyle::small)
        connect(this, &HoverRow::hoveringChanged, m_edit, &QWidget::setVisible);
    connect(this, &HoverRow::clicked, this, &QuickActionTile::run);
    connect(&actions, &QuickActions::runningChanged, this, &QuickActionTile::refresh);
    connect(&actions, &QuickActions::failuresChanged, this, &QuickActionTile::refresh);
    connect(&actions, &QuickActions::finishedChanged, this, &QuickActionTile::refresh);
    refresh();
}

QString QuickActionTile::help(const QuickAction &action, const QString &failure)
{
    if (!failure.isEmpty())
        return failure;
    switch (action.kind) {
    case QuickActionKind::shortcut:
        return QStringLiteral("Run the \u201C%1\u201D shortcut").arg(action.value);
    case QuickActionKind::link:
        return QStringLiteral("Open ") + action.value;
    case QuickActionKind::app:
        return QStringLiteral("Open ") + action.title;
    }
    // Reached when kind holds none of the values handled above; the tooltip is then empty.
    return QString();
}

QString QuickActionTile::shownTitle() const
{
    return m_actions.failures().contains(m_action.id) ? QStringLiteral("Didn't run") : m_action.title;
}

QList<MenuEntry> QuickActionTile::editEntries()
{
    const auto &items = m_actions.items();
    // The emptiness test comes first because front() and back() need at least one item. A lone
    // action is both first and last, so both Move entries are disabled.
    const bool first = !items.isEmpty() && items.front().id == m_action.id;
    const bool last = !items.isEmpty() && items.back().id == m_action.id;
    // Move and Remove capture the id and the QuickActions pointer instead of this, since changing
    // the items makes ShortcutsView replace its tiles.
    const QUuid id = m_action.id;
    QuickActions *actions = &m_actions;
    return {
        MenuEntry::action(QStringLiteral("Rename\u2026"), [this] { Q_EMIT renameAsked(); }),
        MenuEntry::action(QStringLiteral("Move Left"), [actions, id] { actions->move(id, -1); }, false, !first),
        MenuEntry::action(QStringLiteral("Move Right"), [actions, id] { actions->move(id, +1); }, false, !last),
        MenuEntry::separator(),
        MenuEntry::action(QStringLiteral("Remove"), [actions, id] { actions->remove(id); }),
    };
}

// Run once by the constructor and then on each state signal. The tooltip has to be set here
// because it is stored text, whereas the icon, mark and title colour are worked out again by the
// repaint.
void QuickActionTile::refresh()
{
    setToolTip(help(m_action, m_actions.failures().value(m_action.id)));
    update();
}

void QuickActionTile::resizeEvent(QResizeEvent *event)
{
    HoverRow::resizeEvent(event);
    // Pins the pencil to the top right corner. On a 150 wide card with a 24 wide button and an
    // inset of 8, x is 150 - 8 - 24 = 118.
    m_edit->move(width() - m_metrics.editInset - m_edit->width(), m_metrics.editInset);
}

void QuickActionTile::paintEvent(QPaintEvent *event)
{
    HoverRow::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    strokeInsideRoundedRect(painter, box, m_metrics.radius, Theme::edge().brush(box), 0.5);

    const bool running = m_actions.running().contains(m_action.id);
    const bool failed = m_actions.failures().contains(m_action.id);
    const bool finished = m_actions.finished().contains(m_action.id);
    const QFont font = Theme::font(m_metrics.titleSize, QFont::Medium);
    const QFontMetricsF metrics(font);
    const QString title = shownTitle();
    // Up to two lines of title, centred with the icon as one column.
    const qreal lineWidth = width() - 2 * kTitleInset;
    QStringList lines;
    {
        QTextLayout layout(title, font);
        layout.beginLayout();
        for (int i = 0; i < 2; ++i) {
            // An invalid line means the text is used up, so a short title yields a single entry.
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            // The width must be set before textLength is read, as it decides where the line
            // breaks.
            line.setLineWidth(lineWidth);
            // The first line takes just what fitted; the second takes the whole rest (-1), so that
            // elidedText can end a longer title with an ellipsis.
            const QString part = title.mid(line.textStart(), i == 1 ? -1 : line.textLength());
            lines.append(i == 1 ? metrics.elidedText(part.trimmed(), Qt::ElideRight, lineWidth) : part.trimmed());
        }
        layout.endLayout();
    }
    const qreal textHeight = lines.size() * metrics.height();
    const qreal columnHeight = m_metrics.icon + m_metrics.spacing + textHeight;
    // On a 200 high card with two lines of 15, the column is 52 + 10 + 30 = 92 and starts at (200
    // - 92) / 2 = 54.
    const qreal top = (height() - columnHeight) / 2;
    const QRectF iconBox((width() - m_metrics.icon) / 2.0, top, m_metrics.icon, m_metrics.icon);
    // The saved state confines the fading to the icon; the mark and title that follow are drawn at
    // full opacity.
    painter.save();
    painter.setOpacity(running ? kRunningOpacity : 1);
    if (!m_icon.isNull())
        m_icon.paint(&painter, iconBox.toRect());
    else
        paintSymbol(painter, iconBox, QStringLiteral("bolt.fill"), Theme::primary());
    painter.restore();
    // A running action shows no mark, even if its id is still among the failures or the finished
    // ones. When both apply, failure wins.
    if (!running && (failed || finished)) {
        const qreal side = symbolBoxSize(m_metrics.badgeSize);
        QRectF badge(0, 0, side, side);
        // The mark sits down and right of the icon's centre: on a card by 22, where the icon's own
        // edge is at 26.
        badge.moveCenter(iconBox.center() + QPointF(m_metrics.badgeOffset, m_metrics.badgeOffset));
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        // A black disc behind the symbol keeps the icon from showing through it. Pulled in by 12%
        // on each side, it spans 76% of the symbol's box and stays under its rim.
        painter.drawEllipse(badge.adjusted(side * 0.12, side * 0.12, -side * 0.12, -side * 0.12));
        paintSymbol(painter, badge,
                    failed ? QStringLiteral("exclamationmark.circle.fill") : QStringLiteral("checkmark.circle.fill"),
                    failed ? Theme::red() : Theme::green());
    }
    painter.setFont(font);
    painter.setPen(failed ? Theme::red() : Theme::primary());
    qreal y = iconBox.bottom() + m_metrics.spacing;
    for (const QString &line : std::as_const(lines)) {
        painter.drawText(QRectF(kTitleInset, y, lineWidth, metrics.height()), Qt::AlignHCenter | Qt::AlignTop, line);
        y += metrics.height();
    }
}
