#pragma once

#include <QWidget>

#include <functional>

class QHBoxLayout;

// The frame of an input row: 28 high, content inset 9 left and right, a rounded outline that
// brightens while the framed field has the keyboard focus. A click anywhere on the frame gives
// the field the focus. With trackFocus() the frame follows the field's focus by itself.
class InputFrame : public QWidget
{
    Q_OBJECT

public:
    static constexpr int height = 28;
    static constexpr int inset = 9;
    static constexpr qreal cornerRadius = 9;

    explicit InputFrame(QWidget *parent = nullptr);

    QHBoxLayout *contentLayout() const { return m_layout; }

    bool isFocused() const { return m_focused; }
    void setFocused(bool focused);
    // Run on a click on the frame.
    void setFocusAction(std::function<void()> focus) { m_focus = std::move(focus); }
    // Focuses `field` on a click and brightens while it has the focus.
    void trackFocus(QWidget *field);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QHBoxLayout *m_layout;
    std::function<void()> m_focus;
    QWidget *m_tracked = nullptr;
    bool m_focused = false;
};
