#pragma once

#include <QRegion>
#include <QWidget>

#include "ui/notch/TabPageFactory.h"

class AppModel;
class NotchRootView;

// The one window of the notch: frameless, above other windows, on every desktop, see-through
// where the root view draws nothing. It takes the keyboard only once the person clicks into a
// text field in it; while the notch is closed every click passes through it.
class NotchPanel final : public QWidget
{
    Q_OBJECT

public:
    NotchPanel(AppModel &model, TabPageFactory pages, QWidget *parent = nullptr);

    NotchRootView *rootView() const { return m_root; }

    // Every click passes through to the windows below, or the panel takes those over what it
    // draws (and lets the rest through), at every size it takes.
    void setPassesClicks(bool passes);
    bool passesClicks() const { return m_passesClicks; }
    // Where the panel takes clicks now, in its own coordinates.
    QRegion inputRegion() const;
    // Whether the window manager may give the panel the keyboard; a click into a text field
    // allows it and asks for it.
    void setAcceptsFocus(bool accepts);
    bool acceptsFocus() const;

    static const QString windowTitleText;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void applyInputRegion();

    NotchRootView *m_root;
    bool m_passesClicks = true;
    bool m_inputApplied = false;
    QRegion m_appliedInput;
};

// The closed notch's own small window, over its hover rectangle (or the strip at a screen edge):
// it hears the pointer come and move and another program's drag arrive, so the closed notch
// needs no polling. It draws nothing.
class NotchHoverWindow final : public QWidget
{
    Q_OBJECT

public:
    explicit NotchHoverWindow(QWidget *parent = nullptr);

    static const QString windowTitleText;

Q_SIGNALS:
    void pointerMoved(const QPointF &global);
    void pointerLeft();
    // A drag from another program came over the closed notch.
    void dragEntered();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
};
