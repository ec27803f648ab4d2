#include "ui/ambient/LiveActivityView.h"

#include "app/AppModel.h"
#include "ui/ambient/AgentGlyphs.h"
#include "ui/ambient/ClosedMarkIcon.h"
#include "ui/ambient/ClosedMarkText.h"
#include "ui/ambient/MarqueeText.h"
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

bool LiveActivityView::rightSideFree() const
{
    const ClosedItems items = m_model.closedItems();
    return !(items.mark && items.markText) && !(items.isMedia() && items.mediaWave);
}

void LiveActivityView::refresh()
{
    const NotchGeometry &g = m_model.geometry();
    const ClosedItems items = m_model.closedItems();
    m_islandRow = g.islandStyle && !g.hasNotch;

    delete m_left;
    delete m_right;
    m_left = group(this);
    m_right = group(this);
    if (items.mark)
        add(m_left, ClosedMarkIcon::picture(m_model, *items.mark, m_left));
    if (items.agentsActive)
        add(m_left, new AgentGlyphs(m_model.agentActivity(), 14, false, 4, m_left));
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
        m_side = closedSides(items, g.islandStyle);
        m_leftWidth = m_rightWidth = m_side;
        m_nameWidth = items.markName ? g.notchSize.width() : 0;
    }
    // A new name makes a new marquee.
    const QString name = items.markName.value_or(QString());
    if (name != m_nameText || (m_name == nullptr) != name.isEmpty()) {
        delete m_name;
        m_name = name.isEmpty() ? nullptr : new MarqueeText(name, kNameSize, this);
        m_nameText = name;
    }
    place();
    for (QWidget *w : {m_left, m_right})
        w->setVisible(w->layout()->count() > 0);
    if (m_name)
        m_name->setVisible(m_nameWidth > 0);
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
    const double x0 = (width() - (2 * m_side + middle)) / 2;
    frame(m_left, x0, m_side);
    if (m_name)
        frame(m_name, x0 + m_side, middle);
    frame(m_right, x0 + m_side + middle, m_side);
}
