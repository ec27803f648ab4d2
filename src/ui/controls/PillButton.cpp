/*
 * Draws a capsule button with an optional icon and title, and runs a stored action on a click.
 * sizeHint() and paintEvent() add up icon, gap and title in the same way; a change to one sum must
 * be made in the other, or the content no longer fits its padding. Setters that alter the width
 * also ask for a new layout, while setProminent() only repaints.
 */
#include "ui/controls/PillButton.h"

#include "look/ContinuousShapes.h"
#include "look/ControlPainting.h"
#include "look/Symbols.h"
#include "look/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr qreal kHeight = 28;
constexpr qreal kPadding = 14;
constexpr qreal kSpacing = 5;
constexpr qreal kIconSize = 11;
constexpr qreal kTitleSize = 12.5;
constexpr qreal kDisabledOpacity = 0.4;

QFont titleFont()
{
    return Theme::font(kTitleSize, QFont::DemiBold);
}

} // namespace

PillButton::PillButton(const QString &title, const QString &icon, bool prominent,
                       std::function<void()> action, QWidget *parent)
    : ShapedButton(ShapedButton::Shape::capsule, parent)
    , m_icon(icon)
    , m_prominent(prominent)
    , m_action(std::move(action))
{
    setText(title);
    setFont(titleFont());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // An empty function would throw when called, so a button without an action does nothing
        // here.
        if (m_action)
            m_action();
    });
}

void PillButton::setTitle(const QString &title)
{
    if (title == text())
        return;
    // setText() repaints by itself, so unlike setIcon() this needs no update().
    setText(title);
    updateGeometry();
}

void PillButton::setIcon(const QString &icon)
{
    if (icon == m_icon)
        return;
    m_icon = icon;
    updateGeometry();
    update();
}

void PillButton::setProminent(bool prominent)
{
    if (prominent == m_prominent)
        return;
    m_prominent = prominent;
    update();
}

QSize PillButton::sizeHint() const
{
    const qreal textWidth = text().isEmpty() ? 0 : QFontMetricsF(font()).horizontalAdvance(text());
    const qreal iconWidth = m_icon.isEmpty() ? 0 : symbolBoxSize(kIconSize);
    // The gap counts only between an icon and a title; with one of them alone it would push the
    // content off centre.
    const qreal gap = textWidth > 0 && iconWidth > 0 ? kSpacing : 0;
    // Rounded up so the title keeps its full width: without an icon, a title 40.3 wide gives 28 +
    // 40.3 = 68.3 and asks for 69.
    return {int(std::ceil(2 * kPadding + iconWidth + gap + textWidth)), int(kHeight)};
}

void PillButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Set before anything is drawn, so it dims the fill, the edge, the symbol and the title alike.
    if (!isEnabled())
        p.setOpacity(kDisabledOpacity);

    const QRectF r(rect());
    if (m_prominent) {
        paintProminentPill(p, r, false);
    } else {
        p.fillPath(capsulePath(r), Theme::selectedFill());
        strokeInsideRoundedRect(p, r, r.height() / 2, Theme::edge().brush(r), 1.0);
    }

    const QColor ink = m_prominent ? QColor(Qt::black) : Theme::text();
    const QFontMetricsF metrics(font());
    const qreal textWidth = text().isEmpty() ? 0 : metrics.horizontalAdvance(text());
    const qreal iconWidth = m_icon.isEmpty() ? 0 : symbolBoxSize(kIconSize);
    const qreal gap = textWidth > 0 && iconWidth > 0 ? kSpacing : 0;
    // Icon, gap and title are centred as one group. In a pill 100 wide, an icon of 14, the gap of
    // 5 and a title of 41 make 60, so the icon starts at 20 and the title at 39.
    qreal x = r.center().x() - (iconWidth + gap + textWidth) / 2;
    if (iconWidth > 0) {
        paintSymbol(p, QRectF(x, r.center().y() - iconWidth / 2, iconWidth, iconWidth), m_icon, ink);
        x += iconWidth + gap;
    }
    if (textWidth > 0) {
        p.setPen(ink);
        p.setFont(font());
        // The extra 1 leaves room for rounding in the measured width, as drawText() clips to its
        // rectangle.
        p.drawText(QRectF(x, r.top(), textWidth + 1, r.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   text());
    }
}
