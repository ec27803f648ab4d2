/*
 * Shows one line of the tape and turns clicks on it into calls on the shared Calculator. The
 * remove button is a real child widget in the layout, while sum and answer are painted by hand, so
 * paintEvent reads the button's geometry to learn where text may begin. The row keeps its own copy
 * of the line but only a reference to the calculator, which must outlive it.
 */
#include "ui/tools/calculator/TapeRow.h"

#include "look/Theme.h"
#include "ui/controls/ThemedText.h"
#include "ui/controls/SymbolButton.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

namespace {

constexpr qreal kRadius = 8;
constexpr int kInset = 6;
constexpr int kSpacing = 6;
constexpr qreal kSumSize = 12;
constexpr qreal kAnswerSize = 12.5;
constexpr QSize kRemoveFrame(16, 16);
constexpr qreal kRemoveSymbol = 9;

} // namespace

TapeRow::TapeRow(const Calculator::Line &line, Calculator &calculator, QWidget *parent)
    : HoverRow(kRadius, parent)
    , m_line(line)
    , m_calculator(calculator)
    , m_remove(new SymbolButton(QStringLiteral("xmark"), kRemoveSymbol, kRemoveFrame, this))
{
    setObjectName(QStringLiteral("tapeRow"));
    setFixedHeight(height);
    setToolTip(QStringLiteral("Use this answer"));
    contentLayout()->setContentsMargins(kInset, 0, kInset, 0);
    m_remove->setObjectName(QStringLiteral("tapeRemove"));
    m_remove->setColor(Theme::secondaryText());
    m_remove->setToolTip(QStringLiteral("Remove"));
    m_remove->hide();
    contentLayout()->addWidget(m_remove);
    contentLayout()->addStretch();
    connect(m_remove, &QAbstractButton::clicked, this, [this] { m_calculator.remove(m_line.id); });
    // The button's visibility also moves the left edge that paintEvent uses for the sum.
    connect(this, &HoverRow::hoveringChanged, m_remove, &QWidget::setVisible);
    connect(this, &HoverRow::clicked, this,
            [this] { m_calculator.setInput(Calculator::formatAnswer(m_line.answer)); });
}

QString TapeRow::sumText() const
{
    return m_line.sum + QStringLiteral(" =");
}

QString TapeRow::answerText() const
{
    return Calculator::displayText(m_line.answer);
}

void TapeRow::paintEvent(QPaintEvent *event)
{
    // The base class paints first, so the text lands on top of what it draws.
    HoverRow::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont answerFont = monospacedDigitsFont(kAnswerSize, QFont::DemiBold);
    const QFont sumFont = monospacedDigitsFont(kSumSize, QFont::Normal);
    const qreal right = width() - kInset;
    const qreal answerWidth = QFontMetricsF(answerFont).horizontalAdvance(answerText());
    painter.setFont(answerFont);
    painter.setPen(Theme::text());
    painter.drawText(QRectF(right - answerWidth, 0, answerWidth + 1, height), Qt::AlignRight | Qt::AlignVCenter,
                     answerText());
    // The sum gives way first: it is cut at its start.
    const qreal left = m_remove->isVisible() ? m_remove->geometry().right() + kSpacing : kInset;
    // With a row 200 wide and an answer 50 wide, right is 194 and sumRight 138. At rest the sum
    // gets 132 px from x 6; with a 16 px button at x 6, left becomes 21 + 6 = 27 and 111 px
    // remain.
    const qreal sumRight = right - answerWidth - kSpacing;
    // A wide answer can use up all the room; the sum is then left out instead of being drawn into
    // an empty or negative box.
    if (sumRight <= left)
        return;
    painter.setFont(sumFont);
    painter.setPen(Theme::secondaryText());
    const QString sum = QFontMetricsF(sumFont).elidedText(sumText(), Qt::ElideLeft, sumRight - left);
    painter.drawText(QRectF(left, 0, sumRight - left, height), Qt::AlignRight | Qt::AlignVCenter, sum);
}
