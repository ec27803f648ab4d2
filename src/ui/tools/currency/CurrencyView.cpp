/*
 * Converts a typed amount between two currencies and keeps the display, the history recorder and
 * the rate fetching in step. The amount text lives here and in the settings, while the pair lives
 * in the shared CurrencyRates, so a change made elsewhere arrives through pairChanged. Changes of
 * amount, pair or rates lead to refreshShown(), which redraws from that state; amount and pair
 * changes are also reported to the recorder. Show and hide events switch the recorder and the
 * fetch cycle on and off. The currency picker is a temporary second page of the stack, there only
 * while a choice is being made.
 */
#include "ui/tools/currency/CurrencyView.h"

#include "look/Theme.h"
#include "platform/Defaults.h"
#include "tools/calculator/AmountParser.h"
#include "tools/currency/CurrencyRates.h"
#include "tools/currency/CurrencyTexts.h"
#include "ui/controls/CardBackground.h"
#include "ui/controls/CircleSymbolButton.h"
#include "ui/controls/ColorDot.h"
#include "ui/controls/ThemedText.h"
#include "ui/controls/ShrinkingText.h"
#include "ui/tools/currency/CurrencyPicker.h"
#include "ui/tools/currency/CurrencyPill.h"
#include "ui/tools/currency/CurrencySideCard.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

const QString kAmountKey = QStringLiteral("currencyAmount");
constexpr int kCardsSpacing = 10;
constexpr int kRowSpacing = 8;
constexpr int kCompactSpacing = 6;
constexpr int kFullSpacing = 10;
constexpr int kCompactInset = 10;
constexpr int kFullInset = 14;
constexpr qreal kAmountSize = 26;
constexpr qreal kCompactAmountSize = 18;
constexpr qreal kPlaceholderSize = 15;
constexpr qreal kCompactPlaceholderSize = 13;
constexpr qreal kResultShrink = 0.6;
constexpr int kSwapSide = 26;
constexpr qreal kSwapSymbol = 11;
constexpr int kDot = 6;
constexpr qreal kStatusSize = 11;

// A hairline that takes the free width.
QWidget *hairline(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // A plain child widget doesn't paint its Window colour by itself; without this the line would
    // be invisible.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    QColor colour = Theme::hairline();
    // Halves the theme's opacity, so an alpha of 0.2 becomes 0.1.
    colour.setAlphaF(colour.alphaF() / 2);
    palette.setColor(QPalette::Window, colour);
    line->setPalette(palette);
    return line;
}

} // namespace

// The amount falls back to "1" only when no setting is stored; a stored empty text stays empty.
// The recorder's function reads m_amountText when it is called, so it records the amount as it is
// then, not the one from construction.
CurrencyView::CurrencyView(CurrencyRates &rates, bool compact, QWidget *parent)
    : QWidget(parent)
    , m_rates(rates)
    , m_compact(compact)
    , m_amountText(Defaults::standard().string(kAmountKey).value_or(QStringLiteral("1")))
    , m_recorder([this] { m_rates.record(m_amountText); })
{
    setObjectName(QStringLiteral("currencyView"));
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    // Has to exist before buildConverter(), which uses it as the parent of the card.
    m_converterPage = new QWidget(this);
    auto *row = new QHBoxLayout(m_converterPage);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kCardsSpacing);
    row->addWidget(buildConverter(), 1);
    // In compact mode m_side stays null, so callers of sideCard() must expect that.
    if (!compact) {
        m_side = new CurrencySideCard(rates, [this](const QString &amount) { setAmount(amount); }, m_converterPage);
        row->addWidget(m_side);
    }
    m_stack->addWidget(m_converterPage);

    // Covers changes from the pills, the swap button and the side card alike, since they all go
    // through CurrencyRates. None of them has to redraw or tell the recorder itself.
    connect(&rates, &CurrencyRates::pairChanged, this, [this] {
        refreshShown();
        m_recorder.changed(conversionKey(m_amountText, m_rates.from(), m_rates.to()));
    });
    // New rates only redraw. The recorder isn't told, because amount and pair are still the same
    // conversion.
    connect(&rates, &CurrencyRates::ratesChanged, this, &CurrencyView::refreshShown);
    connect(&rates, &CurrencyRates::refreshed, this, &CurrencyView::scheduleRefresh);
    refreshShown();
}

CurrencyView::~CurrencyView() = default;

CurrencyPicker *CurrencyView::picker() const
{
    return m_picker.data();
}

// Creates the widgets that refreshShown() and setAmount() use without null checks, so it has to
// run before either of them.
QWidget *CurrencyView::buildConverter()
{
    auto *card = new QWidget(m_converterPage);
    card->setObjectName(QStringLiteral("converterCard"));
    auto *column = new QVBoxLayout(card);
    const int inset = m_compact ? kCompactInset : kFullInset;
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(m_compact ? kCompactSpacing : kFullSpacing);

    auto *amountRow = new QHBoxLayout;
    amountRow->setSpacing(kRowSpacing);
    m_amount = new QLineEdit(card);
    m_amount->setObjectName(QStringLiteral("currencyAmount"));
    styleLineEdit(m_amount, m_compact ? kCompactAmountSize : kAmountSize, QStringLiteral("Amount"));
    m_amount->setFont(monospacedDigitsFont(m_compact ? kCompactAmountSize : kAmountSize, QFont::DemiBold));
    m_amount->setText(m_amountText);
    // textEdited comes only from the user's typing, not from setText(), so setAmount() can write
    // to the field without being called again.
    connect(m_amount, &QLineEdit::textEdited, this, [this](const QString &text) { setAmount(text); });
    amountRow->addWidget(m_amount, 1);
    m_fromPill = new CurrencyPill(card);
    m_fromPill->setObjectName(QStringLiteral("fromPill"));
    connect(m_fromPill, &QAbstractButton::clicked, this, [this] { pick(Side::from); });
    amountRow->addWidget(m_fromPill);
    column->addLayout(amountRow);

    auto *swapRow = new QHBoxLayout;
    swapRow->setSpacing(kRowSpacing);
    swapRow->addWidget(hairline(card));
    auto *swap = new CircleSymbolButton(QStringLiteral("arrow.up.arrow.down"), kSwapSymbol, kSwapSide, card);
    swap->setObjectName(QStringLiteral("swap"));
    swap->setToolTip(QStringLiteral("Swap"));
    connect(swap, &QAbstractButton::clicked, this, &CurrencyView::swapCurrencies);
    swapRow->addWidget(swap);
    swapRow->addWidget(hairline(card));
    column->addLayout(swapRow);

    auto *resultRow = new QHBoxLayout;
    resultRow->setSpacing(kRowSpacing);
    m_result = new ShrinkingText(m_compact ? kCompactAmountSize : kAmountSize, QFont::DemiBold, kResultShrink, card);
    m_result->setObjectName(QStringLiteral("currencyResult"));
    m_result->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    resultRow->addWidget(m_result, 1);
    m_toPill = new CurrencyPill(card);
    m_toPill->setObjectName(QStringLiteral("toPill"));
    connect(m_toPill, &QAbstractButton::clicked, this, [this] { pick(Side::to); });
    resultRow->addWidget(m_toPill);
    column->addLayout(resultRow);
    column->addStretch();

    auto *statusRow = new QHBoxLayout;
    statusRow->setSpacing(6);
    m_dot = new ColorDot(kDot, QColor(), card);
    m_dot->setObjectName(QStringLiteral("statusDot"));
    statusRow->addWidget(m_dot);
    m_status = themedLabel(QString(), kStatusSize, QFont::Normal, Theme::secondaryText(), card);
    m_status->setObjectName(QStringLiteral("currencyStatus"));
    // With the width ignored, a long status text can't force the card wider. refreshStatus()
    // relies on this: it picks the text by the label's width, which must not depend on the text in
    // turn.
    m_status->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    statusRow->addWidget(m_status, 1);
    column->addLayout(statusRow);
    return cardBackground(card);
}

void CurrencyView::setAmount(const QString &amount)
{
    // Stored even if the text equals the one held here, as the setting may have been changed
    // elsewhere in the meantime.
    Defaults::standard().setString(kAmountKey, amount);
    if (amount == m_amountText)
        return;
    // Set before refreshShown() and the recorder call, which both work from this member.
    m_amountText = amount;
    // While the user types, the field already has this text. Setting it again would move the
    // cursor to the end in the middle of an edit.
    if (m_amount->text() != amount)
        m_amount->setText(amount);
    refreshShown();
    m_recorder.changed(conversionKey(m_amountText, m_rates.from(), m_rates.to()));
}

std::optional<double> CurrencyView::result() const
{
    // A text that can't be parsed gives no result, and neither does a conversion that the rates
    // can't make; refreshShown() shows the same prompt for both.
    const auto value = parseAmount(m_amountText);
    if (!value)
        return std::nullopt;
    return m_rates.convert(*value, m_rates.from(), m_rates.to());
}

void CurrencyView::refreshShown()
{
    m_fromPill->setCode(m_rates.from());
    m_toPill->setCode(m_rates.to());
    const auto value = result();
    if (value) {
        m_result->setText(formatCurrency(m_rates.to(), *value));
        m_result->setColor(Theme::text());
    } else {
        m_result->setText(QStringLiteral("Type an amount"));
        m_result->setColor(Theme::faintText());
    }
    // The prompt is smaller than a number: 26 against 15 at full size, 18 against 13 in compact
    // mode.
    m_result->setTextSize(value ? (m_compact ? kCompactAmountSize : kAmountSize)
                                : (m_compact ? kCompactPlaceholderSize : kPlaceholderSize));
    // Failure is tested first, so the dot turns amber after a failed fetch even if earlier rates
    // are still there. It is faint until rates have arrived once, then green. The cast holds
    // because buildConverter() puts a ColorDot in m_dot.
    static_cast<ColorDot *>(m_dot)->setColor(m_rates.failed() ? Theme::amber()
                                        : !m_rates.updatedAt() ? Theme::faintText()
                                                               : Theme::green());
    refreshStatus();
}

// Shows the first line that fits, so statusLines() has to put its preferred wording first and its
// shortest last. With lines of 260, 180 and 90 px, a 200 px label shows the second; a 60 px label
// shows the last one although it is too wide. No lines give an empty label.
void CurrencyView::refreshStatus()
{
    const QStringList lines = statusLines(m_rates);
    const QFontMetrics metrics(m_status->font());
    QString shown = lines.isEmpty() ? QString() : lines.last();
    for (const QString &line : lines) {
        if (metrics.horizontalAdvance(line) <= m_status->width()) {
            shown = line;
            break;
        }
    }
    m_status->setText(shown);
}

void CurrencyView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The choice of status line depends on the width, so it is made again after each resize.
    refreshStatus();
}

void CurrencyView::pick(Side side)
{
    // One picker at a time: while it is open, a request for either side is ignored.
    if (m_picker)
        return;
    const QString selection = side == Side::from ? m_rates.from() : m_rates.to();
    m_picker = new CurrencyPicker(m_rates, selection,
                                  [this, side](const std::optional<QString> &code) { pickerDone(side, code); }, this);
    m_stack->addWidget(m_picker);
    m_stack->setCurrentWidget(m_picker);
}

// Ends a choice made in the picker; an empty `code` leaves the pair as it was.
void CurrencyView::pickerDone(Side side, const std::optional<QString> &code)
{
    if (code) {
        if (side == Side::to)
            m_rates.setTo(*code);
        else
            m_rates.setFrom(*code);
    }
    m_stack->setCurrentWidget(m_converterPage);
    if (m_picker) {
        m_picker->hide();
        // This runs inside the picker's own callback, so deleting it at once would destroy an
        // object still in use. Clearing m_picker below lets pick() open a new one before the old
        // one is really gone.
        m_picker->deleteLater();
    }
    m_picker = nullptr;
}

void CurrencyView::swapCurrencies()
{
    // Both codes are copied before either is set. Reading from() after the first call would give
    // the new source: EUR to USD would end as USD to USD.
    const QString to = m_rates.to();
    const QString from = m_rates.from();
    m_rates.setFrom(to);
    m_rates.setTo(from);
}

void CurrencyView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Show events can repeat, for example when a minimised window comes back; only the first one
    // starts the recorder and a fetch.
    if (m_onScreen)
        return;
    m_onScreen = true;
    m_recorder.shown(conversionKey(m_amountText, m_rates.from(), m_rates.to()));
    m_rates.refresh();
}

void CurrencyView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Minimising a window sends a hide event while the widget still counts as visible. That case
    // is left alone, so fetching goes on until the widget is really hidden.
    if (!m_onScreen || isVisible())
        return;
    m_onScreen = false;
    m_nextRefresh.cancel();
    m_recorder.hidden();
}

void CurrencyView::scheduleRefresh()
{
    // Each fetch that ends while the page is on screen asks for the next a minute later.
    if (!m_onScreen)
        return;
    // The minute runs from the end of a fetch, so one that takes 5 s puts 65 s between two starts.
    // A fetch that ends after the page was hidden schedules nothing, and showEvent() starts the
    // cycle again.
    m_nextRefresh.start(refreshEveryMs, [this] {
        if (m_onScreen)
            m_rates.refresh();
    });
}
