/*
 * Lays out the closed notch's contents as either an island row or a notch row, chosen from the
 * geometry. A refresh rebuilds both side groups from the model, works out the widths and then
 * places everything; a resize only places again from the stored widths. Marquee and pets are kept
 * across refreshes where their inputs are unchanged, because a new widget would start its
 * animation over.
 */
#include "ui/ambient/LiveActivityView.h"

#include "app/AppModel.h"
#include "ui/ambient/AgentGlyphs.h"
#include "ui/ambient/ClosedMarkIcon.h"
#include "ui/ambient/ClosedMarkText.h"
#include "ui/ambient/MarqueeText.h"
#include "ui/ambient/NotchPet.h"
#include "ambient/PetHome.h"
#include "look/Theme.h"
#include "tools/media/NowPlaying.h"
#include "ui/tools/media/SoundWave.h"

#include <QHBoxLayout>

namespace {

constexpr int kGroupSpacing = 6;
constexpr double kIslandSpacing = 9;
constexpr double kIslandInset = 5;
constexpr double kNameSize = 12.5;

QWidget *group(QWidget *parent)
{
    auto *widget = new QWidget(parent);
    widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *row = new QHBoxLayout(widget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kGroupSpacing);
    row->setAlignment(Qt::AlignCenter);
    return widget;
}

// Counted by the group's size at once, before the group itself shows.
void add(QWidget *group, QWidget *child)
{
    group->layout()->addWidget(child);
    child->setVisible(true);
}

// Handed to closedIslandLayout as its way of measuring text.
double labelWidth(const QString &text, double size)
{
    return closedLabelWidth(text, size);
}

} // namespace

LiveActivityView::LiveActivityView(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("liveActivity"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    refresh();
}

// Repeats the conditions under which refresh() fills the right group, so the two must change
// together: the pets' roaming range depends on this answer.
bool LiveActivityView::rightSideFree() const
{
    const ClosedItems items = m_model.closedNotch().closedItems();
    return !(items.mark && items.markText) && !(items.isMedia() && items.mediaWave);
}

void LiveActivityView::refresh()
{
    const NotchGeometry &g = m_model.geometry();
    const ClosedItems items = m_model.closedNotch().closedItems();
    m_islandRow = g.islandStyle && !g.hasNotch;

    // The pets keep their walk across refreshes; only new kinds or a new range start them anew.
    if (m_petPlace)
        m_petPlace->setParent(this);
    // Deleting a group deletes its children too, which is why the pet place was moved out to this
    // view first.
    delete m_left;
    delete m_right;
    m_left = group(this);
    m_right = group(this);
    // Runs before the mark and the glyphs are added, so that the pets, or the room kept for them,
    // come first in the row.
    refreshPets(items.petInNotch);
    if (items.mark)
        add(m_left, ClosedMarkIcon::picture(m_model, *items.mark, m_left));
    if (items.agentsActive)
        add(m_left, new AgentGlyphs(m_model.closedNotch().agentActivity(), 14, false, 4, m_left));
    if (items.mark && items.markText)
        add(m_right, new ClosedMarkText(m_model, *items.mark, m_right));
    if (items.isMedia() && items.mediaWave) {
        const std::optional<QColor> tint = m_model.nowPlaying().tint();
        add(m_right, new SoundWave(tint.value_or(Theme::accent()), true, QSize(22, 14), m_right));
    }

    if (m_islandRow) {
        const IslandLayout parts = closedIslandLayout(items, labelWidth);
        m_leftWidth = parts.icons;
        m_nameWidth = items.markName ? parts.name : 0;
        m_rightWidth = parts.text;
    } else {
        // Both sides get the same width, which keeps the middle part centred in the view.
        m_side = closedSides(items, g.islandStyle);
        m_leftWidth = m_rightWidth = m_side;
        m_nameWidth = items.markName ? g.notchSize.width() : 0;
    }
    // A new name makes a new marquee.
    const QString name = items.markName.value_or(QString());
    // An unchanged name keeps its marquee and so its scroll position. The second test makes or
    // drops the marquee when its presence disagrees with the name.
    if (name != m_nameText || (m_name == nullptr) != name.isEmpty()) {
        delete m_name;
        m_name = name.isEmpty() ? nullptr : new MarqueeText(name, kNameSize, this);
        m_nameText = name;
    }
    place();
    // An empty group is hidden, not removed, so both pointers stay valid until the next refresh.
    for (QWidget *w : {m_left, m_right})
        w->setVisible(w->layout()->count() > 0);
    if (m_name)
        m_name->setVisible(m_nameWidth > 0);
    // The groups, and perhaps the name, were made after a kept overlay and would otherwise be
    // stacked above it.
    if (m_petOverlay)
        m_petOverlay->raise();
}

// Keeps at most one of two pet widgets: the pet place inside the left group for the island row, or
// the overlay across the whole notch row. Needs m_islandRow and a new m_left from refresh(), and
// sets m_petLeading for place().
void LiveActivityView::refreshPets(bool shown)
{
    const NotchGeometry &g = m_model.geometry();
    const QList<PetKind> kinds = m_model.pet().animals();
    const double width = NotchPet::placeWidth(int(kinds.size()));
    const double bar = std::max(0.0, g.notchSize.height() - (m_islandRow ? kIslandInset : 0));
    m_petLeading = shown && !m_islandRow;
    // A pet place of the same kinds survives this and is moved into the new left group by add()
    // below.
    if (!shown || !m_islandRow || (m_petPlace && m_petPlace->kinds() != kinds)) {
        delete m_petPlace;
        m_petPlace = nullptr;
    }
    if (shown && m_islandRow) {
        if (!m_petPlace)
            m_petPlace = new NotchPet(kinds, NotchPetPath{NotchPetPath::Kind::lane}, m_left);
        m_petPlace->setFixedSize(QSizeF(width, bar).toSize());
        add(m_left, m_petPlace);
    } else if (shown) {
        // Room kept free at the start of the row for the pets walking over it.
        auto *room = new QWidget(m_left);
        // Only the width matters for the row, so one point of height is enough.
        room->setFixedSize(int(width), 1);
        add(m_left, room);
    }
    if (!shown || m_islandRow) {
        delete m_petOverlay;
        m_petOverlay = nullptr;
        m_overlayKey.clear();
        return;
    }
    const ClosedItems items = m_model.closedNotch().closedItems();
    const double side = closedSides(items, g.islandStyle);
    // The same span that place() centres. With sides of 60 and a notch of 180 it is 300; at a
    // margin of 20 the roam's second value is 280 when the right side is free, else 20, equal to
    // the first.
    const double whole = 2 * side + g.notchSize.width();
    const double margin = NotchPet::roamMargin(int(kinds.size()));
    const bool free = rightSideFree();
    // Holds what the walk is made from, so any difference makes a new overlay. The width goes in
    // as whole points, so a change of a fraction of a point does not restart the pets.
    QString key = QString::number(free) + QLatin1Char('|') + QString::number(int(whole));
    for (PetKind kind : kinds)
        key += QLatin1Char('|') + petKindRawValue(kind);
    if (key != m_overlayKey || !m_petOverlay) {
        delete m_petOverlay;
        m_petOverlay = new NotchPet(kinds, NotchPetPath::roam(margin, free ? whole - margin : margin), this);
        m_petOverlay->show();
        m_overlayKey = key;
    }
    // The height is not part of the key, so a kept overlay takes a new height here; a changed size
    // makes the host build its scene again.
    m_petOverlay->setFixedSize(QSizeF(whole, g.notchSize.height()).toSize());
}

void LiveActivityView::resizeEvent(QResizeEvent *)
{
    place();
}

void LiveActivityView::place()
{
    const NotchGeometry &g = m_model.geometry();
    const double inset = m_islandRow ? kIslandInset : 0;
    const double bar = std::max(0.0, g.notchSize.height() - inset);
    const auto frame = [&](QWidget *w, double x, double width) {
        if (!w)
            return;
        // A hint 30 wide in a frame of 50 at x = 10 is placed at 20. The name takes the whole
        // frame, since the marquee centres or scrolls its text itself.
        const QSize hint = w->sizeHint();
        // Centred in its frame, and never wider than it.
        const double wWidth = w == m_name ? width : std::min<double>(hint.width(), width);
        const double wHeight = w == m_name ? bar : hint.height();
        w->setGeometry(QRectF(QPointF(x + (width - wWidth) / 2, inset + (bar - wHeight) / 2), QSizeF(wWidth, wHeight))
                           .toAlignedRect());
    };
    if (m_islandRow) {
        QList<std::pair<QWidget *, double>> parts;
        if (m_leftWidth > 0)
            parts.append({m_left, m_leftWidth});
        if (m_nameWidth > 0 && m_name)
            parts.append({m_name, m_nameWidth});
        if (m_rightWidth > 0)
            parts.append({m_right, m_rightWidth});
        // Starts one spacing short because each part adds one: widths 40, 100 and 30 give -9 + 49
        // + 109 + 39 = 188, which is 170 plus two gaps. With no parts the total stays negative, so
        // it is raised to 0 below.
        double total = -kIslandSpacing;
        for (const auto &part : parts)
            total += part.second + kIslandSpacing;
        double x = (width() - std::max(0.0, total)) / 2;
        for (const auto &[w, partWidth] : parts) {
            frame(w, x, partWidth);
            x += partWidth + kIslandSpacing;
        }
        return;
    }
    const double middle = g.notchSize.width();
    // A view 340 wide with sides of 60 and a middle of 180 starts the row at (340 - 300) / 2 = 20.
    const double x0 = (width() - (2 * m_side + middle)) / 2;
    // Centring the group would shift the room kept for the pets away from x0, where the overlay
    // begins as well.
    if (m_petLeading && m_left) {
        // With the pets the left group starts at the row's start.
        const QSize hint = m_left->sizeHint();
        const double w = std::min<double>(hint.width(), m_side);
        m_left->setGeometry(QRectF(QPointF(x0, (bar - hint.height()) / 2), QSizeF(w, hint.height())).toAlignedRect());
    } else {
        frame(m_left, x0, m_side);
    }
    if (m_petOverlay)
        m_petOverlay->move(int(std::lround(x0)), 0);
    if (m_name)
        frame(m_name, x0 + m_side, middle);
    frame(m_right, x0 + m_side + middle, m_side);
}
