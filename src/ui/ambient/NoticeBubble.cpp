/*
 * Turns one notice into a small fixed-size glass label. The constructor does all the measuring: it
 * picks the symbol, takes the width from the unbroken text, breaks the text to that width, then
 * takes the height from the number of lines. Painting only centres those stored lines, so
 * constructor and paintEvent must use the same font, insets and symbol spacing. A changed notice
 * needs a new bubble, as nothing here measures again.
 */
#include "ui/ambient/NoticeBubble.h"

#include "app/ClosedNotch.h"
#include "look/ContinuousShapes.h"
#include "look/LineClamp.h"
#include "look/NoticeGlass.h"
#include "look/Symbols.h"
#include "look/TabularText.h"
#include "look/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr double kFontSize = 12;
constexpr double kSideInset = 14;
constexpr double kTopInset = 7;
constexpr double kSymbolSpacing = 7;
constexpr double kRadius = 14;
constexpr int kMaxLines = 2;

QFont bubbleFont()
{
    return layoutFont(kFontSize, QFont::DemiBold);
}

double symbolSide()
{
    return symbolBoxSize(kFontSize);
}

} // namespace

std::optional<QString> NoticeBubble::symbolFor(const Notice &notice)
{
    // The notice's own symbol wins over its tone, even for a normal notice, which otherwise has
    // none.
    if (notice.symbol)
        return notice.symbol;
    switch (notice.tone) {
    case Notice::Tone::attention: return QStringLiteral("bell.fill");
    case Notice::Tone::success: return QStringLiteral("checkmark.circle.fill");
    case Notice::Tone::normal: return std::nullopt;
    }
    return std::nullopt;
}

double NoticeBubble::widthFor(const Notice &notice)
{
    // The 38 covers both 14-point insets and 10 points to spare: a 100-point text without a symbol
    // gives 138, of which 110 is left for the words. A 500-point text stops at 460 and has to
    // wrap.
    return std::min(maxWidth, closedLabelWidth(notice.text, kFontSize) + (symbolFor(notice) ? 21.0 : 0.0) + 38);
}

NoticeBubble::NoticeBubble(const Notice &notice, QWidget *parent)
    : QWidget(parent)
    , m_notice(notice)
    , m_symbol(symbolFor(notice))
{
    setObjectName(QStringLiteral("noticeBubble"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const double width = widthFor(notice);
    const double textWidth = width - 2 * kSideInset - (m_symbol ? symbolSide() + kSymbolSpacing : 0);
    // A text too long for two lines keeps its closing " · " part (where to go): the words
    // before it give way.
    m_lines = clampedLines(notice.text, bubbleFont(), std::max(1.0, textWidth), kMaxLines, LineCut::keepingTail);
    const double lineHeight = QFontMetricsF(bubbleFont()).height();
    // With 15-point lines, one line needs 29 and is raised to 30, while two need 44.
    m_size = QSizeF(width, std::max(minHeight, m_lines.size() * lineHeight + 2 * kTopInset));
    setFixedSize(m_size.toSize());
}

QSize NoticeBubble::sizeHint() const
{
    return m_size.toSize();
}

QRegion NoticeBubble::drawnRegion() const
{
    // Uses the path that paintEvent fills, rounded to whole pixels, so shape and region must
    // change together.
    return QRegion(continuousRoundedRect(QRectF(rect()), kRadius).toFillPolygon().toPolygon());
}

void NoticeBubble::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintNoticeGlass(p, continuousRoundedRect(QRectF(rect()), kRadius));
    const QFont font = bubbleFont();
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (const QString &line : m_lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const double symbol = m_symbol ? symbolSide() + kSymbolSpacing : 0;
    // A bubble 200 wide with a 100-point widest line and 20 points of symbol and gap has a
    // 120-point row: it starts at 40, its text at 60.
    const double rowWidth = std::min(width() - 2 * kSideInset, symbol + widest);
    double x = (width() - rowWidth) / 2;
    const double textHeight = m_lines.size() * metrics.height();
    if (m_symbol) {
        const double s = symbolSide();
        const QRectF box(QPointF(x, (height() - s) / 2), QSizeF(s, s));
        paintSymbol(p, box, *m_symbol, Theme::glyphGradient().brush(box));
        x += symbol;
    }
    p.setFont(font);
    p.setPen(Theme::text());
    double y = (height() - textHeight) / 2;
    for (const QString &line : m_lines) {
        const double w = metrics.horizontalAdvance(line);
        // Shorter lines are centred under the widest one. drawText wants the baseline, hence the
        // ascent.
        p.drawText(QPointF(x + (widest - w) / 2, y + metrics.ascent()), line);
        y += metrics.height();
    }
}
