#pragma once

#include "ui/assistant/SpaceSurface.h"

#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLBuffer>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QWidget>

#include <memory>

// The GL surface of one orb; it draws the uniforms its orb keeps. Each frame is drawn off screen
// and painted as a picture, so the window that holds the orb keeps its plain backing store: a GL
// child widget would switch that window to GL composition, which makes its native window anew
// (a black panel for a moment) when it is already on screen.
class SpaceView final : public QWidget, protected QOpenGLFunctions
{
public:
    SpaceView(QWidget *parent, SpaceSurfaceHooks hooks);
    ~SpaceView() override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The context, the shaders and the quad, made at the first frame; false (and `failed` heard)
    // when they can't be.
    bool prepare();
    void fail(const QString &log);
    void draw(const QSize &pixels);

    SpaceSurfaceHooks m_hooks;
    QOpenGLContext m_context;
    QOffscreenSurface m_surface;
    std::unique_ptr<QOpenGLFramebufferObject> m_frame;
    std::unique_ptr<QOpenGLShaderProgram> m_program;
    QOpenGLBuffer m_buffer{QOpenGLBuffer::VertexBuffer};
    bool m_prepared = false;
    bool m_failed = false;
};
