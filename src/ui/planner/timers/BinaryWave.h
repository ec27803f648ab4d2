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

    // The same wave laid onto black at `opacity`, under a black `shade` as dark as its alpha (in
    // the frame's pixels; null for none), as one opaque picture at the style's scale: what
    // painting them in turn shows, to within rounding. Only the digits' pixels change from one
    // frame to the next, so a frame rewrites those alone, in one pass over a byte or two of each:
    // no painter, no blend over the whole picture. A null image when the size gives no pixels.
    const QImage &frame(QSizeF size, double screenScale, double elapsed, double opacity, const QImage &shade);

private:
    void build(QSizeF size, double scale);
    void layFrame(quint32 opacity, const QImage &shade);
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
    // The opaque picture, what it was laid for, and what it is made from besides the digits: the
    // dark tint at the opacity, a byte a pixel of the bands (none for tint 0) and of how much
    // shows through the shade.
    QImage m_frame;
    qint64 m_shadeKey = 0;
    std::vector<Run> m_frameRuns; // of four-pixel groups with digits
    std::vector<quint32> m_base;
    std::array<std::vector<uchar>, 3> m_bandBytes;
    std::array<int, 3> m_bandWidths{};
    std::vector<uchar> m_through;
    std::vector<uchar> m_clear; // a row of nothing, then a row of no shade
    std::vector<quint32> m_clearPixels;
    quint32 m_frameOpacity = 0;
    int m_frameBuild = 0;
};

// The wave as a view of its own (the welcome view's background): fills itself, opaque, with
// moving binary digits over black under an optional shade, animating only while shown.
// Being opaque, its frames repaint nothing beneath it.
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
    // A black shade laid over the wave in the same frame, as dark as the image's alpha (the
    // welcome's darkened middle), in the wave's pixels.
    void setShade(QImage shade);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BinaryWavePainter m_painter;
    FrameTicker *m_ticker;
    QImage m_shade;
    double m_opacity = 1;
};
