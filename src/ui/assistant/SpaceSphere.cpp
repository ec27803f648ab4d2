/*
 * Animates the assistant's orb and chooses between its GPU surface and a painted glyph. sync()
 * makes a missing surface at the first showing and starts or stops the frame timer; each tick()
 * turns the pointer position and the elapsed time into a step of the shared motion state. The
 * surface reads that state through a pointer given to it in makeSurface(), so a tick only has to
 * ask for a repaint. Once the surface is missing or has failed, m_glFailed keeps the orb on its
 * glyph.
 */
#include "ui/assistant/SpaceSphere.h"

#include "look/OrbGlyph.h"
#include "platform/AppLibrary.h"
#include "platform/Log.h"
#include "platform/ReduceMotion.h"
#include "ui/assistant/SpaceSurface.h"

#include <QCursor>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPainter>
#include <QRandomGenerator>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace {
constexpr qreal kHaloScale = 0.74;

using MakeSurface = QWidget *(*)(QWidget *, const SpaceSurfaceHooks &);

// The surface's library is opened once for the process, at the first orb that draws on the GPU;
// a missing one is logged once and leaves every orb with its glyph.
MakeSurface surfaceEntry()
{
    // A null result is kept like a found one, so the library is looked up once however many orbs
    // ask.
    static const auto make = AppLibrary::entryOf<MakeSurface>(AppLibrary::orbFileName, AppLibrary::orbSurfaceSymbol);
    return make;
}
} // namespace

bool SpaceSphere::openGLAvailable()
{
    // The first answer holds for the whole process, so this must not be asked before the
    // application object exists: it would stay false.
    static const bool available = [] {
        if (!QGuiApplication::instance() || QGuiApplication::platformName() == QLatin1String("offscreen")
            || QGuiApplication::platformName() == QLatin1String("minimal"))
            return false;
        QOpenGLContext context;
        if (!context.create())
            return false;
        QOffscreenSurface surface;
        surface.create();
        // A context that can be created may still fail to become current, so only this last step
        // counts as a yes.
        return context.makeCurrent(&surface);
    }();
    return available;
}

bool SpaceSphere::drawsOnGPU()
{
    // The order matters: without OpenGL the surface's library is not opened at all.
    return openGLAvailable() && surfaceEntry();
}

SpaceSphere::SpaceSphere(bool halo, QWidget *parent, SurfaceTime surface)
    : QWidget(parent)
    , m_motion(int(QRandomGenerator::global()->bounded(7)))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QStringLiteral("Assistant"));
    m_motion.setHalo(halo);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &SpaceSphere::tick);
    m_clock.start();
    if (surface == SurfaceTime::atOnce && openGLAvailable())
        makeSurface();
}

SpaceSphere::~SpaceSphere() = default;

void SpaceSphere::setMood(SphereMood mood)
{
    if (mood == m_motion.mood)
        return;
    m_motion.mood = mood;
    // The rate depends on the mood. A stopped timer needs nothing here, as sync() asks for the
    // rate when it starts it.
    if (m_timer.isActive())
        m_timer.setInterval(1000 / frameRate());
}

void SpaceSphere::setGate(std::function<bool()> gate)
{
    m_gate = std::move(gate);
    sync();
}

int SpaceSphere::frameRate() const
{
    return OrbMotion::preferredRate(width(), m_motion.mood);
}

bool SpaceSphere::canBeSeen() const
{
    if (!isVisible() || width() <= 0 || height() <= 0)
        return false;
    // The native window is null until the top-level widget has been created, hence the check
    // before isExposed().
    const QWindow *window = this->window()->windowHandle();
    if (!window || !window->isExposed())
        return false;
    return !m_gate || m_gate();
}

void SpaceSphere::sync()
{
    // A late surface comes with the first showing.
    if (!m_view && !m_glFailed && isVisible() && openGLAvailable() && makeSurface()) {
        m_view->setGeometry(rect());
        m_view->show();
    }
    if (canBeSeen() && !reduceMotion()) {
        if (m_timer.isActive())
            return;
        // Zero marks the first tick after a start, which then moves by no time instead of by the
        // whole pause.
        m_last = 0;
        m_timer.start(1000 / frameRate());
        return;
    }
    m_timer.stop();
    if (isVisible())
        update(); // one still frame
}

void SpaceSphere::tick()
{
    if (!canBeSeen()) {
        // Exposure or the gate can change between ticks without a call to sync(), so the timer
        // also stops itself here.
        m_timer.stop();
        return;
    }
    const qint64 now = m_clock.nsecsElapsed();
    // Nanoseconds to seconds, at most 0.1: after a stall of 2 s the motion goes on by 0.1 s rather
    // than jumping.
    const float dt = m_last == 0 ? 0.f : std::min(0.1f, float(now - m_last) / 1e9f);
    m_last = now;
    // Inside the orb the pointer steers it directly; elsewhere it looks toward the pointer.
    const QPoint global = QCursor::pos();
    const QPointF local = mapFromGlobal(global);
    m_motion.targetHover = rect().contains(local.toPoint()) ? 1.f : 0.f;
    if (m_motion.targetHover > 0) {
        // Maps the widget to -1..1 on both axes with y pointing up: in a width of 200, x = 50
        // gives 2 * 50 / 200 - 1 = -0.5.
        m_motion.target = QPointF(std::clamp(2 * local.x() / width() - 1, -1.0, 1.0),
                                  std::clamp(1 - 2 * local.y() / height(), -1.0, 1.0));
    } else if (const QScreen *screen = this->screen()) {
        const QRectF frame = screen->geometry();
        // The same axes over the whole screen: a pointer a quarter of the way down gives -2 *
        // (0.25 - 0.5) = 0.5, so the upper half is positive.
        m_motion.target = QPointF(2 * ((global.x() - frame.x()) / frame.width() - 0.5),
                                  -2 * ((global.y() - frame.y()) / frame.height() - 0.5));
    }
    m_motion.step(dt);
    if (m_view)
        m_view->update();
    else
        update();
}

bool SpaceSphere::makeSurface()
{
    const MakeSurface make = surfaceEntry();
    if (!make) {
        m_glFailed = true;
        return false;
    }
    SpaceSurfaceHooks hooks;
    hooks.uniforms = &m_motion.uniforms;
    hooks.drawn = [this] { ++m_frames; };
    hooks.failed = [this](const QString &log) {
        logLine(QStringLiteral("Space shader: ") + log);
        dropOpenGL();
    };
    m_view = make(this, hooks);
    return m_view != nullptr;
}

void SpaceSphere::dropOpenGL()
{
    // Set before the surface goes, so that sync() does not make another and paintEvent() takes
    // over with the glyph.
    m_glFailed = true;
    delete m_view;
    m_view = nullptr;
    update();
}

void SpaceSphere::paintEvent(QPaintEvent *)
{
    // Also paints nothing while a surface is still to come, so the glyph does not flash up before
    // the marble.
    if (m_view || (!m_glFailed && openGLAvailable()))
        return;
    // The still orb glyph in the marble's place.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height()) * (m_motion.halo ? kHaloScale : 1.0);
    const QRectF box(QPointF(width() / 2.0 - side / 2, height() / 2.0 - side / 2), QSizeF(side, side));
    paintOrbGlyph(p, box, QColor(235, 238, 250));
    if (!m_timer.isActive())
        ++m_frames;
}

void SpaceSphere::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_view)
        m_view->setGeometry(rect());
    m_motion.resize(size(), devicePixelRatioF() > 0 ? devicePixelRatioF() : 2.0);
    if (m_timer.isActive())
        m_timer.setInterval(1000 / frameRate());
}

void SpaceSphere::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Queued, so that sync() looks at the window after this show event has been handled rather
    // than in the middle of it.
    QMetaObject::invokeMethod(this, &SpaceSphere::sync, Qt::QueuedConnection);
}

void SpaceSphere::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}

QWidget *SpaceSphere::surface() const
{
    return m_view;
}
