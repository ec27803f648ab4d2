/*
 * Draws a round button from one flag: setPlaying changes it and the tooltip and painted symbol
 * follow, while a click only emits QAbstractButton's signals and leaves the flag alone.
 */
#include "ui/tools/media/PlayPauseButton.h"

#include "ui/controls/SymbolButton.h"

#include <QPainter>

PlayPauseButton::PlayPauseButton(qreal diameter, qreal symbolSize, QWidget *parent)
    : QAbstractButton(parent)
    , m_diameter(diameter)
    , m_symbolSize(symbolSize)
{
    setObjectName(QStringLiteral("playPause"));
    setFixedSize(qRound(diameter), qRound(diameter));
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Play"));
}

void PlayPauseButton::setPlaying(bool playing)
{
    // Repeated calls with the same state cost no repaint. Symbol and tooltip name what a click
    // would do, so a playing track shows pause.
    if (playing == m_playing)
        return;
    m_playing = playing;
    setToolTip(playing ? QStringLiteral("Pause") : QStringLiteral("Play"));
    update();
}

void PlayPauseButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(0, 0, m_diameter, m_diameter));
    drawHomeSymbol(painter, rect(), m_playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"), m_symbolSize,
                   Qt::black);
}
