#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class CurrencyRates;
class HoverRow;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

// Picks a currency for one side of the converter: a search field over the sections of
// currencies with rates, arrows to move the highlight, Return to choose, Escape to close.
// `done` gets the code, or nothing when the picker closes without a choice.
class CurrencyPicker final : public QWidget
{
    Q_OBJECT

public:
    CurrencyPicker(CurrencyRates &rates, const QString &selection, std::function<void(std::optional<QString>)> done,
                   QWidget *parent = nullptr);

    QLineEdit *searchField() const { return m_search; }
    int highlighted() const { return m_highlighted; }
    QStringList visibleCodes() const { return m_visible; }
    QStringList sectionTitles() const;
    QLabel *emptyLabel() const { return m_empty; }
    QWidget *row(const QString &code) const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild();
    void setHighlighted(int index, bool keyed);
    void choose(const QString &code);

    CurrencyRates &m_rates;
    QString m_selection;
    std::function<void(std::optional<QString>)> m_done;
    QLineEdit *m_search;
    QScrollArea *m_scroll;
    QWidget *m_list;
    QVBoxLayout *m_listLayout;
    QLabel *m_empty;
    QStringList m_visible;
    QList<QWidget *> m_rows;
    QList<QLabel *> m_headers;
    int m_highlighted = 0;
};
