/*
 * Copies the track's link on a click and shows the outcome in its symbol and tooltip. The link
 * comes through a callback, so copy() only starts the request; the callback fills the clipboard,
 * sets the result and starts the timer that clears it. An empty result means ready, true copied
 * and false no link.
 */
#include "ui/tools/media/CopyLinkButton.h"

#include "look/Theme.h"
#include "tools/media/NowPlaying.h"
#include "ui/controls/SymbolButton.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>
#include <QPointer>

CopyLinkButton::CopyLinkButton(NowPlaying &nowPlaying, QWidget *parent)
    : QAbstractButton(parent)
    , m_nowPlaying(nowPlaying)
{
    setObjectName(QStringLiteral("copyLink"));
    setFixedSize(24, 22);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Copy Link"));
    connect(this, &QAbstractButton::clicked, this, &CopyLinkButton::copy);
}

void CopyLinkButton::copy()
{
    // The button may be destroyed before the link or the timer arrives, so both callbacks check
    // this guarded pointer first.
    QPointer<CopyLinkButton> self(this);
    m_nowPlaying.trackLink([self](std::optional<QUrl> link) {
        if (!self)
            return;
        if (link) {
            QClipboard *clipboard = QGuiApplication::clipboard();
            clipboard->clear();
            // Special characters are percent-encoded, so a space is copied as %20.
            clipboard->setText(link->toString(QUrl::FullyEncoded));
        }
        self->setResult(link.has_value());
        self->m_reset.start(resetMs, [self] {
            if (self)
                self->setResult(std::nullopt);
        });
    });
}

void CopyLinkButton::reset()
{
    // A timer left running would cut short the result of a later click.
    m_reset.cancel();
    setResult(std::nullopt);
}

void CopyLinkButton::setResult(std::optional<bool> result)
{
    m_result = result;
    setToolTip(!result ? QStringLiteral("Copy Link") : *result ? QStringLiteral("Link copied")
                                                               : QStringLiteral("No link for this one"));
    update();
}

void CopyLinkButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QString symbol = !m_result ? QStringLiteral("square.and.arrow.up")
                           : *m_result ? QStringLiteral("checkmark")
                                       : QStringLiteral("xmark");
    const QColor color = !m_result ? Theme::secondary() : *m_result ? Theme::green() : Theme::amber();
    drawHomeSymbol(painter, rect(), symbol, 12, color);
}
