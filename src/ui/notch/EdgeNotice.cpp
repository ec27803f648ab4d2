/*
 * Shows the current notice as a bubble of wrapped text beside the panel's edge. A change of toast
 * or alerts leads to refresh, which caches text, symbol, colour and wrapped lines; bubbleSize and
 * paintEvent both work from those cached lines, so size and drawing agree. A notice that arrives
 * after an empty state, or a widget that becomes visible, plays the appear animation. Painting
 * also has an effect on the model: once no animation runs, it reports the notice as shown.
 */
#include "ui/notch/EdgeNotice.h"

#include "app/AppModel.h"
#include "look/Animations.h"
#include "look/ContinuousShapes.h"
#include "ui/notch/EdgeGlass.h"
#include "look/LineClamp.h"
#include "look/NotchGeometry.h"
#include "look/Symbols.h"
#include "look/Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal kTextSize = 12;
constexpr int kMaxLines = 4;
constexpr int kHorizontalPadding = 16;
constexpr int kVerticalPadding = 10;
constexpr qreal kSymbolSpacing = 7;
constexpr qreal kRadius = 18;
constexpr qreal kRimOpacity = 0.26;
constexpr qreal kAppearScale = 0.6;

QFont noticeFont()
{
    return Theme::font(kTextSize, QFont::DemiBold);
}

QColor toneColor(Notice::Tone tone)
{
    switch (tone) {
    case Notice::Tone::attention:
        return Theme::amber();
    case Notice::Tone::success:
        return Theme::green();
    case Notice::Tone::normal:
        break;
    }
    return Theme::text();
}

} // namespace

EdgeNotice::EdgeNotice(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("edgeNotice"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_appear = new QVariantAnimation(this);
    m_appear->setStartValue(0.0);
    m_appear->setEndValue(1.0);
    notchSpring().apply(*m_appear);
    // A step only asks for a repaint; paintEvent reads the value itself. The repaint after the
    // last step comes from the event loop once the animation has stopped, so it draws at full size
    // and can report the notice.
    connect(m_appear, &QVariantAnimation::valueChanged, this, [this] { update(); });
    connect(&m_model.notices(), &Notices::toastChanged, this, &EdgeNotice::refresh);
    connect(&m_model.notices(), &Notices::alertsChanged, this, &EdgeNotice::refresh);
    refresh();
}

// The width left for text is maxWidth less 32 for the padding and, with a symbol, less its box and
// a gap of 7. bubbleSize adds the same amounts back, so the two must change together.
qreal EdgeNotice::textWidth(const std::optional<QString> &symbol) const
{
    qreal room = maxWidth - 2 * kHorizontalPadding;
    if (symbol)
        room -= symbolBoxSize(kTextSize) + kSymbolSpacing;
    return room;
}

void EdgeNotice::refresh()
{
    const std::optional<Notice> notice = m_model.notices().current();
    m_notice = notice;
    if (!notice) {
        m_text.clear();
        m_symbol.reset();
        m_lines.clear();
        update();
        return;
    }
    // This must be read before m_lines is replaced. It makes one notice following another swap its
    // text in place, without growing in again.
    const bool wasEmpty = m_lines.isEmpty();
    m_text = notice->text;
    m_symbol = notice->symbol;
    m_color = toneColor(notice->tone);
    m_lines = clampedLines(m_text, noticeFont(), textWidth(m_symbol), kMaxLines, LineCut::keepingTail);
    if (wasEmpty)
        appear();
    update();
}

void EdgeNotice::appear()
{
    m_appear->stop();
    // A hidden widget does not start the animation; showEvent calls this again once it is visible.
    // The stop above makes a repeated call begin from the start.
    if (isVisible() && !m_lines.isEmpty())
        m_appear->start();
}

void EdgeNotice::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    appear();
}

void EdgeNotice::hideEvent(QHideEvent *event)
{
    // No steps run while the widget is hidden, and the next show plays the animation from the
    // beginning.
    m_appear->stop();
    QWidget::hideEvent(event);
}

QSize EdgeNotice::bubbleSize(int handleHeight) const
{
    // With nothing to show the result is a default QSize, which is invalid rather than 0 by 0.
    if (m_lines.isEmpty())
        return {};
    const QFontMetricsF metrics(noticeFont());
    qreal widest = 0;
    for (const QString &line : m_lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // Rounding up keeps a fractional text width from being cut: a widest line of 120.3 counts as
    // 121 and, without a symbol, gives a bubble 153 wide.
    qreal w = std::ceil(widest) + 2 * kHorizontalPadding;
    if (m_symbol)
        w += symbolBoxSize(kTextSize) + kSymbolSpacing;
    const qreal h = m_lines.size() * metrics.lineSpacing() + 2 * kVerticalPadding;
    // The width is capped at maxWidth, while the height never falls below the handle's, so a
    // single line still matches the handle beside it.
    return QSize(int(std::min<qreal>(maxWidth, std::ceil(w))), int(std::max<qreal>(handleHeight, std::ceil(h))));
}

QRegion EdgeNotice::drawnRegion() const
{
    // Uses the same radius as the painted glass, so the region follows the visible outline,
    // rounded to whole pixels.
    return QRegion(continuousRoundedRect(QRectF(rect()), kRadius).toFillPolygon().toPolygon());
}

void EdgeNotice::paintEvent(QPaintEvent *)
{
    if (m_lines.isEmpty())
        return;
    QPainter p(this);
    if (m_appear->state() == QAbstractAnimation::Running) {
        const qreal t = m_appear->currentValue().toReal();
        p.setOpacity(std::clamp(t, 0.0, 1.0));
        const bool left = m_model.geometry().edge == PanelEdge::left;
        const qreal anchorX = left ? 0 : width();
        // The bubble grows out of the middle of one side: x 0 when the panel is on the left edge,
        // otherwise its right side. The scale goes from 0.6 to 1, so t at 0.5 gives 0.8; the
        // translations around it keep the anchor point still.
        const qreal scale = kAppearScale + (1 - kAppearScale) * t;
        p.translate(anchorX, height() / 2.0);
        p.scale(scale, scale);
        p.translate(-anchorX, -height() / 2.0);
    }
    QColor rim(Qt::white);
    rim.setAlphaF(float(kRimOpacity));
    EdgeGlass::paint(p, rect(), kRadius, true, rim, 1);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = noticeFont();
    const QFontMetricsF metrics(font);
    const qreal textHeight = m_lines.size() * metrics.lineSpacing();
    qreal x = kHorizontalPadding;
    // The bubble can be taller than its text because of the handle's height, so the lines are
    // centred as one block.
    const qreal top = (height() - textHeight) / 2;
    if (m_symbol) {
        // The symbol sits on the first line's baseline, as a glyph in the text would.
        const qreal box = symbolBoxSize(kTextSize);
        paintSymbol(p, QRectF(x, top + (metrics.lineSpacing() - box) / 2, box, box), *m_symbol, m_color);
        x += box + kSymbolSpacing;
    }
    p.setFont(font);
    p.setPen(m_color);
    // drawText takes the baseline, hence the added ascent: with top 10, line spacing 15 and ascent
    // 12 the baselines lie at 22 and 37.
    for (int i = 0; i < m_lines.size(); ++i)
        p.drawText(QPointF(x, top + i * metrics.lineSpacing() + metrics.ascent()), m_lines.at(i));
    // Drawn in full: a one-time notice has now been seen.
    if (m_notice && m_appear->state() != QAbstractAnimation::Running)
        m_model.notices().noticeShown(*m_notice);
}
