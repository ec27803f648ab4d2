#include "ui/assistant/space/SpaceView.h"

#include "ui/assistant/space/SpaceShader.h"

#include <QMetaObject>
#include <QPainter>
#include <QSurfaceFormat>

SpaceView::SpaceView(QWidget *parent, SpaceSurfaceHooks hooks)
    : QWidget(parent)
    , m_hooks(std::move(hooks))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Only the marble paints; its soft edge and glow blend with what lies behind it.
    setAttribute(Qt::WA_NoSystemBackground);
}

SpaceView::~SpaceView()
{
    if (!m_prepared || !m_context.makeCurrent(&m_surface))
        return;
    m_frame.reset();
    m_buffer.destroy();
    m_program.reset();
    m_context.doneCurrent();
}

void SpaceView::fail(const QString &log)
{
    m_failed = true;
    if (m_hooks.failed)
        QMetaObject::invokeMethod(parentWidget(), [failed = m_hooks.failed, log] { failed(log); }, Qt::QueuedConnection);
}

bool SpaceView::prepare()
{
    if (m_prepared || m_failed)
        return m_prepared;
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setAlphaBufferSize(8);
    m_context.setFormat(format);
    m_surface.setFormat(format);
    m_surface.create();
    if (!m_context.create() || !m_surface.isValid() || !m_context.makeCurrent(&m_surface)) {
        fail(QStringLiteral("no OpenGL context for the orb"));
        return false;
    }
    initializeOpenGLFunctions();
    m_program = std::make_unique<QOpenGLShaderProgram>();
    if (!m_program->addShaderFromSourceCode(QOpenGLShader::Vertex, spaceVertexSource)
        || !m_program->addShaderFromSourceCode(QOpenGLShader::Fragment, sphereFragmentSource)
        || !m_program->link()) {
        const QString log = m_program->log();
        m_program.reset();
        m_context.doneCurrent();
        fail(log);
        return false;
    }
    static const GLfloat corners[] = {-1, -1, 1, -1, -1, 1, -1, 1, 1, -1, 1, 1};
    m_buffer.create();
    m_buffer.bind();
    m_buffer.allocate(corners, sizeof(corners));
    m_buffer.release();
    m_prepared = true;
    return true;
}

void SpaceView::draw(const QSize &pixels)
{
    if (!m_frame || m_frame->size() != pixels)
        m_frame = std::make_unique<QOpenGLFramebufferObject>(pixels, QOpenGLFramebufferObject::NoAttachment, GL_TEXTURE_2D,
                                                             GL_RGBA8);
    m_frame->bind();
    glViewport(0, 0, pixels.width(), pixels.height());
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    if (!m_hooks.uniforms)
        return;
    const SpaceUniforms &u = *m_hooks.uniforms;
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
}

void SpaceView::paintEvent(QPaintEvent *)
{
    const qreal ratio = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (pixels.isEmpty() || !prepare() || !m_context.makeCurrent(&m_surface))
        return;
    draw(pixels);
    // The shader writes premultiplied colours, as the picture holds them.
    QImage picture = m_frame->toImage(true);
    m_frame->release();
    m_context.doneCurrent();
    picture.setDevicePixelRatio(ratio);
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), picture);
    if (m_hooks.drawn)
        m_hooks.drawn();
}

QWidget *ombrel_make_space_surface(QWidget *parent, const SpaceSurfaceHooks &hooks)
{
    return new SpaceView(parent, hooks);
}
