#pragma once

#include "ui/controls/RowCard.h"
#include "store/Countdown.h"

class CountdownStore;
class ElidedLabel;
class SymbolButton;

// One day countdown: hourglass, title, the days left and, under the pointer, a remove button.
// Today and tomorrow stand out in amber.
//
// Children by objectName: "countdownTitle", "countdownDays", "countdownRemove".
class CountdownRow final : public RowCard
{
    Q_OBJECT

public:
    CountdownRow(const Countdown &countdown, CountdownStore &countdowns, QWidget *parent = nullptr);

    const Countdown &countdown() const { return m_countdown; }
    void setCountdown(const Countdown &countdown);
    // One day or less to go.
    bool isSoon() const;

private:
    void refresh();

    Countdown m_countdown;
    CountdownStore &m_countdowns;
    SymbolButton *m_glass;
    ElidedLabel *m_title;
    ElidedLabel *m_days;
    SymbolButton *m_remove;
};
