/*
 * Draws and sizes the buttons of the setup steps: a white pill, a card with several kinds and a
 * small answer pill. A card's kind is set at construction and picks its height rules, its size
 * hint and its branch in paintEvent, so a new kind touches all of these. The setters of the card
 * store a value and ask for a repaint, and paintEvent then draws the whole shape again from the
 * stored state. The pills measure their text in sizeHint with the same font that paintEvent uses,
 * and the two must change together or the text no longer fits its capsule.
 */
#include "ui/notch/SetupCards.h"

#include "look/ContinuousShapes.h"
#include "look/ControlPainting.h"
#include "look/Symbols.h"
#include "look/Theme.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

// The argument is an opacity and must stay within 0 to 1, as fromRgbF gives an invalid colour for
// an alpha outside that range.
QColor white(qreal a)
{
    return QColor::fromRgbF(1, 1, 1, float(a));
}

// Text that fits comes back unchanged. The width is cut to whole pixels, so 105.6 allows 105 and
// the result does not run past its rectangle.
QString elided(const QString &text, const QFont &font, qreal width)
{
    return QFontMetrics(font).elidedText(text, Qt::ElideRight, int(width));
}

} // namespace

WhitePill::WhitePill(const QString &title, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The size policy is fixed, so the layout has to ask sizeHint again before a longer or shorter
// title changes the pill's width.
void WhitePill::setTitle(const QString &title)
{
    setText(title);
    updateGeometry();
    update();
}

// The 36 leaves 18 on each side of the text, clear of the round ends: a title 40 wide gives a pill
// of 76 by 24.
QSize WhitePill::sizeHint() const
{
    return {QFontMetrics(Theme::font(12.5, QFont::DemiBold)).horizontalAdvance(text()) + 36, 24};
}

void WhitePill::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(capsulePath(QRectF(rect())), Qt::white);
    p.setFont(Theme::font(12.5, QFont::DemiBold));
    p.setPen(Qt::black);
    p.drawText(rect(), Qt::AlignCenter, text());
}

SetupCard::SetupCard(Kind kind, const QString &symbol, const QString &title, const QString &detail, QWidget *parent)
    : QAbstractButton(parent)
    , m_kind(kind)
    , m_symbol(symbol)
    , m_title(title)
    , m_detail(detail)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    // The title is painted by hand and never set as the button's text, so assistive tools need it
    // given here.
    setAccessibleName(title);
    if (kind == Kind::feature || kind == Kind::starter) {
        // At their height while the step has room; a little lower when the rows and the note
        // below them take more than the panel has, so no row is cut.
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // sizeHint reads m_kind, which the initialiser list has already set. A feature card can
        // thus be 24 to 31 high and a starter row 32 to 38.
        setMinimumHeight(kind == Kind::feature ? minimumFeatureHeight : minimumStarterHeight);
        setMaximumHeight(sizeHint().height());
    } else {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFixedHeight(sizeHint().height());
    }
}

// A click does not switch the card by itself. Its owner calls this, and a call with the present
// value costs no repaint.
void SetupCard::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    update();
}

// Disabling stops the clicks. The separate flag is for painting, where only the placement branch
// reads it.
void SetupCard::setAvailable(bool available)
{
    m_available = available;
    setEnabled(available);
    update();
}

QSize SetupCard::sizeHint() const
{
    switch (m_kind) {
    case Kind::role:
        return {160, 50};
    case Kind::placement:
        return {140, 110};
    case Kind::starter:
        return {220, 38};
    case Kind::question:
        return {400, 40};
    case Kind::feature:
        return {150, 31};
    }
    // Each kind returns inside the switch, so only a value outside the enum gets here. With no
    // default case, the compiler can warn when a new kind is left out.
    return {100, 40};
}

// The frame comes first and then the content of the kind. A question card matches none of the
// content branches, so it gets only its fill and rim here.
void SetupCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    const qreal radius = m_kind == Kind::feature ? 10 : m_kind == Kind::starter ? 12 : 14;
    const QPainterPath shape = continuousRoundedRect(r, radius);
    // A feature card has no fill of its own; its state shows in the rim, the symbol, the title and
    // the switch.
    if (m_kind == Kind::feature) {
        if (m_on)
            strokeInsideRoundedRect(p, r, radius, QColor::fromRgbF(1, 0.58f, 0.24f, 0.45f), 1);
        else
            strokeInsideRoundedRect(p, r, radius, Theme::rim().brush(r), 1);
    } else {
        p.fillPath(shape, white(m_on ? (m_kind == Kind::role ? 0.08 : 0.07) : 0.02));
        if (m_on)
            strokeInsideRoundedRect(p, r, radius, white(m_kind == Kind::starter ? 0.6 : 0.85), m_kind == Kind::starter ? 1 : 1.5);
        else
            strokeInsideRoundedRect(p, r, radius, Theme::rim().brush(r), 1);
    }

    const QFont titleFont = Theme::font(m_kind == Kind::feature ? 12.5 : 12, m_kind == Kind::starter || m_kind == Kind::feature ? QFont::Medium : QFont::DemiBold);
    const QFont detailFont = Theme::font(10.5);
    if (m_kind == Kind::role) {
        // The circle is centred in height, at y 11 in a card 50 high.
        const QRectF circle(9, (r.height() - 28) / 2, 28, 28);
        p.setPen(Qt::NoPen);
        p.setBrush(m_on ? QColor(Qt::white) : white(0.08));
        p.drawEllipse(circle);
        const qreal box = symbolBoxSize(12);
        paintSymbol(p, QRectF(circle.center() - QPointF(box / 2, box / 2), QSizeF(box, box)), m_symbol,
                    m_on ? QColor(Qt::black) : Theme::text());
        // The circle ends at 37, so the text starts at 46. A card 160 wide leaves 105 for each
        // line, with 9 free at the right.
        const qreal x = circle.right() + 9;
        p.setFont(titleFont);
        p.setPen(Theme::text());
        p.drawText(QRectF(x, 8, r.width() - x - 9, 17), Qt::AlignLeft | Qt::AlignVCenter, elided(m_title, titleFont, r.width() - x - 9));
        p.setFont(detailFont);
        p.setPen(Theme::tertiaryText());
        p.drawText(QRectF(x, 26, r.width() - x - 9, 15), Qt::AlignLeft | Qt::AlignVCenter, elided(m_detail, detailFont, r.width() - x - 9));
    } else if (m_kind == Kind::starter) {
        const qreal box = symbolBoxSize(14);
        paintSymbol(p, QRectF(10, (r.height() - box) / 2, box, box), m_on ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                    m_on ? Theme::green() : Theme::tertiaryText());
        const qreal x = 10 + box + 9;
        // The two lines, 30 high together, stay in the middle of a lowered row.
        const qreal top = (r.height() - 30) / 2;
        // At the full height of 38 the lines start at 4, and at the lowest, 32, at 1, so both
        // still end inside the row.
        p.setFont(titleFont);
        p.setPen(Theme::text());
        p.drawText(QRectF(x, top, r.width() - x - 10, 16), Qt::AlignLeft | Qt::AlignVCenter, elided(m_title, titleFont, r.width() - x - 10));
        p.setFont(detailFont);
        p.setPen(Theme::tertiaryText());
        p.drawText(QRectF(x, top + 16, r.width() - x - 10, 14), Qt::AlignLeft | Qt::AlignVCenter, elided(m_detail, detailFont, r.width() - x - 10));
    } else if (m_kind == Kind::feature) {
        const qreal box = symbolBoxSize(12);
        const QColor tint = m_on ? QColor::fromRgbF(1, 0.58f, 0.24f) : Theme::secondaryText();
        // The symbol is centred in a slot 16 wide, so the title starts at 34 whatever the size of
        // the symbol's box.
        paintSymbol(p, QRectF(10 + (16 - box) / 2, (r.height() - box) / 2, box, box), m_symbol, tint);
        p.setFont(titleFont);
        p.setPen(m_on ? Theme::text() : Theme::secondaryText());
        const qreal x = 10 + 16 + 8;
        // The title stops 4 before the switch, which itself stands 10 from the right edge.
        const qreal w = r.width() - x - 4 - NotchSwitchLook::width - 10;
        p.drawText(QRectF(x, 0, w, r.height()), Qt::AlignLeft | Qt::AlignVCenter, elided(m_title, titleFont, w));
        paintNotchSwitch(p, QPointF(r.width() - 10 - NotchSwitchLook::width, (r.height() - NotchSwitchLook::height) / 2), m_on ? 1 : 0);
    } else if (m_kind == Kind::placement) {
        p.setOpacity(m_available ? 1 : 0.35);
        const QRectF screen((r.width() - 64) / 2, 12, 64, 40);
        strokeInsideRoundedRect(p, screen, 5, white(0.35), 1);
        const QColor mark = m_on ? Theme::accent() : white(0.55);
        p.setPen(Qt::NoPen);
        p.setBrush(mark);
        // The preview starts at -1, which matches no case and leaves the screen empty. Mark 0
        // touches the top edge, 1 hangs 3 below it, and 2 and 3 stand 2 from the left and right
        // edges.
        if (m_preview == 0)
            p.drawRoundedRect(QRectF(screen.center().x() - 9, screen.top(), 18, 5), 2, 2);
        else if (m_preview == 1)
            p.fillPath(capsulePath(QRectF(screen.center().x() - 8, screen.top() + 3, 16, 5)), mark);
        else if (m_preview == 2)
            p.fillPath(capsulePath(QRectF(screen.left() + 2, screen.center().y() - 7, 5, 14)), mark);
        else if (m_preview == 3)
            p.fillPath(capsulePath(QRectF(screen.right() - 7, screen.center().y() - 7, 5, 14)), mark);
        p.setOpacity(m_available ? 1 : 0.45);
        p.setFont(Theme::font(12.5, QFont::DemiBold));
        p.setPen(m_on ? Theme::text() : Theme::secondaryText());
        p.drawText(QRectF(0, 60, r.width(), 18), Qt::AlignCenter, m_title);
        // Full opacity returns for the detail, so that line stays readable on a dimmed,
        // unavailable card.
        p.setOpacity(1);
        const QFont small = Theme::font(11);
        p.setFont(small);
        p.setPen(m_available ? Theme::tertiaryText() : Theme::secondaryText());
        const QString detail = m_available ? m_detail : QString(symbolGlyph(QStringLiteral("info.circle"))) + QLatin1Char(' ') + m_detail;
        if (!m_available) {
            // The detail now mixes a symbol glyph with plain text. Listing both families lets Qt
            // find each character in the one that has it.
            QFont mixed = small;
            mixed.setFamilies({small.family(), symbolFontFamily()});
            p.setFont(mixed);
        }
        p.drawText(QRectF(4, 80, r.width() - 8, 16), Qt::AlignCenter, elided(detail, small, r.width() - 8));
    }
}

AnswerPill::AnswerPill(const QString &title, QWidget *parent)
    : QAbstractButton(parent)
{
    // The text must be set before sizeHint measures it below. The size is then fixed for good, so
    // a later change of text would not widen the pill.
    setText(title);
    setObjectName(QStringLiteral("answer-") + title);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
}

QSize AnswerPill::sizeHint() const
{
    return {QFontMetrics(Theme::font(12, QFont::DemiBold)).horizontalAdvance(text()) + 28, 24};
}

void AnswerPill::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The selected field is public and has no setter, so changing it asks for no repaint; whoever
    // sets it must call update(). The font is the same in both states, which keeps the size valid.
    p.fillPath(capsulePath(QRectF(rect())), selected ? QColor(Qt::white) : white(0.06));
    p.setFont(Theme::font(12, QFont::DemiBold));
    p.setPen(selected ? QColor(Qt::black) : Theme::secondaryText());
    p.drawText(rect(), Qt::AlignCenter, text());
}
