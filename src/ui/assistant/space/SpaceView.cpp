#include "ui/assistant/space/SpaceView.h"

#include "ui/assistant/space/SpaceShader.h"

#include <QMetaObject>
#include <QSurfaceFormat>

SpaceView::SpaceView(QWidget *parent, SpaceSurfaceHooks hooks)
    : QOpenGLWidget(parent)
    , m_hooks(std::move(hooks))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Lets the marble's soft edge and glow blend with what lies behind it.
    setAttribute(Qt::WA_AlwaysStackOnTop);
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setAlphaBufferSize(8);
    setFormat(format);
}

SpaceView::~SpaceView()
{
    if (!context())
        return;
    makeCurrent();
    m_buffer.destroy();
    m_program.reset();
    doneCurrent();
}

void SpaceView::initializeGL()
{
    initializeOpenGLFunctions();
    m_program = std::make_unique<QOpenGLShaderProgram>();
    if (!m_program->addShaderFromSourceCode(QOpenGLShader::Vertex, spaceVertexSource)
        || !m_program->addShaderFromSourceCode(QOpenGLShader::Fragment, sphereFragmentSource)
        || !m_program->link()) {
        const QString log = m_program->log();
        m_program.reset();
        if (m_hooks.failed)
            QMetaObject::invokeMethod(parentWidget(), [failed = m_hooks.failed, log] { failed(log); },
                                      Qt::QueuedConnection);
        return;
    }
    static const GLfloat corners[] = {-1, -1, 1, -1, -1, 1, -1, 1, 1, -1, 1, 1};
    m_buffer.create();
    m_buffer.bind();
    m_buffer.allocate(corners, sizeof(corners));
    m_buffer.release();
}

void SpaceView::paintGL()
{
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    if (!m_program || !m_hooks.uniforms)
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
    if (m_hooks.drawn)
        m_hooks.drawn();
}

QWidget *ombrel_make_space_surface(QWidget *parent, const SpaceSurfaceHooks &hooks)
{
    return new SpaceView(parent, hooks);
}
