/*
 * Shows the notch's tabs as two flows of chips, a bar and a shelf, and turns gestures on them into
 * a new list of visible tabs. A press sets m_press, the first move makes m_drag from it, and
 * refreshDragLooks derives highlights, insertion marker and lifted chip from m_drag alone. Drops,
 * clicks on shelf chips and the × buttons end in apply, which only tells the model. The model's
 * signals come back through rebuildIfChanged, and rebuild then replaces the chips and ends any
 * drag. Chips therefore live only from one rebuild to the next, and state that must outlast one is
 * kept as tabs, not as chip pointers.
 */
#include "ui/notch/NotchTabsEditor.h"

#include "app/AppModel.h"
#include "look/ContinuousShapes.h"
#include "look/ControlPainting.h"
#include "look/Symbols.h"
#include "look/Theme.h"
#include "ui/controls/ChipDrag.h"
#include "ui/controls/DropPanel.h"
#include "ui/controls/FlowLayout.h"
#include "ui/controls/RemoveButton.h"
#include "ui/controls/ShelfPanel.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kEditorSpacing = 12;
constexpr int kHeaderSpacing = 12;
constexpr qreal kHintSize = 12;
constexpr qreal kBarSpacing = 4;
constexpr int kBarPadding = 6;
constexpr qreal kBarCorner = 18;
constexpr qreal kTargetedStroke = 1.5;
constexpr qreal kBarRimStroke = 0.5;
constexpr int kShelfPadding = 12;
constexpr int kShelfSpacing = 8;
constexpr qreal kShelfChipSpacing = 6;
constexpr qreal kShelfTitleSize = 11.5;
constexpr int kNoneHeight = 28;
constexpr qreal kOffSize = 11;
constexpr qreal kFullOpacity = 0.4;
constexpr qreal kShelfOpacity = 0.7;
constexpr QSize kMarkerSize(2, 24);

constexpr qreal kChipPadding = 11;
constexpr qreal kChipHeight = 28;
constexpr qreal kChipSpacing = 6;
constexpr qreal kChipSymbol = 11;
constexpr qreal kChipSymbolWidth = 13;
constexpr qreal kChipTitle = 12;
constexpr qreal kNewSize = 9.5;
constexpr qreal kNewPadding = 5;
constexpr qreal kNewHeight = 14;
constexpr qreal kRemoveSide = 14;
constexpr qreal kRemoveSymbol = 8;
constexpr qreal kLiftedTilt = 2;
constexpr int kLiftedMargin = 4; // room for the tilt

QFont chipTitleFont()
{
    return Theme::font(kChipTitle, QFont::DemiBold);
}

QFont newBadgeFont()
{
    return Theme::font(kNewSize, QFont::Bold);
}

const QString &newText()
{
    static const QString text = QStringLiteral("New");
    return text;
}

// Text width rounded up, plus padding on both sides: 21.3 becomes 22 + 10 = 32. sizeHint reserves
// this width and paintEvent draws with it, so both must keep using this function.
qreal newBadgeWidth()
{
    return std::ceil(QFontMetricsF(newBadgeFont()).horizontalAdvance(newText())) + 2 * kNewPadding;
}

// Changes only the WindowText role in a copy of the label's palette, so its other colours stay as
// they were.
void setTextColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

QLabel *makeLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Plain text keeps Qt from reading markup into a string that happens to look like rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    setTextColor(label, color);
    return label;
}

// The black bar of the notch's tabs.
class BarPanel final : public DropPanel
{
public:
    using DropPanel::DropPanel;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(rect());
        p.fillPath(continuousRoundedRect(r, kBarCorner), Qt::black);
        if (isTargeted())
            strokeInsideRoundedRect(p, r, kBarCorner, Theme::highlight(), kTargetedStroke);
        else
            strokeInsideRoundedRect(p, r, kBarCorner, Theme::rim().brush(r), kBarRimStroke);
    }
};

// The insertion marker: a thin bright capsule.
class Marker final : public QWidget
{
public:
    explicit Marker(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("insertionMarker"));
        // The marker is raised above the chips, so mouse events have to pass through it to reach
        // them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        resize(kMarkerSize);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(capsulePath(QRectF(rect())), Theme::highlight());
    }
};

} // namespace

// --- TabChip ---------------------------------------------------------------------------------

TabChip::TabChip(NotchTab tab, bool isNew, bool isLifted, std::function<void()> remove, QWidget *parent)
    : QWidget(parent)
    , m_tab(tab)
    , m_isNew(isNew)
    , m_isLifted(isLifted)
    , m_remove(std::move(remove))
{
    setAccessibleName(tab.title());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The lifted copy sits centred on the drag location. If it took mouse events, it would cover
    // the widgets below it.
    if (isLifted)
        setAttribute(Qt::WA_TransparentForMouseEvents);
    // The button exists only when there is an action to run, so the code that uses m_removeButton
    // checks it for null first.
    if (m_remove) {
        m_removeButton = new RemoveButton(RemoveButton::Style::bare, QSize(int(kRemoveSide), int(kRemoveSide)),
                                          kRemoveSymbol, this);
        m_removeButton->setObjectName(QStringLiteral("remove-") + tab.rawValue());
        m_removeButton->setToolTip(QStringLiteral("Hide ") + tab.title() + QStringLiteral(" from the notch"));
        m_removeButton->setAccessibleName(m_removeButton->toolTip());
        connect(m_removeButton, &QAbstractButton::clicked, this, [this] {
            // The chip goes away with the change, so the action is taken from it first.
            const std::function<void()> remove = m_remove;
            remove();
        });
        m_removeButton->hide();
    }
}

// A lifted or dragged chip shows no × even under the pointer. sizeHint asks this too, so the
// answer decides the chip's width as well as the button's visibility.
bool TabChip::showsRemove() const
{
    return m_remove && m_hovering && !m_isLifted && !m_isDragged;
}

void TabChip::refreshRemove()
{
    if (!m_removeButton)
        return;
    const bool shows = showsRemove();
    // isVisibleTo tells whether the button would show if the chip did, so the comparison also
    // holds while the chip itself is hidden; isVisible would be false then whatever the button's
    // own state.
    if (shows != m_removeButton->isVisibleTo(this)) {
        m_removeButton->setVisible(shows);
        // The × makes the chip 6 + 14 = 20 wider, so the layout has to ask for the size hint
        // again.
        updateGeometry();
    }
}

void TabChip::setDragged(bool dragged)
{
    if (dragged == m_isDragged)
        return;
    m_isDragged = dragged;
    refreshRemove();
    update();
}

void TabChip::setRestingOpacity(qreal opacity)
{
    if (opacity == m_restingOpacity)
        return;
    m_restingOpacity = opacity;
    update();
}

// The fixed part is 2 * 11 + 13 + 6 = 41, so a title 50.2 wide gives 41 + 51 = 92 by 28. The ×
// adds 20 and the badge its width plus 6. A lifted chip has neither, but gets a margin of 4 on
// each side, here 100 by 36. The widths must match the steps taken in paintEvent.
QSize TabChip::sizeHint() const
{
    qreal w = 2 * kChipPadding + kChipSymbolWidth + kChipSpacing
        + std::ceil(QFontMetricsF(chipTitleFont()).horizontalAdvance(m_tab.title()));
    if (m_isNew && !m_isLifted)
        w += kChipSpacing + newBadgeWidth();
    if (showsRemove())
        w += kChipSpacing + kRemoveSide;
    const int margin = m_isLifted ? 2 * kLiftedMargin : 0;
    return {int(std::ceil(w)) + margin, int(kChipHeight) + margin};
}

// The widget without the lifted margin: 100 by 36 gives a capsule of 92 by 28, the same size as
// the chip at rest.
QRectF TabChip::capsuleRect() const
{
    const qreal m = m_isLifted ? kLiftedMargin : 0;
    return QRectF(rect()).adjusted(m, m, -m, -m);
}

void TabChip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_removeButton) {
        const QRectF r = capsuleRect();
        // Keeps the button at the inner right edge: in a chip 112 by 28 it lands at x = 112 - 11 -
        // 14 = 87 and y = 14 - 7 = 7. As showing the × widens the chip, the resize that follows
        // puts it in its final place.
        m_removeButton->move(int(r.right() - kChipPadding - kRemoveSide), int(r.center().y() - kRemoveSide / 2));
    }
}

void TabChip::enterEvent(QEnterEvent *event)
{
    m_hovering = true;
    refreshRemove();
    update();
    QWidget::enterEvent(event);
}

void TabChip::leaveEvent(QEvent *event)
{
    m_hovering = false;
    refreshRemove();
    update();
    QWidget::leaveEvent(event);
}

void TabChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Set before anything is drawn, so capsule, symbol, title and badge fade together.
    p.setOpacity(opacity());
    const QRectF r = capsuleRect();
    paintChipCapsule(p, r, m_isLifted, m_hovering, kLiftedTilt);

    qreal x = r.left() + kChipPadding;
    // The symbol's box may differ in width from its slot of 13, so it is centred there; x then
    // advances by the slot, which is what sizeHint counts.
    const qreal side = symbolBoxSize(kChipSymbol);
    paintSymbol(p, QRectF(x + (kChipSymbolWidth - side) / 2, r.center().y() - side / 2, side, side), m_tab.symbol(),
                Theme::text());
    x += kChipSymbolWidth + kChipSpacing;
    const qreal titleWidth = std::ceil(QFontMetricsF(chipTitleFont()).horizontalAdvance(m_tab.title()));
    p.setFont(chipTitleFont());
    p.setPen(Theme::text());
    p.drawText(QRectF(x, r.top(), titleWidth + 1, r.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               m_tab.title());
    x += titleWidth;
    // The same condition as in sizeHint; if they differed, the badge would have no room or leave a
    // gap.
    if (m_isNew && !m_isLifted) {
        x += kChipSpacing;
        const QRectF badge(x, r.center().y() - kNewHeight / 2, newBadgeWidth(), kNewHeight);
        p.fillPath(capsulePath(badge), Theme::accent());
        p.setFont(newBadgeFont());
        p.setPen(Qt::black);
        p.drawText(badge, Qt::AlignCenter, newText());
    }
}

// --- NotchTabsEditor -------------------------------------------------------------------------

NotchTabsEditor::NotchTabsEditor(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("tabsEditor"));
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(kEditorSpacing);

    auto *header = new QHBoxLayout;
    header->setSpacing(kHeaderSpacing);
    auto *hint = makeLabel(QStringLiteral("Drag to reorder. Drag a tab down here, or press \u00D7, to hide it from "
                                          "the notch."),
                           Theme::font(kHintSize), Theme::secondaryText(), this);
    hint->setObjectName(QStringLiteral("tabsHint"));
    hint->setWordWrap(true);
    header->addWidget(hint, 1, Qt::AlignTop);
    m_count = makeLabel(QString(), Theme::font(kHintSize, QFont::Medium), Theme::tertiaryText(), this);
    m_count->setObjectName(QStringLiteral("tabsCount"));
    header->addWidget(m_count, 0, Qt::AlignTop);
    stack->addLayout(header);

    auto *bar = new BarPanel(this);
    bar->setObjectName(QStringLiteral("tabsBar"));
    // Kept as a plain QWidget. refreshDragLooks casts it and m_shelf back to DropPanel without a
    // check, so both must be drop panels.
    m_bar = bar;
    m_barFlow = new FlowLayout(kBarSpacing, m_bar);
    m_barFlow->setContentsMargins(kBarPadding, kBarPadding, kBarPadding, kBarPadding);
    // A child of the bar but not an item of its flow: the layout never moves it, and emptying the
    // flow in rebuild leaves it alive.
    m_marker = new Marker(m_bar);
    stack->addWidget(m_bar);

    auto *shelf = new ShelfPanel(ShelfPanel::Rest::dashedOutline, this);
    shelf->setObjectName(QStringLiteral("tabsShelf"));
    m_shelf = shelf;
    auto *rows = new QVBoxLayout(m_shelf);
    rows->setContentsMargins(kShelfPadding, kShelfPadding, kShelfPadding, kShelfPadding);
    rows->setSpacing(kShelfSpacing);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(kShelfSpacing);
    m_shelfTitle = makeLabel(QStringLiteral("Hidden"), Theme::font(kShelfTitleSize, QFont::DemiBold),
                             Theme::tertiaryText(), m_shelf);
    m_shelfTitle->setObjectName(QStringLiteral("shelfTitle"));
    titleRow->addWidget(m_shelfTitle);
    m_shelfFull = makeLabel(QStringLiteral("The notch is full. Hide a tab to add one of these."),
                            Theme::font(kShelfTitleSize), Theme::tertiaryText(), m_shelf);
    m_shelfFull->setObjectName(QStringLiteral("shelfFull"));
    titleRow->addWidget(m_shelfFull);
    titleRow->addStretch(1);
    rows->addLayout(titleRow);
    m_shelfNone = makeLabel(QStringLiteral("None. Every tab is in the notch."), Theme::font(kHintSize),
                            Theme::tertiaryText(), m_shelf);
    m_shelfNone->setObjectName(QStringLiteral("shelfNone"));
    m_shelfNone->setFixedHeight(kNoneHeight);
    rows->addWidget(m_shelfNone);
    m_shelfChips = new QWidget(m_shelf);
    m_shelfChips->setObjectName(QStringLiteral("shelfChips"));
    m_shelfFlow = new FlowLayout(kShelfChipSpacing, m_shelfChips);
    rows->addWidget(m_shelfChips);
    m_off = makeLabel(QString(), Theme::font(kOffSize), Theme::tertiaryText(), m_shelf);
    m_off->setObjectName(QStringLiteral("shelfOff"));
    m_off->setWordWrap(true);
    rows->addWidget(m_off);
    stack->addWidget(m_shelf);

    m_lifted = nullptr;
    // The callbacks share m_press: press fills it, mayDrag and click read it unchecked, and drop
    // and click clear it. They rely on being called only after a press that returned true.
    m_chipDrag = new ChipDrag(*this, {
        .press =
            [this](QWidget *source) {
                auto *chip = qobject_cast<TabChip *>(source);
                if (!chip || chip->isLifted())
                    return false;
                // Remembers the tab and where it came from instead of the chip, which a rebuild
                // may delete while the press lasts.
                m_press = Press{chip->tab(), m_barChips.contains(chip)};
                return true;
            },
        // A shelf tab can only be dragged while the notch has room for it.
        .mayDrag = [this] { return m_press->fromBar || !m_lists.isFull(); },
        .move = [this](const QPointF &location) { dragMoved(location); },
        .drop =
            [this] {
                // Cleared first because dragEnded works from m_drag and may lead to a rebuild
                // through the model.
                m_press.reset();
                dragEnded();
            },
        .click =
            [this] {
                // Copied out before the reset, as the tab is still needed for apply. A click on a
                // bar chip changes nothing; one on a shelf chip asks for the tab to be shown.
                const Press press = *m_press;
                m_press.reset();
                if (!press.fromBar)
                    apply(TabsEditor::setHidden(press.tab, false, m_lists));
            },
    });

    // These signals may fire without any change to the tabs, which rebuildIfChanged filters out.
    for (auto signal : {&AppModel::featuresChanged, &AppModel::homeBlocksChanged, &AppModel::geometryChanged})
        connect(&model, signal, this, &NotchTabsEditor::rebuildIfChanged);
    for (auto signal : {&TabArrangement::changed, &TabArrangement::newTabsChanged})
        connect(&model.tabArrangement(), signal, this, &NotchTabsEditor::rebuildIfChanged);
    model.look().onChange({Look::placement}, this, &NotchTabsEditor::rebuildIfChanged);
    // Calls rebuild directly, because rebuildIfChanged would skip the first build if the model's
    // lists equalled the empty initial ones, leaving the labels unset. It needs m_chipDrag and all
    // the widgets above to exist.
    rebuild();
}

NotchTabsEditor::~NotchTabsEditor() = default;

void NotchTabsEditor::rebuildIfChanged()
{
    // Compares with what the present chips were built from. Without this check, an unrelated model
    // signal would replace the chips and cancel a drag in progress.
    if (tabEditorLists(m_model) == m_lists && m_model.tabArrangement().newTabs() == m_builtNew)
        return;
    // Before the first show the editor is not visible either, but m_wasShown is still false then,
    // so such changes are built at once. Only an editor that has been shown and hidden again puts
    // the work off.
    if (m_wasShown && !isVisible()) {
        m_stale = true;
        return;
    }
    rebuild();
}

void NotchTabsEditor::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_wasShown = true;
    if (m_stale) {
        m_stale = false;
        // Compares again rather than rebuilding outright, so changes that cancelled each other out
        // while hidden cost nothing. The widget already counts as visible during its show event,
        // so the work is not put off a second time.
        rebuildIfChanged();
    }
}

TabChip *NotchTabsEditor::addChip(NotchTab tab, bool onBar, QWidget *holder, FlowLayout *flow)
{
    std::function<void()> remove;
    // With a single tab in the bar the action stays empty and the chip gets no ×. The action reads
    // m_lists when it runs, not when the chip is made.
    if (onBar && m_lists.bar.size() >= 2)
        remove = [this, tab] { apply(TabsEditor::setHidden(tab, true, m_lists)); };
    auto *chip = new TabChip(tab, m_builtNew.contains(tab), false, std::move(remove), holder);
    chip->setObjectName((onBar ? QStringLiteral("bar-") : QStringLiteral("shelf-")) + tab.rawValue());
    m_chipDrag->watch(chip);
    flow->addWidget(chip);
    // Qt does not by itself show a child created under a parent that is already visible, and
    // rebuilds happen while the editor is on screen.
    chip->show();
    return chip;
}

// Discards the chips and makes new ones from the model. The lists and the set of new tabs are read
// first because addChip depends on both, and press and drag are dropped because they refer to the
// old lists.
void NotchTabsEditor::rebuild()
{
    m_lists = tabEditorLists(m_model);
    m_builtNew = m_model.tabArrangement().newTabs();
    m_press.reset();
    m_drag.reset();
    m_chipDrag->cancel();

    for (FlowLayout *flow : {m_barFlow, m_shelfFlow}) {
        // takeAt hands the item over to the caller, hence the delete below. Deleting the item does
        // not delete its widget, which is dealt with separately.
        while (QLayoutItem *item = flow->takeAt(0)) {
            if (QWidget *w = item->widget()) {
                m_chipDrag->unwatch(w);
                w->hide();
                // This can run inside a click on one of these very chips, by way of the × button,
                // apply and the model's signal, so the chip must survive until the handler has
                // returned. Hiding it first keeps it from showing beside its replacement.
                w->deleteLater();
            }
            delete item;
        }
    }
    // The lists hold plain pointers, so they are emptied before frames or refreshDragLooks can
    // walk them again.
    m_barChips.clear();
    m_shelfChipList.clear();
    if (m_lifted) {
        m_lifted->deleteLater();
        m_lifted = nullptr;
    }

    for (const NotchTab tab : std::as_const(m_lists.bar))
        m_barChips.append(addChip(tab, true, m_bar, m_barFlow));
    const bool full = m_lists.isFull();
    for (const NotchTab tab : std::as_const(m_lists.shelf)) {
        TabChip *chip = addChip(tab, false, m_shelfChips, m_shelfFlow);
        chip->setRestingOpacity(full ? kFullOpacity : kShelfOpacity);
        chip->setToolTip(full ? QStringLiteral("The notch is full")
                              : QStringLiteral("Click or drag up to show it in the notch"));
        m_shelfChipList.append(chip);
    }

    m_count->setText(TabsEditor::countText(m_lists));
    setTextColor(m_count, full ? Theme::text() : Theme::tertiaryText());
    // Exactly one of the two shows: the "None" line for an empty shelf, otherwise the chips.
    m_shelfNone->setVisible(m_lists.shelf.isEmpty());
    m_shelfChips->setVisible(!m_lists.shelf.isEmpty());
    const QString off = TabsEditor::offText(m_lists);
    m_off->setText(off);
    m_off->setVisible(!off.isEmpty());
    // The new chips were created after the marker and would otherwise be stacked above it.
    m_marker->raise();
    // With no drag left, this clears the highlights and hides the marker. It also sets the
    // visibility of the "notch is full" line, which is not done above.
    refreshDragLooks();
    updateGeometry();
}

// Rectangles in the editor's own coordinates. Bar chips are children of the bar and need mapping:
// a chip at (6, 6) in a bar at (0, 40) gives (6, 46). Bar and shelf are direct children, so their
// geometry already fits.
TabEditorFrames NotchTabsEditor::frames() const
{
    TabEditorFrames frames;
    for (TabChip *chip : m_barChips)
        frames.chips.insert(chip->tab(), QRectF(QPointF(chip->mapTo(this, QPoint(0, 0))), QSizeF(chip->size())));
    frames.bar = QRectF(m_bar->geometry());
    frames.shelf = QRectF(m_shelf->geometry());
    return frames;
}

// Like the next two queries, works from the current layout on each call, so the answer is never
// older than the widgets.
bool NotchTabsEditor::isBarTargeted() const
{
    return TabsEditor::isBarTargeted(m_drag, m_lists, frames());
}

bool NotchTabsEditor::isShelfTargeted() const
{
    return TabsEditor::isShelfTargeted(m_drag, m_lists, frames());
}

std::optional<int> NotchTabsEditor::dropIndex() const
{
    return TabsEditor::dropIndex(m_drag, m_lists, frames());
}

void NotchTabsEditor::refreshDragLooks()
{
    // One snapshot serves every decision below, so highlight, drop index and marker agree with
    // each other.
    const TabEditorFrames f = frames();
    const bool barTargeted = TabsEditor::isBarTargeted(m_drag, m_lists, f);
    const bool shelfTargeted = TabsEditor::isShelfTargeted(m_drag, m_lists, f);
    static_cast<DropPanel *>(m_bar)->setTargeted(barTargeted);
    static_cast<DropPanel *>(m_shelf)->setTargeted(shelfTargeted);
    m_shelfTitle->setText(shelfTargeted ? QStringLiteral("Drop to hide it") : QStringLiteral("Hidden"));
    setTextColor(m_shelfTitle, shelfTargeted ? Theme::text() : Theme::tertiaryText());
    // Hidden while the shelf is a drop target, when the title beside it reads "Drop to hide it".
    m_shelfFull->setVisible(m_lists.isFull() && !m_lists.shelf.isEmpty() && !shelfTargeted);

    for (TabChip *chip : std::as_const(m_barChips))
        chip->setDragged(m_drag && m_drag->fromBar && m_drag->tab == chip->tab());
    for (TabChip *chip : std::as_const(m_shelfChipList))
        chip->setDragged(m_drag && m_drag->tab == chip->tab());

    if (const auto index = TabsEditor::dropIndex(m_drag, m_lists, f)) {
        const QPointF centre = TabsEditor::insertionMarkerCentre(*index, *m_drag, m_lists, f);
        // Turns the centre into a top left corner: (50, 20) puts the 2 by 24 marker at (49, 8).
        m_marker->move(int(std::lround(centre.x() - kMarkerSize.width() / 2.0)),
                       int(std::lround(centre.y() - kMarkerSize.height() / 2.0)));
        m_marker->show();
        m_marker->raise();
    } else {
        m_marker->hide();
    }

    if (m_drag) {
        // One lifted chip serves the whole drag and is only moved; it is made anew when the
        // dragged tab differs.
        if (!m_lifted || m_lifted->tab() != m_drag->tab) {
            delete m_lifted;
            m_lifted = new TabChip(m_drag->tab, false, true, {}, this);
            m_lifted->setObjectName(QStringLiteral("liftedChip"));
            // No layout manages the lifted chip, so it has to be given its size by hand, before
            // the move below uses it.
            m_lifted->resize(m_lifted->sizeHint());
        }
        // Centres the chip on the drag location: 100 by 36 at (200, 60) goes to (150, 42).
        m_lifted->move((m_drag->location - QPointF(m_lifted->width(), m_lifted->height()) / 2).toPoint());
        m_lifted->show();
        m_lifted->raise();
    } else if (m_lifted) {
        m_lifted->deleteLater();
        m_lifted = nullptr;
    }
}

void NotchTabsEditor::dragMoved(const QPointF &location)
{
    // A rebuild during a drag clears m_press, and later moves must not start the drag again.
    if (!m_press)
        return;
    if (!m_drag)
        m_drag = TabDrag{m_press->tab, m_press->fromBar, location};
    m_drag->location = location;
    refreshDragLooks();
}

void NotchTabsEditor::dragEnded()
{
    // The result is worked out first, as it needs m_drag. The looks are then reset before apply,
    // which may set off a rebuild.
    const std::optional<QList<NotchTab>> tabs = TabsEditor::drop(m_drag, m_lists, frames());
    m_drag.reset();
    refreshDragLooks();
    apply(tabs);
}

// No value means the gesture changes nothing, which is not the same as an empty list. The chips
// are left alone here; they follow once the model reports the change.
void NotchTabsEditor::apply(const std::optional<QList<NotchTab>> &tabs)
{
    if (tabs)
        m_model.setVisibleTabs(*tabs);
}
