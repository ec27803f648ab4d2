#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QScreen;
class QVariantAnimation;

// A borderless black window over a whole screen, above other windows, that can take the
// keyboard: Escape calls onEscape (and goes no further, set or not); every other key takes the
// usual path. The break overlay and the full-screen meeting alert put one on each screen.
class CoverWindow final : public QWidget
{
    Q_OBJECT

public:
    // Covers `frame` (a screen's geometry) on `screen`.
    explicit CoverWindow(const QRect &frame, QScreen *screen = nullptr);

    std::function<void()> onEscape;

    // The view that fills the window; the window owns it. Null removes (and deletes) it.
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }

    // Shows the window over its frame without taking the look of an ordinary window.
    void cover();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_content = nullptr;
};

// Fades the windows' opacity from `from` to `to` over `ms`, together; the animation belongs to
// `owner` and deletes itself when it stops. Windows gone in between are skipped.
QVariantAnimation *fadeCoverWindows(const QList<QPointer<CoverWindow>> &windows, double from, double to, int ms,
                                    QObject *owner);
