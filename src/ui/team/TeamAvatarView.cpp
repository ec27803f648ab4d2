/*
 * Paints a member's face and manages the glow or badge that goes with a working one. Both
 * decorations are siblings of the face, children of its parent, so Qt neither moves, hides nor
 * deletes them along with it. updateDecorations() creates or drops them to match the options,
 * placeDecorations() sets their position, visibility and stacking, and event() calls these as the
 * face moves, shows, hides or changes parent. The QPointers turn null when a decoration dies,
 * whoever deletes it.
 */
#include "ui/team/TeamAvatarView.h"

#include "ui/ambient/GlyphSpinner.h"
#include "ui/ambient/OrbitGlow.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace {

// The badge's dark disc.
class BadgeDisc final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgbF(0, 0, 0, 0.85f));
        p.drawEllipse(QRectF(rect()));
    }
};

// A face without a member gets the claude style; kinds other than claude and codex get the
// assistant style.
const GlyphSpinner::Style &spinnerStyle(const std::optional<TeamMember> &member)
{
    if (!member || member->kind == TeamMember::Kind::claude)
        return GlyphSpinner::Style::claude();
    if (member->kind == TeamMember::Kind::codex)
        return GlyphSpinner::Style::chatGPT();
    return GlyphSpinner::Style::assistant();
}

} // namespace

TeamAvatarView::TeamAvatarView(const std::optional<TeamMember> &member, const Options &options, QWidget *parent)
    : QWidget(parent)
    , m_member(member)
    , m_options(options)
{
    setObjectName(QStringLiteral("teamAvatar"));
    const int side = int(std::ceil(options.size));
    setFixedSize(side, side);
    setAccessibleName(member ? member->name : QString());
    updateDecorations();
}

TeamAvatarView::~TeamAvatarView()
{
    // The parent owns the decorations and would keep them after the face is gone. If the parent
    // deleted them first, the pointers are null and these lines do nothing.
    delete m_glow.data();
    delete m_badge.data();
}

void TeamAvatarView::setMember(const std::optional<TeamMember> &member)
{
    if (member == m_member)
        return;
    m_member = member;
    setAccessibleName(member ? member->name : QString());
    // Tint and spinner style are fixed when a decoration is made, so another member needs new
    // ones; the deletion nulls the pointers, which lets updateDecorations() build again.
    delete m_glow.data();
    delete m_badge.data();
    updateDecorations();
    update();
}

void TeamAvatarView::setWorking(bool working)
{
    if (working == m_options.working)
        return;
    // No repaint is needed here, since look() depends on the member, style and ground but not on
    // the working flag.
    m_options.working = working;
    updateDecorations();
}

TeamAvatarLook TeamAvatarView::look() const
{
    return TeamAvatarLook::resolve(m_member, m_options.style, m_options.ground);
}

bool TeamAvatarView::showsGlow() const
{
    // While working, size 38 with glows set gets the glow, size 20 gets the badge, and size 38
    // without glows gets neither.
    return m_options.working && m_options.glows && m_options.size >= 24;
}

bool TeamAvatarView::showsBadge() const
{
    return m_options.working && m_options.size < 24;
}

QSize TeamAvatarView::sizeHint() const
{
    const int side = int(std::ceil(m_options.size));
    return {side, side};
}

void TeamAvatarView::updateDecorations()
{
    QWidget *host = parentWidget();
    if (!showsGlow() || !host) {
        delete m_glow.data();
    } else if (!m_glow) {
        // For a 38-point face the ring is 43 wide with radius 21.5, a full circle, and the widget
        // is 67 wide to leave room around it.
        const double ring = m_options.size + 5;
        OrbitGlow::Config config;
        config.size = QSizeF(ring, ring);
        config.radius = ring / 2;
        config.tints = {m_member && m_member->kind == TeamMember::Kind::codex ? NotchGlowTint::chatGPT()
                                                                                 : NotchGlowTint::claude()};
        m_glow = new OrbitGlow(config, host);
        m_glow->setAttribute(Qt::WA_TransparentForMouseEvents);
        const int frame = int(std::ceil(m_options.size + 29));
        m_glow->setFixedSize(frame, frame);
    }
    if (!showsBadge() || !host) {
        delete m_badge.data();
        // The spinner is a child of the disc and dies with it. This plain pointer does not null
        // itself, which is why spinner() checks m_badge first.
        m_spinner = nullptr;
    } else if (!m_badge) {
        auto *disc = new BadgeDisc(host);
        disc->setAttribute(Qt::WA_TransparentForMouseEvents);
        // A 20-point face would give 8.4 for the disc and 6.8 for the spinner, so the minimums of
        // 11 and 8 apply.
        const int frame = int(std::ceil(std::max(11.0, 0.42 * m_options.size)));
        disc->setFixedSize(frame, frame);
        auto *layout = new QHBoxLayout(disc);
        layout->setContentsMargins(0, 0, 0, 0);
        m_spinner = new GlyphSpinner(spinnerStyle(m_member), std::max(8.0, 0.34 * m_options.size), true, disc);
        m_spinner->setObjectName(m_member ? m_member->id : QString());
        layout->addWidget(m_spinner, 0, Qt::AlignCenter);
        m_badge = disc;
    }
    placeDecorations();
}

void TeamAvatarView::placeDecorations()
{
    // isHidden() tells whether the face itself is hidden, not whether an ancestor is, so
    // decorations set up before the window opens appear together with it.
    const bool visible = !isHidden();
    if (m_glow) {
        // A 38-point face at x = 100 has its centre at 118, so the 67-wide glow starts at 118 - 33
        // + 1 = 86 and reaches 14 points past the left edge and 15 past the right.
        m_glow->move(geometry().center() - QPoint(m_glow->width() / 2, m_glow->height() / 2) + QPoint(1, 1));
        m_glow->setVisible(visible);
        m_glow->stackUnder(this);
    }
    if (m_badge) {
        const int shift = int(std::round(0.08 * m_options.size));
        // QRect's right() and bottom() lie one short of the true edge, hence the + 1. A 20-point
        // face at x = 100 puts the 11-wide badge at 120 - 11 + 2 = 111.
        m_badge->move(geometry().right() + 1 - m_badge->width() + shift, geometry().bottom() + 1 - m_badge->height() + shift);
        m_badge->setVisible(visible);
        m_badge->raise();
    }
}

bool TeamAvatarView::event(QEvent *event)
{
    switch (event->type()) {
    // The decorations still belong to the former parent, so they are dropped and made again on the
    // new one.
    case QEvent::ParentChange:
        delete m_glow.data();
        delete m_badge.data();
        updateDecorations();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        placeDecorations();
        break;
    default: break;
    }
    return QWidget::event(event);
}

void TeamAvatarView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    look().paint(painter, m_options.size);
}
