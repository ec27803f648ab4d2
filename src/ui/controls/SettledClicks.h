#pragma once

#include <QDateTime>
#include <QObject>

#include <functional>
#include <optional>

class QWidget;

// A click counts only on a row the person has seen. A list row moves when another process
// changes the list, and the one that slides in under a resting pointer would take a click meant
// for the one that left. So for half a second after a row arrives under the pointer, or changes
// what it shows there, presses and double clicks on it and on everything inside it are dropped,
// with the release that ends them. The row's hover follows the pointer at once, since the
// pointer itself did not move and the system sends no enter or leave.
class SettledClicks final : public QObject
{
public:
    static constexpr qint64 settleMs = 500;

    // Watches `row` and every widget inside it, now and later. `hover` hears, after the row
    // moved or changed size, whether the pointer is over it.
    explicit SettledClicks(QWidget *row, std::function<void(bool)> hover = {});

    // The row shows another item, title or state in place: call after the change.
    void changed();
    // Whether a press on the row now counts.
    bool isSettled() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QObject *object);
    // The row moved or was resized: did it come under the pointer?
    void placed();
    bool pointerOver() const;

    QWidget *m_row;
    std::function<void(bool)> m_hover;
    std::optional<QDateTime> m_changedAt;
    // A press was dropped: its moves and release go too.
    bool m_dropping = false;
};
