#pragma once

#include <QUuid>
#include <QWidget>

#include <optional>

class FocusLoop;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class TimerStore;
class TimersCardFocusControl;
class TimersCardLengthRow;
class TimersCardTicker;
class TimerRow;

// The card of named countdown timers: a name field, a length field with quick 5, 15 and 30
// minute buttons and Start, the focus-loop control (when a loop is given) and one row per timer
// of the shared store. Everything it lists lives in the store, so timers started by the command
// line or the focus loop show up here at once.
//
// Interactive children by objectName: "timerName", "timerLength", "quick5", "quick15",
// "quick30", "startTimer", "focusToggle"; each row is "timerRow" with "pauseTimer" and
// "removeTimer" inside it; "noTimers" is the empty-list text.
class TimersCard final : public QWidget
{
    Q_OBJECT

public:
    enum class Field { name, length };

    explicit TimersCard(TimerStore &timers, FocusLoop *focusLoop = nullptr, QWidget *parent = nullptr);
    ~TimersCard() override;

    QString name() const;
    QString length() const;
    std::optional<Field> focusedField() const;

    // The rows now shown, in store order.
    QList<TimerRow *> rows() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void rebuildRows();
    void refreshTimes();
    void startFromFields();
    void startPreset(int minutes);
    void clearFields();
    void updateStartEnabled();

    TimerStore &m_timers;
    FocusLoop *m_focus;
    QLineEdit *m_name = nullptr;
    TimersCardLengthRow *m_lengthRow = nullptr;
    TimersCardFocusControl *m_focusControl = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
    QLabel *m_empty = nullptr;
    TimersCardTicker *m_ticker = nullptr;
    QList<TimerRow *> m_rows;
};
