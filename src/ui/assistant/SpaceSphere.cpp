#include "ui/assistant/SpaceSphere.h"

#include "look/OrbGlyph.h"
#include "platform/Log.h"
#include "platform/ReduceMotion.h"
#include "ui/assistant/SpaceShader.h"

#include <QCursor>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLBuffer>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLWidget>
#include <QPainter>
#include <QRandomGenerator>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace {
constexpr qreal kHaloScale = 0.74;
} // namespace

// The GL surface of one orb; it draws the uniforms its sphere keeps.
class SpaceView final : public QOpenGLWidget, protected QOpenGLFunctions
{
public:
    explicit SpaceView(SpaceSphere &sphere)
        : QOpenGLWidget(&sphere)
        , m_sphere(sphere)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Lets the marble's soft edge and glow blend with what lies behind it.
        setAttribute(Qt::WA_AlwaysStackOnTop);
        QSurfaceFormat format = QSurfaceFormat::defaultFormat();
        format.setAlphaBufferSize(8);
        setFormat(format);
    }

    ~SpaceView() override
    {
        if (!context())
            return;
        makeCurrent();
        m_buffer.destroy();
        m_program.reset();
        doneCurrent();
    }

protected:
    void initializeGL() override
    {
        initializeOpenGLFunctions();
        m_program = std::make_unique<QOpenGLShaderProgram>();
        if (!m_program->addShaderFromSourceCode(QOpenGLShader::Vertex, spaceVertexSource)
            || !m_program->addShaderFromSourceCode(QOpenGLShader::Fragment, sphereFragmentSource)
            || !m_program->link()) {
            logLine(QStringLiteral("Space shader: ") + m_program->log());
            m_program.reset();
            QMetaObject::invokeMethod(&m_sphere, [s = &m_sphere] { s->dropOpenGL(); }, Qt::QueuedConnection);
            return;
        }
        static const GLfloat corners[] = {-1, -1, 1, -1, -1, 1, -1, 1, 1, -1, 1, 1};
        m_buffer.create();
        m_buffer.bind();
        m_buffer.allocate(corners, sizeof(corners));
        m_buffer.release();
    }

    void paintGL() override
    {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        if (!m_program)
            return;
        const SpaceUniforms &u = m_sphere.m_motion.uniforms;
        m_program->bind();
        m_program->setUniformValue("pointer", u.pointer[0], u.pointer[1]);
        m_program->setUniformValue("time", u.time);
        m_program->setUniformValue("hoverStrength", u.hoverStrength);
        m_program->setUniformValue("hoverRoll", u.hoverRoll);
        m_program->setUniformValue("resolution", u.resolution);
        m_program->setUniformValue("aspect", u.aspect);
        m_program->setUniformValue("refractionStrength", u.refractionStrength);
        m_program->setUniformValue("aberrationStrength", u.aberrationStrength);
        m_program->setUniformValue("starDensity", u.starDensity);
        m_program->setUniformValue("drift", u.drift);
        m_program->setUniformValue("interaction", u.interaction);
        m_program->setUniformValue("scale", u.scale);
        m_program->setUniformValue("pulse", u.pulse);
        m_program->setUniformValue("glow", u.glow);
        m_buffer.bind();
        m_program->enableAttributeArray("corner");
        m_program->setAttributeBuffer("corner", GL_FLOAT, 0, 2);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        m_program->disableAttributeArray("corner");
        m_buffer.release();
        m_program->release();
        m_sphere.countFrame();
    }

private:
    SpaceSphere &m_sphere;
    std::unique_ptr<QOpenGLShaderProgram> m_program;
    QOpenGLBuffer m_buffer{QOpenGLBuffer::VertexBuffer};
};

bool SpaceSphere::openGLAvailable()
{
    static const bool available = [] {
        if (!QGuiApplication::instance() || QGuiApplication::platformName() == QLatin1String("offscreen")
            || QGuiApplication::platformName() == QLatin1String("minimal"))
            return false;
        QOpenGLContext context;
        if (!context.create())
            return false;
        QOffscreenSurface surface;
        surface.create();
        return context.makeCurrent(&surface);
    }();
    return available;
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
        m_view = new SpaceView(*this);
}

SpaceSphere::~SpaceSphere() = default;

void SpaceSphere::setMood(SphereMood mood)
{
    if (mood == m_motion.mood)
        return;
    m_motion.mood = mood;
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
    const QWindow *window = this->window()->windowHandle();
    if (!window || !window->isExposed())
        return false;
    return !m_gate || m_gate();
}

void SpaceSphere::sync()
{
    // A late surface comes with the first showing.
    if (!m_view && !m_glFailed && isVisible() && openGLAvailable()) {
        m_view = new SpaceView(*this);
        m_view->setGeometry(rect());
        m_view->show();
    }
    if (canBeSeen() && !reduceMotion()) {
        if (m_timer.isActive())
            return;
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
        m_timer.stop();
        return;
    }
    const qint64 now = m_clock.nsecsElapsed();
    const float dt = m_last == 0 ? 0.f : std::min(0.1f, float(now - m_last) / 1e9f);
    m_last = now;
    // Inside the orb the pointer steers it directly; elsewhere it looks toward the pointer.
    const QPoint global = QCursor::pos();
    const QPointF local = mapFromGlobal(global);
    m_motion.targetHover = rect().contains(local.toPoint()) ? 1.f : 0.f;
    if (m_motion.targetHover > 0) {
        m_motion.target = QPointF(std::clamp(2 * local.x() / width() - 1, -1.0, 1.0),
                                  std::clamp(1 - 2 * local.y() / height(), -1.0, 1.0));
    } else if (const QScreen *screen = this->screen()) {
        const QRectF frame = screen->geometry();
        m_motion.target = QPointF(2 * ((global.x() - frame.x()) / frame.width() - 0.5),
                                  -2 * ((global.y() - frame.y()) / frame.height() - 0.5));
    }
    m_motion.step(dt);
    if (m_view)
        m_view->update();
    else
        update();
}

void SpaceSphere::dropOpenGL()
{
    m_glFailed = true;
    delete m_view;
    m_view = nullptr;
    update();
}

void SpaceSphere::paintEvent(QPaintEvent *)
{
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
