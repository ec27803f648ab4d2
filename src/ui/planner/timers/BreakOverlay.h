#pragma once

#include "platform/WindowFocus.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>
#include <optional>

class BreakTimer;
class CoverWindow;
class QVariantAnimation;

// Covers every screen while a break runs: one black cover window per screen, fading in, with
// the break screen inside; Escape or "End Break" ends the break. When the break is over the
// windows fade out and the window that had the focus before gets it back. Lives as long as the
// app and follows every change of the break's dates.
class BreakOverlay final : public QObject
{
    Q_OBJECT

public:
    static constexpr int fadeInMs = 900;
    static constexpr int fadeOutMs = 600;
    static constexpr int orderOutMs = 650;

    // `focus` finds and gives back the focused window of another app (the system's by default).
    explicit BreakOverlay(BreakTimer &breaks, std::unique_ptr<WindowFocus> focus = {}, QObject *parent = nullptr);
    ~BreakOverlay() override;

    static const QStringList &prompts();

    // The cover windows shown now, one per screen, in the screens' order.
    QList<CoverWindow *> windows() const;
    // The prompt of the shown break.
    const QString &prompt() const { return m_prompt; }
    std::optional<quint64> previousWindow() const { return m_previousWindow; }

    void track();
    void show();
    void hide();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void endBreak();
    void hideCursor();
    void restoreCursor();

    BreakTimer &m_breaks;
    std::unique_ptr<WindowFocus> m_focus;
    QList<QPointer<CoverWindow>> m_windows;
    QList<QPointer<CoverWindow>> m_leaving;
    QPointer<QVariantAnimation> m_fadeIn;
    std::optional<quint64> m_previousWindow;
    QString m_prompt;
    bool m_trackQueued = false;
    bool m_cursorHidden = false;
};
