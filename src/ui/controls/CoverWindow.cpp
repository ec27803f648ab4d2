/*
 * Builds a frameless black top-level window that keeps one content widget stretched over it, and
 * fades groups of such windows with a single animation. The frame given at construction is what
 * cover() later restores.
 */
#include "ui/controls/CoverWindow.h"

#include "platform/WindowPinning.h"

#include <QKeyEvent>
#include <QScreen>
#include <QVariantAnimation>

CoverWindow::CoverWindow(const QRect &frame, QScreen *screen)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    // Closing only hides the window; whoever created it must delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setFocusPolicy(Qt::StrongFocus);
    if (screen)
        setScreen(screen);
    setGeometry(frame);
}

void CoverWindow::setContent(QWidget *content)
{
    // Without this check, setting the same widget again would delete it and then use it.
    if (content == m_content)
        return;
    delete m_content;
    m_content = content;
    if (m_content) {
        m_content->setParent(this);
        m_content->setGeometry(rect());
        m_content->show();
    }
}

void CoverWindow::cover()
{
    // Full-screen for a window manager that honours it; without one the frame already covers.
    const QRect frame = geometry();
    setWindowState(windowState() | Qt::WindowFullScreen);
    // Entering the full-screen state may alter the geometry, so the frame saved before it is
    // applied again.
    setGeometry(frame);
    // A break covers the screen on every desktop and is no task of its own.
    winId();
    // windowHandle() is null until winId() has created the native window, hence that call first.
    keepOnEveryDesktop(windowHandle());
    show();
    raise();
}

void CoverWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        if (onEscape)
            onEscape();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CoverWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_content)
        m_content->setGeometry(rect());
}

QVariantAnimation *fadeCoverWindows(const QList<QPointer<CoverWindow>> &windows, double from, double to, int ms,
                                    QObject *owner)
{
    auto *fade = new QVariantAnimation(owner);
    fade->setDuration(ms);
    fade->setStartValue(from);
    fade->setEndValue(to);
    // The lambda holds its own copy of the list, whose QPointers turn null when a window is
    // deleted. Fading 0 to 1 over 200 ms sets 0.5 at 100 ms.
    QObject::connect(fade, &QVariantAnimation::valueChanged, owner, [windows](const QVariant &value) {
        for (const auto &window : windows) {
            if (window)
                window->setWindowOpacity(value.toDouble());
        }
    });
    // The returned pointer dangles once the fade ends, so a caller keeping it needs a QPointer.
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    return fade;
}
