#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

// Buttons that open a popover and close it when pressed again: the click that closes a popover
// from outside lands on the button too, so no guarded popover reopens within 0.3 s of any
// guarded popover closing.
namespace PopoverGuard {

bool popoverShown(const bool &shown);
// The setter the popover's own closing goes through.
void setPopoverShown(bool &shown, bool value);
void togglePopover(bool &shown);

} // namespace PopoverGuard

// A guarded popover of an anchor widget: a Qt::Popup window on the shared glass, placed under
// the anchor (or above it), centred on it and kept on its screen. A click outside closes it, and
// that click, handed on to the anchor's button, finds the guard and does not reopen it.
class GuardedPopover final : public QObject
{
    Q_OBJECT

public:
    // `content` builds the popover's content, parented to the popover it is given.
    GuardedPopover(QWidget *anchor, std::function<QWidget *(QWidget *popover)> content, bool opensUp = false);
    ~GuardedPopover() override;

    bool isShown() const { return m_shown; }
    // The buttons' action.
    void toggle();
    // Shown or closed through the guard's setter (a close stamps the time).
    void setShown(bool shown);
    QWidget *popover() const { return m_popover; }

Q_SIGNALS:
    void shownChanged(bool shown);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void open();
    void dismiss();
    void place();

    QWidget *m_anchor;
    std::function<QWidget *(QWidget *)> m_content;
    bool m_opensUp;
    bool m_shown = false;
    QPointer<QWidget> m_popover;
};
