/*
 * Shows one list under two tabs: fixed currency pairs with the result for one unit, or the stored
 * conversions. A change of tab, history or rates ends in rebuild(), which drops the rows and makes
 * new ones from CurrencyRates, so no row is updated in place. A click on a row writes the pair
 * into the shared CurrencyRates and then passes an amount text to the page through the callback.
 * The card keeps only a reference to the rates, so they must outlive it.
 */
#include "ui/tools/currency/CurrencySideCard.h"

#include "look/Theme.h"
#include "platform/Defaults.h"
#include "tools/currency/CurrencyRates.h"
#include "tools/currency/CurrencyTexts.h"
#include "ui/controls/CardBackground.h"
#include "ui/controls/CopyListButton.h"
#include "ui/controls/ThemedText.h"
#include "ui/controls/Retire.h"
#include "ui/controls/SymbolButton.h"
#include "ui/controls/QuietScrollArea.h"
#include "ui/controls/HoverRow.h"
#include "ui/controls/PlainTextButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QString kSideCardKey = QStringLiteral("currencySideCard");
constexpr int kInset = 10;
constexpr int kSpacing = 4;
constexpr int kHeaderHeight = 18;
constexpr int kHeaderSpacing = 12;
constexpr qreal kTabSize = 12;
constexpr qreal kClearSize = 11.5;
constexpr qreal kRowText = 12.5;
constexpr int kRowHeight = 26;
constexpr int kRowInset = 8;
constexpr qreal kRowRadius = 9;
constexpr QSize kRemoveFrame(16, 18);

// The themed font is replaced by the digits font unless `digits` is false, as it is for the pair
// names. Mouse events pass through the label, so a press on the text reaches the row under it.
QLabel *rowLabel(const QString &text, QFont::Weight weight, const QColor &color, QWidget *parent, bool digits = true)
{
    QLabel *label = themedLabel(text, kRowText, weight, color, parent);
    if (digits)
        label->setFont(monospacedDigitsFont(kRowText, weight));
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

HoverRow *makeRow(QWidget *parent)
{
    auto *row = new HoverRow(kRowRadius, parent);
    row->setFixedHeight(kRowHeight);
    row->contentLayout()->setContentsMargins(kRowInset, 0, kRowInset, 0);
    return row;
}

} // namespace

// `setAmount` is called from row clicks without a check, so it must hold a callable function. The
// tab is read from the settings before the widgets exist; the tab colours given below last only
// until rebuild() at the end sets them to match.
CurrencySideCard::CurrencySideCard(CurrencyRates &rates, std::function<void(const QString &)> setAmount, QWidget *parent)
    : QWidget(parent)
    , m_rates(rates)
    , m_setAmount(std::move(setAmount))
    , m_showsHistory(Defaults::suite().boolean(kSideCardKey))
{
    setObjectName(QStringLiteral("currencySideCard"));
    setFixedWidth(width);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kInset, kInset, kInset, kInset);
    column->setSpacing(kSpacing);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(4, 0, 4, 2);
    header->setSpacing(kHeaderSpacing);
    m_glanceTab = new PlainTextButton(QStringLiteral("At a glance"), Theme::font(kTabSize, QFont::DemiBold), Theme::text(), this);
    m_glanceTab->setObjectName(QStringLiteral("glanceTab"));
    m_historyTab = new PlainTextButton(QStringLiteral("History"), Theme::font(kTabSize, QFont::DemiBold), Theme::faintText(), this);
    m_historyTab->setObjectName(QStringLiteral("historyTab"));
    connect(m_glanceTab, &QAbstractButton::clicked, this, [this] { setShowsHistory(false); });
    connect(m_historyTab, &QAbstractButton::clicked, this, [this] { setShowsHistory(true); });
    header->addWidget(m_glanceTab);
    header->addWidget(m_historyTab);
    header->addStretch();
    // The history is read when the button asks for its text, so the copy has the entries of that
    // moment and not those present at construction.
    m_copy = new CopyListButton(QStringLiteral("Copy all"), [this] { return historyText(m_rates.history()); }, this);
    m_copy->setObjectName(QStringLiteral("copyAll"));
    m_clear = new PlainTextButton(QStringLiteral("Clear"), Theme::font(kClearSize, QFont::Medium), Theme::secondaryText(), this);
    m_clear->setObjectName(QStringLiteral("clearHistory"));
    connect(m_clear, &QAbstractButton::clicked, this, [this] { m_rates.clear(); });
    header->addWidget(m_copy);
    header->addWidget(m_clear);
    auto *headerBox = new QWidget(this);
    // The header layout has a bottom margin of 2, so the 20 px box leaves 18 px for the buttons.
    headerBox->setFixedHeight(kHeaderHeight + 2);
    headerBox->setLayout(header);
    column->addWidget(headerBox);

    m_empty = emptyListLabel(QStringLiteral("Your conversions show up here."), QStringLiteral("historyEmpty"), this);
    // The empty label and the scroll area have the same stretch and take turns in the same space;
    // rebuild() shows exactly one of them.
    column->addWidget(m_empty, 1);
    m_list = new QWidget;
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(kSpacing);
    m_scroll = quietScrollArea(m_list, this);
    column->addWidget(m_scroll, 1);
    cardBackground(this);

    // Rates matter to the pair rows and history to the other tab, but either signal rebuilds
    // whichever tab is shown.
    connect(&rates, &CurrencyRates::historyChanged, this, &CurrencySideCard::rebuild);
    connect(&rates, &CurrencyRates::ratesChanged, this, &CurrencySideCard::rebuild);
    // Must stay last: rebuild() uses the tabs, the buttons, the empty label, the scroll area and
    // the list layout.
    rebuild();
}

void CurrencySideCard::setShowsHistory(bool on)
{
    // Written even when the tab stays the same; only the rebuild is skipped then.
    Defaults::suite().setBoolean(kSideCardKey, on);
    if (on == m_showsHistory)
        return;
    m_showsHistory = on;
    rebuild();
}

void CurrencySideCard::rebuild()
{
    // A rebuild may be set off by a click inside one of these rows, so the row can still be
    // handling its own signal here. That is why the rows go to retire() and are not deleted on the
    // spot.
    for (QWidget *row : std::as_const(m_rows))
        retire(row);
    m_rows.clear();
    // takeAt() hands over the layout item, which has to be deleted here; the widget it stood for
    // is not deleted with it. This also removes the stretch from the previous run, so stretches
    // don't pile up.
    while (QLayoutItem *item = m_listLayout->takeAt(0))
        delete item;
    m_glanceTab->setColor(m_showsHistory ? Theme::faintText() : Theme::text());
    m_historyTab->setColor(m_showsHistory ? Theme::text() : Theme::faintText());
    const bool hasHistory = !m_rates.history().isEmpty();
    m_copy->setVisible(m_showsHistory && hasHistory);
    m_clear->setVisible(m_showsHistory && hasHistory);
    m_empty->setVisible(m_showsHistory && !hasHistory);
    // This is the exact opposite of the condition for the empty label: the list is hidden only on
    // the history tab with no entries.
    m_scroll->setVisible(!m_showsHistory || hasHistory);

    if (!m_showsHistory) {
        for (const QString &key : CurrencyRates::glancePairs(CurrencyRates::defaultTarget())) {
            // A key has the form "EUR/USD": the part before the slash is the source and the part
            // after it the target.
            const QString from = key.section(QLatin1Char('/'), 0, 0);
            const QString to = key.section(QLatin1Char('/'), 1, 1);
            const auto fromRate = m_rates.rate(from);
            const auto toRate = m_rates.rate(to);
            // The check for a positive source rate keeps the division below from dividing by zero.
            // If either rate is missing the row still appears, with a dash for its value.
            const bool known = fromRate && toRate && *fromRate > 0;
            HoverRow *row = makeRow(m_list);
            row->setObjectName(QStringLiteral("pairRow-") + key);
            row->setToolTip(QStringLiteral("Convert ") + from + QStringLiteral(" to ") + to);
            row->contentLayout()->addWidget(rowLabel(from + QStringLiteral(" \u2192 ") + to, QFont::Medium, Theme::secondaryText(), row, false));
            row->contentLayout()->addStretch();
            // Both rates count units per one unit of a common base, so dividing by the first and
            // multiplying by the second converts one unit. With rates 0.8 and 1.2 the row shows 1
            // / 0.8 * 1.2 = 1.5.
            row->contentLayout()->addWidget(rowLabel(known ? formatCurrency(to, 1 / *fromRate * *toRate) : QStringLiteral("\u2014"),
                                                     QFont::DemiBold, Theme::text(), row));
            // The codes are captured by value because the loop variables are gone by the time of a
            // click.
            connect(row, &HoverRow::clicked, this, [this, from, to] {
                m_rates.setFrom(from);
                m_rates.setTo(to);
                m_setAmount(QStringLiteral("1"));
            });
            m_listLayout->addWidget(row);
            m_rows.append(row);
        }
    } else {
        for (const auto &conversion : m_rates.history()) {
            HoverRow *row = makeRow(m_list);
            row->setObjectName(QStringLiteral("historyRow"));
            row->contentLayout()->setSpacing(6);
            row->setToolTip(QLocale().toString(conversion.at.toLocalTime(), QLocale::ShortFormat)
                            + QStringLiteral(" \u00B7 Convert again"));
            row->contentLayout()->addWidget(rowLabel(amountLabel(conversion), QFont::Medium, Theme::secondaryText(), row));
            row->contentLayout()->addStretch();
            QLabel *result = rowLabel(formatCurrency(conversion.to, conversion.result), QFont::DemiBold, Theme::text(), row);
            row->contentLayout()->addWidget(result);
            auto *remove = new SymbolButton(QStringLiteral("xmark"), 9, kRemoveFrame, row);
            remove->setObjectName(QStringLiteral("historyRemove"));
            remove->setColor(Theme::secondaryText());
            remove->setToolTip(QStringLiteral("Remove"));
            // Hidden until the pointer is over the row. A hidden widget takes no room in the
            // layout, so the result sits at the right edge until the button appears and moves it
            // aside.
            remove->hide();
            row->contentLayout()->addWidget(remove);
            connect(row, &HoverRow::hoveringChanged, remove, &QWidget::setVisible);
            // Removal goes by id, not by position, so it still hits the right entry if the history
            // has changed since the row was made.
            const QUuid id = conversion.id;
            connect(remove, &QAbstractButton::clicked, this, [this, id] { m_rates.forget(id); });
            // Holds a copy of the whole conversion, as the history entry may be gone when the
            // click comes. The amount goes back as the text that was typed, not as a formatted
            // number.
            connect(row, &HoverRow::clicked, this, [this, conversion] {
                m_rates.setFrom(conversion.from);
                m_rates.setTo(conversion.to);
                m_setAmount(conversion.typed);
            });
            m_listLayout->addWidget(row);
            m_rows.append(row);
        }
    }
    // Takes up the spare height, so a short list stays at the top with its rows close together.
    m_listLayout->addStretch();
}
