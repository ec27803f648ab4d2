#pragma once

#include "look/CopiedFlash.h"
#include "tools/textgrab/TextGrabber.h"

#include <QWidget>

class ClampedText;
class QLabel;
class SymbolButton;

// One grabbed text: a click copies it again ("Copied" for 1.2 s); while hovered it offers read
// aloud and remove, and the stop button stays while its text is being read.
//
// Children by objectName: "grabText", "grabAge", "grabSpeak", "grabRemove".
class GrabRow final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qint64 copiedMs = 1200;

    GrabRow(const TextGrabber::Grab &grab, TextGrabber &grabber, QWidget *parent = nullptr);
    ~GrabRow() override;

    const TextGrabber::Grab &grab() const { return m_grab; }
    bool isHovering() const { return m_hovering; }
    bool isCopied() const { return m_flash.isOn(); }
    void copyAgain();
    void refresh();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    TextGrabber::Grab m_grab;
    TextGrabber &m_grabber;
    bool m_hovering = false;
    bool m_pressed = false;
    CopiedFlash m_flash{copiedMs, [this] { refresh(); }};
    ClampedText *m_text;
    QLabel *m_age;
    SymbolButton *m_speak;
    SymbolButton *m_remove;
};
