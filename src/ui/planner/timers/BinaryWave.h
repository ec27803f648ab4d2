#pragma once

#include "planner/timers/BinaryWaveGrid.h"

#include <QImage>
#include <QWidget>

#include <array>

class FrameTicker;

// Paints a binary wave: the digit images (three tints) and the two band masks are drawn once
// per size and scale; each frame only lays the masks over the bright tints at their offset.
class BinaryWavePainter final
{
public:
    BinaryWavePainter(quint32 seed, BinaryWaveStyle style);

    quint32 seed() const { return m_seed; }
    const BinaryWaveStyle &style() const { return m_style; }
    // How many times the images were drawn (a new size or scale draws them again).
    int builds() const { return m_builds; }

    // Paints the wave into `rect` as it stands `elapsed` seconds into its motion. `screenScale`
    // is the device pixel ratio; a style's mask scale takes its place.
    void paint(QPainter &painter, const QRectF &rect, double screenScale, double elapsed);

private:
    void build(QSizeF size, double scale);

    quint32 m_seed;
    BinaryWaveStyle m_style;
    QSizeF m_size;
    double m_scale = 0;
    int m_builds = 0;
    std::array<QImage, 3> m_digits;
    std::array<QImage, 3> m_bands; // none for tint 0
    QImage m_scratch;
};

// The wave as a view of its own (the welcome view's background): fills itself with moving
// binary digits, animating only while shown.
class BinaryWave final : public QWidget
{
    Q_OBJECT

public:
    using Style = BinaryWaveStyle;

    BinaryWave(quint32 seed, Style style, QWidget *parent = nullptr);

    quint32 seed() const { return m_painter.seed(); }
    const Style &style() const { return m_painter.style(); }
    FrameTicker &ticker() const { return *m_ticker; }
    // Painted straight at this opacity: an opacity effect would draw every frame twice.
    void setOpacity(double opacity);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BinaryWavePainter m_painter;
    FrameTicker *m_ticker;
    double m_opacity = 1;
};
