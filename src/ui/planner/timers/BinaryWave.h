#pragma once

#include "planner/timers/BinaryWaveGrid.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <vector>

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
    // The tint's digits cut by its band read `shift` pixels to the right, into its cut, touching
    // only the runs of digits. The painter's own way, a copy and a destination-in over the whole
    // picture, costs two full passes that it splits across threads and waits for.
    void cut(size_t tint, int shift);

    quint32 m_seed;
    BinaryWaveStyle m_style;
    QSizeF m_size;
    double m_scale = 0;
    int m_builds = 0;
    std::array<QImage, 3> m_digits;
    std::array<QImage, 3> m_bands; // none for tint 0
    // Where each masked tint has digits (row, first and past-last pixel), and the tint cut by its
    // band, transparent but there.
    struct Run
    {
        int y, from, to;
    };
    std::array<std::vector<Run>, 3> m_runs;
    std::array<QImage, 3> m_cuts;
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
