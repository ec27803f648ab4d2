/*
 * Builds the playback buttons and the styled text labels for the media views. Clicks go straight
 * to the player state, so a view needs no handlers of its own; it keeps the play button just to
 * update its symbol.
 */
#include "ui/tools/media/MediaTransport.h"

#include "look/Theme.h"
#include "tools/media/NowPlaying.h"
#include "ui/controls/SymbolButton.h"
#include "ui/tools/media/PlayPauseButton.h"

#include <QHBoxLayout>
#include <QLabel>

// The buttons belong to the parent widget, but the returned layout has no owner until the caller
// adds it to another. The play argument must point to a real pointer, as it is written without a
// check.
QHBoxLayout *mediaTransport(NowPlaying &nowPlaying, qreal symbolSize, qreal diameter, qreal playSymbol, int spacing,
                            QWidget *parent, PlayPauseButton **play)
{
    auto *transport = new QHBoxLayout;
    transport->setSpacing(spacing);
    auto *previous = new SymbolButton(QStringLiteral("backward.fill"), symbolSize, QSize(32, 32), parent);
    previous->setObjectName(QStringLiteral("previous"));
    QObject::connect(previous, &QAbstractButton::clicked, &nowPlaying, &NowPlaying::previous);
    auto *button = new PlayPauseButton(diameter, playSymbol, parent);
    QObject::connect(button, &QAbstractButton::clicked, &nowPlaying, &NowPlaying::togglePlayPause);
    auto *next = new SymbolButton(QStringLiteral("forward.fill"), symbolSize, QSize(32, 32), parent);
    next->setObjectName(QStringLiteral("next"));
    QObject::connect(next, &QAbstractButton::clicked, &nowPlaying, &NowPlaying::next);
    transport->addStretch();
    transport->addWidget(previous);
    transport->addWidget(button);
    transport->addWidget(next);
    transport->addStretch();
    *play = button;
    return transport;
}

QLabel *mediaText(const QString &name, qreal size, QFont::Weight weight, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setFont(Theme::font(size, weight));
    // Starts from the label's own palette, so roles other than the text colour stay as they were.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}
