#pragma once

#include "assistant/SphereMood.h"
#include "ui/assistant/OrbMotion.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>

// A dark glass marble with a moving star field, drawn by a shader through OpenGL. Frames come
// from a timer at 12, 24 or 30 per second, and only while the orb can be seen: shown, in an
// exposed window, and while its owner's gate (the open panel) allows; with reduce motion it
// draws one still frame. Without OpenGL, or without the library of its GL surface, it shows the
// still orb glyph. Takes no clicks.
class SpaceSphere : public QWidget
{
    Q_OBJECT

public:
    // An orb that may never show (beside the closed notch) makes its surface only when it first
    // shows, so that an app which never shows it loads no OpenGL for it.
    enum class SurfaceTime { atOnce, whenShown };

    explicit SpaceSphere(bool halo, QWidget *parent = nullptr, SurfaceTime surface = SurfaceTime::atOnce);
    ~SpaceSphere() override;

    SphereMood mood() const { return m_motion.mood; }
    void setMood(SphereMood mood);
    void setLevel(std::function<float()> level) { m_motion.level = std::move(level); }
    // Frames run only while this answers true (none: always); call sync() when it changes.
    void setGate(std::function<bool()> gate);

    // Starts or stops the frames as the orb can be seen or not.
    void sync();
    bool isRunning() const { return m_timer.isActive(); }
    int frameRate() const;
    bool usesOpenGL() const { return m_view != nullptr; }
    QWidget *surface() const;
    qint64 framesDrawn() const { return m_frames; }
    const OrbMotion &motion() const { return m_motion; }

    // Whether this process can draw with OpenGL at all (asked once).
    static bool openGLAvailable();
    // Whether an orb here draws its marble: OpenGL, and the library of its surface (opened by
    // this question).
    static bool drawsOnGPU();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void tick();
    // The GL surface, from its library; false (and the glyph from then on) without it.
    bool makeSurface();
    void dropOpenGL();
    bool canBeSeen() const;

    OrbMotion m_motion;
    // The GL surface, owned as a child; dropped when OpenGL fails.
    QWidget *m_view = nullptr;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_frames = 0;
    bool m_glFailed = false;
    std::function<bool()> m_gate;
};
