#include "ui/controls/AgentMenuPill.h"

#include "look/ContinuousShapes.h"
#include "look/Theme.h"
#include "ui/controls/SymbolButton.h"

#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>

#include <cmath>

namespace {

constexpr int kHeight = 22;
constexpr qreal kPadding = 8;
constexpr qreal kSpacing = 4;
constexpr qreal kSymbol = 9.5;
constexpr qreal kChevron = 7.5;
constexpr qreal kText = 11.5;

} // namespace

AgentMenuPill::AgentMenuPill(const QString &symbol, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, &AgentMenuPill::openMenu);
}

void AgentMenuPill::setLabel(const QString &label)
{
    if (label == m_label)
        return;
    m_label = label;
    updateGeometry();
    update();
}

QSize AgentMenuPill::sizeHint() const
{
    const qreal text = QFontMetricsF(Theme::font(kText, QFont::Medium)).horizontalAdvance(m_label);
    const qreal width = 2 * kPadding + kSymbol + 2 + kSpacing + text + kSpacing + kChevron + 2;
    return {int(std::ceil(width)), kHeight};
}

qreal AgentMenuPill::labelWidth() const
{
    return std::max<qreal>(0, width() - 2 * kPadding - kSymbol - 2 - 2 * kSpacing - kChevron - 2);
}

QString AgentMenuPill::shownLabel() const
{
    return QFontMetricsF(Theme::font(kText, QFont::Medium)).elidedText(m_label, Qt::ElideRight, labelWidth());
}

void AgentMenuPill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(Theme::edge().brush(frame), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(continuousRoundedRect(frame, frame.height() / 2));

    qreal x = kPadding;
    drawHomeSymbol(painter, QRectF(x, 0, kSymbol + 2, height()), m_symbol, kSymbol, Theme::textPrimary());
    x += kSymbol + 2 + kSpacing;
    const QFont font = Theme::font(kText, QFont::Medium);
    const qreal chevronWidth = kChevron + 2;
    const qreal textWidth = labelWidth();
    painter.setFont(font);
    painter.setPen(Theme::textPrimary());
    painter.drawText(QRectF(x, 0, textWidth, height()), Qt::AlignLeft | Qt::AlignVCenter, shownLabel());
    x += textWidth + kSpacing;
    drawHomeSymbol(painter, QRectF(x, 0, chevronWidth, height()), QStringLiteral("chevron.down"), kChevron,
                   Theme::textPrimary());
}

void AgentMenuPill::openMenu()
{
    QMenu menu(this);
    fillMenu(menu);
    menu.exec(mapToGlobal(QPoint(0, height() + 2)));
}
