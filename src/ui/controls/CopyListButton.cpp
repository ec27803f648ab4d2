/*
 * Fetches text through a callback at each click, puts it on the clipboard and starts a flash. The
 * flash state picks both tooltip and icon, so the two change together when its callback runs.
 */
#include "ui/controls/CopyListButton.h"

#include "look/Theme.h"
#include "ui/controls/SymbolButton.h"
#include "platform/Clock.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>

namespace {

constexpr int kWidth = 20;
constexpr int kHeight = 18;
constexpr qreal kSymbolSize = 10.5;

} // namespace

CopyListButton::CopyListButton(const QString &help, std::function<QString()> text, QWidget *parent)
    : QAbstractButton(parent)
    , m_help(help)
    , m_text(std::move(text))
    , m_flash(resetMs, [this] {
        // Reads m_help, which is declared before m_flash and so is built earlier and destroyed
        // later.
        setToolTip(m_flash.isOn() ? QStringLiteral("Copied") : m_help);
        update();
    })
{
    setObjectName(QStringLiteral("copyList"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(kWidth, kHeight);
    setToolTip(m_help);
    connect(this, &QAbstractButton::clicked, this, &CopyListButton::copy);
}

CopyListButton::~CopyListButton() = default;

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
    // An unset function counts as empty text; the check mark still appears.
    const QString text = m_text ? m_text() : QString();
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
    m_flash.flash();
}

void CopyListButton::paintEvent(QPaintEvent *)
{
    // Skips only the painting: the widget itself is not hidden, so layout and clicks are
    // unaffected.
    if (m_opacity <= 0)
        return;
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    drawHomeSymbol(painter, rect(), m_flash.isOn() ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"),
                   kSymbolSize, m_flash.isOn() ? Theme::green() : Theme::secondaryText());
}
