#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class NowPlaying;
class PlayPauseButton;
class QHBoxLayout;
class QLabel;
class QWidget;

// Previous, play/pause and next, centred between stretches; the play button is handed back.
QHBoxLayout *mediaTransport(NowPlaying &nowPlaying, qreal symbolSize, qreal diameter, qreal playSymbol, int spacing,
                            QWidget *parent, PlayPauseButton **play);
// A label of the media views in the system font.
QLabel *mediaText(const QString &name, qreal size, QFont::Weight weight, const QColor &color, QWidget *parent);
