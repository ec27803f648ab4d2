#pragma once

#include "tools/currency/ConversionRecorder.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class CurrencyPicker;
class CurrencyPill;
class CurrencyRates;
class CurrencySideCard;
class QLabel;
class QLineEdit;
class QStackedLayout;
class ShrinkingText;

// The currency converter: an amount, the two currencies (each pill opens the picker), the
// converted amount and where the rates come from. While on screen it fetches the rates at once
// and every minute after, and hands each settled conversion to the history. At full size the
// side card stands beside it. The amount ("currencyAmount") is shared by the tab and Home.
class CurrencyView final : public QWidget
{
    Q_OBJECT

public:
    enum class Side { from, to };
    static constexpr qint64 refreshEveryMs = 60000;

    CurrencyView(CurrencyRates &rates, bool compact, QWidget *parent = nullptr);
    ~CurrencyView() override;

    QString amount() const { return m_amountText; }
    void setAmount(const QString &amount);
    void pick(Side side);
    void swapCurrencies();

    QLineEdit *amountField() const { return m_amount; }
    ShrinkingText *resultText() const { return m_result; }
    QLabel *statusLabel() const { return m_status; }
    CurrencyPill *fromPill() const { return m_fromPill; }
    CurrencyPill *toPill() const { return m_toPill; }
    CurrencyPicker *picker() const;
    CurrencySideCard *sideCard() const { return m_side; }

    // The converted amount, if the amount and both rates allow one.
    std::optional<double> result() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildConverter();
    void refreshShown();
    void refreshStatus();
    void pickerDone(Side side, const std::optional<QString> &code);
    void scheduleRefresh();

    CurrencyRates &m_rates;
    bool m_compact;
    QString m_amountText;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_converterPage = nullptr;
    QLineEdit *m_amount = nullptr;
    ShrinkingText *m_result = nullptr;
    QLabel *m_status = nullptr;
    QWidget *m_dot = nullptr;
    CurrencyPill *m_fromPill = nullptr;
    CurrencyPill *m_toPill = nullptr;
    CurrencySideCard *m_side = nullptr;
    QPointer<CurrencyPicker> m_picker;
    ConversionRecorder m_recorder;
    bool m_onScreen = false;
    ScheduledWork m_nextRefresh;
};
