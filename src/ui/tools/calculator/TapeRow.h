#pragma once

#include "tools/calculator/Calculator.h"
#include "ui/controls/HoverRow.h"

class SymbolButton;

// One written sum of the tape: the sum and " =" (cut at its start when narrow) and the answer
// at the trailing edge; under the pointer a remove button at the leading edge. A click puts
// the answer into the input.
class TapeRow final : public HoverRow
{
    Q_OBJECT

public:
    static constexpr int height = 24;

    TapeRow(const Calculator::Line &line, Calculator &calculator, QWidget *parent = nullptr);

    const Calculator::Line &line() const { return m_line; }
    SymbolButton *removeButton() const { return m_remove; }
    QString sumText() const;
    QString answerText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Calculator::Line m_line;
    Calculator &m_calculator;
    SymbolButton *m_remove;
};
