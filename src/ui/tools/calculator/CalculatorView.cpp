/*
 * Builds the calculator's interface and ties it to a shared `Calculator`, which holds the input
 * and the VAT rate. Keys, typed text and VAT buttons change the calculator, and `refresh` brings
 * the widgets back in line with it when its signals arrive. The compact form is one card with
 * display and keys; the full form adds the VAT row and the history in a second card. The
 * constructor builds the widgets before it connects the signals, since `refresh` uses the field
 * and the answer without checking them.
 */
#include "ui/tools/calculator/CalculatorView.h"

#include "look/Theme.h"
#include "notch/MenuEntry.h"
#include "tools/calculator/AmountParser.h"
#include "tools/calculator/Calculator.h"
#include "ui/controls/CardBackground.h"
#include "ui/controls/HintText.h"
#include "ui/controls/ThemedText.h"
#include "ui/controls/ViewAnchor.h"
#include "ui/controls/ShrinkingText.h"
#include "ui/tools/calculator/CalculatorHistory.h"
#include "ui/tools/calculator/CalculatorKey.h"
#include "ui/tools/calculator/VatPill.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int kCardSpacing = 10;
constexpr int kLeftWidthNotch = 270;
constexpr int kLeftWidthMoonlight = 300;
constexpr int kDisplayPadding = 12;
constexpr int kDisplaySpacing = 2;
constexpr int kVatBelow = 4;
constexpr int kVatSpacing = 5;
constexpr int kFullGridSpacing = 6;
constexpr int kFullGridPadding = 10;
constexpr int kCompactSpacing = 8;
constexpr int kCompactDisplayInset = 4;
constexpr int kCompactGridSpacing = 4;
constexpr int kCompactPadding = 8;
constexpr qreal kFieldSize = 14;
constexpr qreal kCompactFieldSize = 12;
constexpr qreal kAnswerSize = 34;
constexpr qreal kCompactAnswerSize = 22;
constexpr qreal kAnswerShrink = 0.4;
constexpr int kCompactKeyMax = 34;
constexpr int kNotchKeyMax = 64;

// One key of the table that `buildKeys` walks. Row, column and span are grid cells.
struct KeyLayout
{
    int row;
    int column;
    int span;
    CalculatorKey::Kind kind;
    const char *text;   // what the key sends, or its title
    const char *symbol; // empty for text keys
};

using Kind = CalculatorKey::Kind;

// Four rows of five columns, with "0" taking two. "AC", "delete", "=" and "decimal" are names that
// `buildKeys` compares literally, so renaming one here changes what its key does; other texts are
// sent to the calculator as they stand.
const KeyLayout kKeys[] = {
    {0, 0, 1, Kind::digit, "7", ""},           {0, 1, 1, Kind::digit, "8", ""},
    {0, 2, 1, Kind::digit, "9", ""},           {0, 3, 1, Kind::operation, "\u00F7", ""},
    {0, 4, 1, Kind::function, "AC", ""},       {1, 0, 1, Kind::digit, "4", ""},
    {1, 1, 1, Kind::digit, "5", ""},           {1, 2, 1, Kind::digit, "6", ""},
    {1, 3, 1, Kind::operation, "\u00D7", "multiply"}, {1, 4, 1, Kind::function, "delete", "delete.left"},
    {2, 0, 1, Kind::digit, "1", ""},           {2, 1, 1, Kind::digit, "2", ""},
    {2, 2, 1, Kind::digit, "3", ""},           {2, 3, 1, Kind::operation, "\u2212", "minus"},
    {2, 4, 1, Kind::function, "%", "percent"}, {3, 0, 2, Kind::digit, "0", ""},
    {3, 2, 1, Kind::digit, "decimal", ""},     {3, 3, 1, Kind::operation, "+", "plus"},
    {3, 4, 1, Kind::equals, "=", "equal"},
};

// Read once per run, as the key is labelled.
QString decimalKeyText()
{
    static const QString text(localeDecimalSeparator());
    return text;
}

QWidget *hairline(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setFixedHeight(1);
    // A plain child widget does not paint its palette's window colour unless asked to.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    QColor colour = Theme::hairline();
    colour.setAlphaF(colour.alphaF() / 2); // half a pixel of hairline
    palette.setColor(QPalette::Window, colour);
    line->setPalette(palette);
    return line;
}

} // namespace

CalculatorView::CalculatorView(Calculator &calculator, bool compact, QWidget *parent)
    : QWidget(parent)
    , m_calculator(calculator)
    , m_compact(compact)
{
    setObjectName(QStringLiteral("calculatorView"));
    if (compact) {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *card = new QWidget(this);
        card->setObjectName(QStringLiteral("calculatorCard"));
        auto *column = new QVBoxLayout(card);
        column->setContentsMargins(kCompactPadding, kCompactPadding, kCompactPadding, kCompactPadding);
        column->setSpacing(kCompactSpacing);
        QWidget *display = buildDisplay();
        // `buildDisplay` leaves the outer margins to its caller, as the two forms differ in them.
        display->layout()->setContentsMargins(kCompactDisplayInset, 0, kCompactDisplayInset, 0);
        column->addWidget(display);
        column->addWidget(buildKeys(), 1);
        layout->addWidget(cardBackground(card));
    } else {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(kCardSpacing);
        auto *left = new QWidget(this);
        // `showEvent` finds the card by this name to set its width, so the two strings must stay
        // the same.
        left->setObjectName(QStringLiteral("calculatorDisplayCard"));
        auto *column = new QVBoxLayout(left);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        QWidget *display = buildDisplay();
        display->layout()->setContentsMargins(kDisplayPadding, kDisplayPadding, kDisplayPadding, kDisplayPadding);
        column->addWidget(display);
        column->addWidget(hairline(left));
        column->addWidget(new CalculatorHistory(calculator, left), 1);
        // A starting width; `showEvent` replaces it once the surface is known.
        left->setFixedWidth(kLeftWidthNotch);
        layout->addWidget(cardBackground(left));
        auto *right = new QWidget(this);
        right->setObjectName(QStringLiteral("calculatorKeysCard"));
        auto *keys = new QVBoxLayout(right);
        keys->setContentsMargins(kFullGridPadding, kFullGridPadding, kFullGridPadding, kFullGridPadding);
        keys->addWidget(buildKeys());
        layout->addWidget(cardBackground(right), 1);
    }
    connect(&calculator, &Calculator::inputChanged, this, &CalculatorView::refresh);
    connect(&calculator, &Calculator::vatRateChanged, this, &CalculatorView::refresh);
    // The signals report later changes, so the state the calculator already has is shown by hand.
    refresh();
}

CalculatorView::~CalculatorView() = default;

QWidget *CalculatorView::buildDisplay()
{
    auto *display = new QWidget(this);
    auto *column = new QVBoxLayout(display);
    column->setSpacing(kDisplaySpacing);
    // In the compact form the VAT pills are not made, and `refresh` tells this by `m_addVat`.
    if (!m_compact) {
        column->addWidget(buildVatRow());
        column->addSpacing(kVatBelow);
    }
    m_field = new QLineEdit(display);
    m_field->setObjectName(QStringLiteral("calculatorInput"));
    styleLineEdit(m_field, m_compact ? kCompactFieldSize : kFieldSize, QString());
    // Font and text colour are set after the general styling so that these values are the ones
    // that stay. Digits of equal width keep the sum from shifting as it is typed.
    m_field->setFont(monospacedDigitsFont(m_compact ? kCompactFieldSize : kFieldSize, QFont::Normal));
    QPalette palette = m_field->palette();
    palette.setColor(QPalette::Text, Theme::secondaryText());
    m_field->setPalette(palette);
    m_field->setAlignment(Qt::AlignRight);
    m_field->setText(m_calculator.input());
    m_field->installEventFilter(this);
    auto *hint = new HintText(display);
    hint->set(true, QStringLiteral("Type a sum"), m_field->font());
    hint->attach(m_field);
    // `textEdited` reports the user's edits but not `setText`, so `refresh` can write to the field
    // without coming back here.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (text.endsWith(QLatin1Char('='))) {
            // A typed "=" acts like the key and is not part of the sum: "12+3=" sets "12+3" and
            // then evaluates. An "=" elsewhere is passed on as typed.
            m_calculator.setInput(text.left(text.size() - 1));
            m_calculator.equals();
        } else {
            m_calculator.setInput(text);
        }
        // Called directly as well, because the field can differ from the input without the input
        // having changed: after "12+3=" the field still holds the "=" until it is written again.
        refresh();
    });
    connect(m_field, &QLineEdit::returnPressed, this, [this] { m_calculator.equals(); });
    column->addWidget(m_field);

    m_answer = new ShrinkingText(m_compact ? kCompactAnswerSize : kAnswerSize, QFont::Light, kAnswerShrink, display);
    m_answer->setObjectName(QStringLiteral("calculatorAnswer"));
    connect(m_answer, &ShrinkingText::clicked, this, &CalculatorView::copyAnswer);
    column->addWidget(m_answer);
    return display;
}

QWidget *CalculatorView::buildVatRow()
{
    auto *row = new QWidget(this);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kVatSpacing);
    // The pills' clicks go to the calculator with true for adding and false for taking out; the
    // view does no VAT arithmetic itself.
    m_addVat = new VatPill(VatPill::Face::button, QStringLiteral("+ VAT"), row);
    m_addVat->setObjectName(QStringLiteral("addVat"));
    m_addVat->setToolTip(QStringLiteral("Add VAT to this amount (net to gross)"));
    connect(m_addVat, &QAbstractButton::clicked, this, [this] { m_calculator.applyVAT(true); });
    m_takeVat = new VatPill(VatPill::Face::button, QStringLiteral("\u2212 VAT"), row);
    m_takeVat->setObjectName(QStringLiteral("takeVat"));
    m_takeVat->setToolTip(QStringLiteral("Take VAT out of this amount (gross to net)"));
    connect(m_takeVat, &QAbstractButton::clicked, this, [this] { m_calculator.applyVAT(false); });
    m_rate = new VatPill(VatPill::Face::menu, QString(), row);
    m_rate->setObjectName(QStringLiteral("vatRate"));
    m_rate->setToolTip(QStringLiteral("VAT / sales tax rate"));
    connect(m_rate, &QAbstractButton::clicked, this, &CalculatorView::chooseRate);
    layout->addWidget(m_addVat);
    layout->addWidget(m_takeVat);
    layout->addWidget(m_rate);
    layout->addStretch();
    return row;
}

QList<MenuEntry> CalculatorView::rateMenuEntries()
{
    // Built anew for each opening, so the mark is set from the rate in use at that moment.
    QList<MenuEntry> entries{MenuEntry::header(QStringLiteral("VAT rate"))};
    for (const double rate : Calculator::vatChoices()) {
        // The rate is captured by value, as the loop variable is gone by the time an entry is
        // chosen. The comparison is exact, so a rate that is not among the choices marks none.
        entries.append(MenuEntry::action(
            Calculator::rateText(rate), [this, rate] { m_calculator.setVatRate(rate); }, rate == m_calculator.vatRate()));
    }
    return entries;
}

void CalculatorView::chooseRate()
{
    ViewAnchor anchor;
    anchor.setView(m_rate);
    anchor.showMenu(rateMenuEntries());
}

QWidget *CalculatorView::buildKeys()
{
    auto *grid = new QWidget(this);
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(m_compact ? kCompactGridSpacing : kFullGridSpacing);
    for (const KeyLayout &entry : kKeys) {
        // Read as UTF-8 because the operators in the table are not all ASCII.
        const QString sends = QString::fromUtf8(entry.text);
        const bool decimal = sends == QLatin1String("decimal");
        const QString symbol = QString::fromLatin1(entry.symbol);
        // A key with a symbol gets no title, so it is later found by its symbol and not by the
        // character it sends.
        const QString title = decimal ? decimalKeyText() : (symbol.isEmpty() ? sends : QString());
        auto *key = new CalculatorKey(entry.kind, title, symbol, m_compact, grid);
        // The decimal key is named "key-decimal" whatever the locale's separator is; a symbol key
        // takes its symbol's name, as in "key-multiply".
        key->setObjectName(QStringLiteral("key-") + (symbol.isEmpty() ? (decimal ? QStringLiteral("decimal") : sends) : symbol));
        // Fixed for good in the compact form; keys of the full form get their limit in
        // `showEvent`.
        if (m_compact)
            key->setMaximumHeight(kCompactKeyMax);
        std::function<void()> action;
        if (sends == QLatin1String("AC"))
            action = [this] { m_calculator.setInput(QString()); };
        else if (sends == QLatin1String("delete"))
            action = [this] { m_calculator.deleteBackward(); };
        else if (sends == QLatin1String("="))
            action = [this] { m_calculator.equals(); };
        else
            action = [this, text = decimal ? decimalKeyText() : sends] { m_calculator.press(text); };
        // Goes through `keyAction`, which also puts the focus back into the field.
        connect(key, &QAbstractButton::clicked, this, [this, action] { keyAction(action); });
        layout->addWidget(key, entry.row, entry.column, 1, entry.span);
        m_keys.append(key);
    }
    return grid;
}

CalculatorKey *CalculatorView::key(const QString &textOrSymbol) const
{
    // Searches in table order and gives the first match, or null when there is none. The multiply
    // key answers to "multiply", while the decimal key answers to the locale's separator and not
    // to "decimal".
    for (CalculatorKey *key : m_keys) {
        if (key->text() == textOrSymbol || key->symbol() == textOrSymbol)
            return key;
    }
    return nullptr;
}

void CalculatorView::keyAction(const std::function<void()> &action)
{
    action();
    // After a click the user can go on typing at once, even if the focus had been elsewhere.
    m_field->setFocus();
}

QString CalculatorView::answerText(const QString &input, bool copied)
{
    // Comes before the value, so the notice takes the answer's place while it is on.
    if (copied)
        return QStringLiteral("Copied");
    if (const auto value = Calculator::evaluate(input))
        return Calculator::displayText(*value);
    // No value: an empty input reads as "0", anything else as an ellipsis, which marks a sum that
    // cannot be evaluated as it stands.
    return input.isEmpty() ? QStringLiteral("0") : QStringLiteral("\u2026");
}

void CalculatorView::refresh()
{
    // Writing to a line edit moves its cursor to the end. Skipping equal text lets the user edit
    // in the middle of a sum without losing the place.
    if (m_field->text() != m_calculator.input())
        m_field->setText(m_calculator.input());
    // Decides several things together: the answer's colour, its "Copy" tip and whether VAT can be
    // applied. The rate pill stays usable without a value.
    const bool hasValue = Calculator::evaluate(m_calculator.input()).has_value();
    m_answer->setText(answerText(m_calculator.input(), m_flash.isOn()));
    m_answer->setColor(hasValue || m_flash.isOn() ? Theme::text() : Theme::faintText());
    m_answer->setToolTip(hasValue ? QStringLiteral("Copy") : QString());
    if (m_addVat) {
        m_addVat->setEnabled(hasValue);
        m_takeVat->setEnabled(hasValue);
        m_rate->setTitle(Calculator::rateText(m_calculator.vatRate()));
    }
}

void CalculatorView::copyAnswer()
{
    // Evaluated again from the input and not read from the label, which may say "Copied" at the
    // moment. Without a value the click does nothing and the clipboard keeps its content.
    const auto value = Calculator::evaluate(m_calculator.input());
    if (!value)
        return;
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(Calculator::displayText(*value));
    m_flash.flash();
}

void CalculatorView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The surface depends on where the view sits, so sizes are chosen at each showing and not in
    // the constructor.
    const Surface surface = surfaceOf(this);
    // Null in the compact form, which has no such card.
    if (QWidget *left = findChild<QWidget *>(QStringLiteral("calculatorDisplayCard")))
        left->setFixedWidth(surface == Surface::moonlight ? kLeftWidthMoonlight : kLeftWidthNotch);
    if (!m_compact) {
        for (CalculatorKey *key : std::as_const(m_keys))
            key->setMaximumHeight(surface == Surface::moonlight ? QWIDGETSIZE_MAX : kNotchKeyMax);
    }
    // The sum can be typed as soon as the view appears.
    m_field->setFocus();
}

bool CalculatorView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        m_calculator.setInput(QString());
        // Escape is consumed even when the input is already empty, so neither the field nor a
        // parent widget gets this key press while the field has the focus.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
