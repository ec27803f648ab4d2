#pragma once

#include <QUuid>
#include <QWidget>

#include <optional>

class CapsuleButton;
class FocusLoop;
class FrameTicker;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class TimerRow;
class TimerStore;
class TimersCardFocusControl;
class TimersCardLengthRow;

// The card of named countdown timers: a name field, a length field with quick 5, 15 and 30
// minute buttons and Start, the focus-loop control (when a loop is given) and one row per timer
// of the shared store. Everything it lists lives in the store, so timers started by the command
// line or the focus loop show up here at once. It keeps only what is being typed.
//
// Interactive children by objectName: "timerName", "timerLength", "quick5", "quick15",
// "quick30", "startTimer", "focusToggle"; each row is a "timerRow" with "pauseTimer" and
// "removeTimer" inside it; "noTimers" is the text of an empty list.
class TimersCard final : public QWidget
{
    Q_OBJECT

public:
    enum class Field { name, length };

    explicit TimersCard(TimerStore &timers, FocusLoop *focusLoop = nullptr, QWidget *parent = nullptr);
    ~TimersCard() override;

    QString name() const;
    QString length() const;
    // Which field has the keyboard focus.
    std::optional<Field> focusedField() const;

    // The rows shown, in store order.
    const QList<TimerRow *> &rows() const { return m_rows; }

    QSize sizeHint() const override;

private:
    void rebuildRows();
    void refreshTimes();
    void nameReturn();
    void startFromFields();
    void startPreset(int minutes);
    void clearFields();

    TimerStore &m_timers;
    FocusLoop *m_focusLoop;
    QLineEdit *m_name = nullptr;
    TimersCardLengthRow *m_lengthRow = nullptr;
    TimersCardFocusControl *m_focusControl = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    QLabel *m_empty = nullptr;
    FrameTicker *m_ticker = nullptr;
    QList<TimerRow *> m_rows;
};
