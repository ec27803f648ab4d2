#pragma once

#include <QWidget>

class Calculator;
class PlainTextButton;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// The tape under the display of the full calculator: a header with "Clear", then the written
// sums newest first in a list sized to whole rows, or a line that says where sums will show.
class CalculatorHistory final : public QWidget
{
    Q_OBJECT

public:
    explicit CalculatorHistory(Calculator &calculator, QWidget *parent = nullptr);

    // How many rows fit in a height, and how high the list of that many rows is.
    static int rowsFor(int available);
    static int listHeight(int available);

    QScrollArea *list() const { return m_scroll; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void fitList();

    Calculator &m_calculator;
    PlainTextButton *m_clear;
    QLabel *m_empty;
    QScrollArea *m_scroll;
    QWidget *m_rows;
    QVBoxLayout *m_rowsLayout;
    QWidget *m_listArea;
};
