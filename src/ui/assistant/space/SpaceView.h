#pragma once

#include "ui/assistant/SpaceSurface.h"

#include <QOpenGLBuffer>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>
#include <QOpenGLWidget>

#include <memory>

// The GL surface of one orb; it draws the uniforms its orb keeps.
class SpaceView final : public QOpenGLWidget, protected QOpenGLFunctions
{
public:
    SpaceView(QWidget *parent, SpaceSurfaceHooks hooks);
    ~SpaceView() override;

protected:
    void initializeGL() override;
    void paintGL() override;

private:
    SpaceSurfaceHooks m_hooks;
    std::unique_ptr<QOpenGLShaderProgram> m_program;
    QOpenGLBuffer m_buffer{QOpenGLBuffer::VertexBuffer};
};
