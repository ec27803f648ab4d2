#pragma once

#include <QWidget>

#include <functional>

class CopyListButton;
class CurrencyRates;
class PlainTextButton;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// Beside the full converter: common pairs at a glance (a click loads the pair with 1), or the
// remembered conversions (a click converts one again; remove under the pointer; copy all and
// clear). The choice is the settings suite's "currencySideCard".
class CurrencySideCard final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int width = 250;

    // `setAmount` puts a text into the page's amount.
    CurrencySideCard(CurrencyRates &rates, std::function<void(const QString &)> setAmount, QWidget *parent = nullptr);

    bool showsHistory() const { return m_showsHistory; }
    void setShowsHistory(bool on);
    QList<QWidget *> rows() const { return m_rows; }
    QLabel *emptyLabel() const { return m_empty; }
    CopyListButton *copyButton() const { return m_copy; }
    PlainTextButton *clearButton() const { return m_clear; }

private:
    void rebuild();

    CurrencyRates &m_rates;
    std::function<void(const QString &)> m_setAmount;
    bool m_showsHistory = false;
    PlainTextButton *m_glanceTab;
    PlainTextButton *m_historyTab;
    CopyListButton *m_copy;
    PlainTextButton *m_clear;
    QLabel *m_empty;
    QScrollArea *m_scroll;
    QWidget *m_list;
    QVBoxLayout *m_listLayout;
    QList<QWidget *> m_rows;
};
