#pragma once

#include "notch/MenuEntry.h"
#include "look/CopiedFlash.h"

#include <QWidget>

class ShrinkingText;
class Calculator;
class CalculatorHistory;
class CalculatorKey;
class QLineEdit;
class VatPill;

// The calculator page: the display (VAT row at full size, the typed sum, the live answer),
// the key grid and, at full size, the tape. The tab shows it in full, the Home block compact.
class CalculatorView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qint64 copiedMs = 1200;

    CalculatorView(Calculator &calculator, bool compact, QWidget *parent = nullptr);
    ~CalculatorView() override;

    Calculator &calculator() const { return m_calculator; }
    bool isCompact() const { return m_compact; }
    bool copied() const { return m_flash.isOn(); }
    QLineEdit *field() const { return m_field; }
    ShrinkingText *answerLine() const { return m_answer; }
    // The key that sends this text or shows this symbol; null when there is none.
    CalculatorKey *key(const QString &textOrSymbol) const;

    // The rate menu: its header and the twelve rates, the current one checked.
    QList<MenuEntry> rateMenuEntries();

    // The answer line's text.
    static QString answerText(const QString &input, bool copied);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildDisplay();
    QWidget *buildKeys();
    QWidget *buildVatRow();
    void refresh();
    void copyAnswer();
    void chooseRate();
    void keyAction(const std::function<void()> &action);

    Calculator &m_calculator;
    bool m_compact;
    QLineEdit *m_field = nullptr;
    ShrinkingText *m_answer = nullptr;
    VatPill *m_addVat = nullptr;
    VatPill *m_takeVat = nullptr;
    VatPill *m_rate = nullptr;
    QList<CalculatorKey *> m_keys;
    CopiedFlash m_flash{copiedMs, [this] { refresh(); }};
};
