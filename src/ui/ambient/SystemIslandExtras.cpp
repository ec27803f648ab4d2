/*
 * Rebuilds and paints what stands beside and below a system-drawn island. refresh() reads the
 * geometry, the closed items and the current notice from the model, then makes the child widgets
 * anew and keeps the capsule's rectangle. paintEvent() draws the black capsule from that rectangle
 * beneath the children, and drawnRegion() reports the same shape joined with the orb and the
 * bubble. Pointers from capsule(), orb() and bubble() hold just until the next refresh().
 */
#include "ui/ambient/SystemIslandExtras.h"

#include "app/AppModel.h"
#include "look/ContinuousShapes.h"
#include "look/OrbGlyph.h"
#include "look/Theme.h"
#include "ui/ambient/AgentGlyphs.h"
#include "ui/ambient/ClosedMarkIcon.h"
#include "ui/ambient/ClosedMarkText.h"
#include "ui/ambient/NoticeBubble.h"

#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace {

constexpr double kGap = 8;
constexpr double kBubbleSpacing = 6;
constexpr double kPanelWidth = 748;

// The assistant's orb beside the capsule, until the assistant's own orb view stands here.
class OrbMark final : public QWidget
{
public:
    explicit OrbMark(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintOrbGlyph(p, QRectF(rect()), Theme::glyphGradient().brush(QRectF(rect())));
    }
};

} // namespace

std::pair<double, double> SystemIslandExtras::orbSize(double barHeight)
{
    // f is the width the orb is meant to take up, and the widget is larger, with f centred in it.
    // For a bar of 32, f is 26, s is 35 and the lead is 8 - 4.5 = 3.5, so the inner 26 points
    // begin 8 points after the capsule. From a bar of 34 up, f stays at 28.
    const double f = std::min(barHeight - 6, 28.0);
    const double s = std::round(f / 0.74);
    return {s, kGap - (s - f) / 2};
}

SystemIslandExtras::SystemIslandExtras(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("systemIslandExtras"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    refresh();
}

void SystemIslandExtras::refresh()
{
    // The orb and the bubble are made again only under a condition, so their pointers are cleared
    // here; the capsule is always replaced below.
    delete m_capsule;
    delete m_orb;
    delete m_bubble;
    m_orb = nullptr;
    m_bubble = nullptr;
    const NotchGeometry &g = m_model.geometry();
    const ClosedItems items = m_model.closedNotch().closedItems();
    // An island without a notch sits 5 points down, and the bar loses that height: a notch height
    // of 37 leaves a bar of 32.
    const double inset = g.islandStyle && !g.hasNotch ? 5 : 0;
    const double bar = g.notchSize.height() - inset;
    // The island is centred in the panel; the capsule starts 8 points right of it.
    const double half = kPanelWidth / 2;
    // Before the first layout the width can be 0, so half the panel width stands in. With an
    // island 200 wide that gives 374 + 100 + 8 = 482.
    const double x = (width() > 0 ? width() / 2.0 : half) + g.notchSize.width() / 2 + kGap;
    // The width is computed from the same items that fill the row below; text is measured through
    // the callback.
    const double capsuleWidth = islandExtrasWidth(items, g.notchSize.height(), g.islandStyle && !g.hasNotch,
                                                  [](const QString &text, double size) {
                                                      return double(closedLabelWidth(text, size));
                                                  });
    m_capsuleRect = QRectF(x, inset, capsuleWidth, bar);
    m_capsule = new QWidget(this);
    m_capsule->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *row = new QHBoxLayout(m_capsule);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->setAlignment(Qt::AlignCenter);
    const auto add = [row](QWidget *child) {
        row->addWidget(child);
        child->setVisible(true);
    };
    if (items.mark)
        add(ClosedMarkIcon::picture(m_model, *items.mark, m_capsule));
    if (items.agentsActive)
        add(new AgentGlyphs(m_model.closedNotch().agentActivity(), 13, false, 4, m_capsule));
    // The text widget is built from the mark, so a text flag without a mark adds nothing.
    if (items.mark && items.markText)
        add(new ClosedMarkText(m_model, *items.mark, m_capsule));
    // The child gets whole pixel bounds rounded outwards, while m_capsuleRect keeps its fractions
    // for painting.
    m_capsule->setGeometry(m_capsuleRect.toAlignedRect());
    m_capsule->show();

    if (items.assistantBusy) {
        const auto [s, lead] = orbSize(bar);
        m_orb = new OrbMark(this);
        // Centred on the bar, the orb may stick out of it: 35 in a bar of 32 starts 1.5 points
        // above.
        m_orb->setGeometry(QRectF(m_capsuleRect.right() + lead, inset + (bar - s) / 2, s, s).toAlignedRect());
        m_orb->show();
    }
    if (const auto notice = m_model.notices().current()) {
        m_bubble = new NoticeBubble(*notice, this);
        const QSize size = m_bubble->sizeHint();
        m_bubble->move(int(std::lround((width() - size.width()) / 2.0)), int(g.notchSize.height() + kBubbleSpacing));
        m_bubble->show();
        // Reported after the bubble is made and shown, with the same notice it was built from.
        m_model.notices().noticeShown(*notice);
    }
    // The capsule's black shape is painted by this widget, not by the child, so a new rectangle
    // needs a repaint here.
    update();
}

QRegion SystemIslandExtras::drawnRegion() const
{
    QRegion region(continuousRoundedRect(m_capsuleRect, m_capsuleRect.height() / 2).toFillPolygon().toPolygon());
    if (m_orb)
        region += m_orb->geometry();
    // The bubble gives its region in its own coordinates, so it is moved by the bubble's position.
    // The orb counts as its full rectangle.
    if (m_bubble)
        region += m_bubble->drawnRegion().translated(m_bubble->pos());
    return region;
}

void SystemIslandExtras::paintEvent(QPaintEvent *)
{
    if (m_capsuleRect.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath capsule = continuousRoundedRect(m_capsuleRect, m_capsuleRect.height() / 2);
    p.fillPath(capsule, Qt::black);
    const QRectF rim = m_capsuleRect.adjusted(0.5, 0.5, -0.5, -0.5);
    p.strokePath(continuousRoundedRect(rim, rim.height() / 2), QPen(Theme::rim().brush(rim), 1));
}
