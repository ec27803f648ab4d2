#pragma once

#include <QObject>

class QWidget;

// Puts the shared pill background behind a widget's own drawing: the glass capsule, brighter
// while pressed, with its 1-point rim. Applied like a modifier; it lives as long as the widget.
class GlassPill final : public QObject
{
    Q_OBJECT

public:
    // Applies the look once; a second call returns the same modifier.
    static GlassPill *apply(QWidget *widget, bool pressed = false);

    bool isPressed() const { return m_pressed; }
    void setPressed(bool pressed);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    GlassPill(QWidget *widget, bool pressed);

    QWidget *m_widget;
    bool m_pressed;
};
