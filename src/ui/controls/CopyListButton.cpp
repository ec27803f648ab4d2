#include "ui/controls/CopyListButton.h"

#include "look/Theme.h"
#include "ui/controls/SymbolButton.h"
#include "platform/Clock.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>

namespace {

constexpr int kWidth = 20;
constexpr int kHeight = 18;
constexpr qreal kSymbolSize = 10.5;

} // namespace

CopyListButton::CopyListButton(const QString &help, std::function<QString()> text, QWidget *parent)
    : QAbstractButton(parent)
    , m_help(help)
    , m_text(std::move(text))
{
    setObjectName(QStringLiteral("copyList"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(kWidth, kHeight);
    setToolTip(m_help);
    connect(this, &QAbstractButton::clicked, this, &CopyListButton::copy);
}

CopyListButton::~CopyListButton()
{
    for (const Clock::TimerId id : m_resets)
        Clock::instance().cancel(id);
}

QSize CopyListButton::sizeHint() const
{
    return {kWidth, kHeight};
}

void CopyListButton::setOpacity(qreal opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

void CopyListButton::copy()
{
    const QString text = m_text ? m_text() : QString();
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
    setCopied(true);
    QPointer<CopyListButton> self(this);
    // Resets fire in the order of the clicks, all after the same delay.
    m_resets.append(Clock::instance().schedule(resetMs, [self] {
        if (!self)
            return;
        if (!self->m_resets.isEmpty())
            self->m_resets.removeFirst();
        self->setCopied(false);
    }));
}

void CopyListButton::setCopied(bool copied)
{
    if (copied == m_copied)
        return;
    m_copied = copied;
    setToolTip(m_copied ? QStringLiteral("Copied") : m_help);
    update();
}

void CopyListButton::paintEvent(QPaintEvent *)
{
    if (m_opacity <= 0)
        return;
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    drawHomeSymbol(painter, rect(), m_copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"),
                   kSymbolSize, m_copied ? Theme::green() : Theme::secondaryText());
}
