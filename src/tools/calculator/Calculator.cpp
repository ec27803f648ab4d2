/*
 * Evaluates typed sums and keeps the input, tape and VAT rate around them. Text goes through
 * tokenize, which gives numbers and normalised operators, to Parser, whose expression, term, unary
 * and primary routines share one position in the token list. equals() and applyVAT() evaluate the
 * input, may record a tape line, and put the answer back as carried input, which press() later
 * compares to decide between continuing and starting afresh. After construction, tape changes pass
 * through setTape(), so saving and signalling happen in one place.
 */
#include "tools/calculator/Calculator.h"

#include "platform/Defaults.h"
#include "tools/calculator/AmountParser.h"
#include "tools/calculator/NumberText.h"

#include <QLocale>

#include <cmath>

namespace {

const QString kTapeKey = QStringLiteral("calculatorTape");
const QString kVatKey = QStringLiteral("vatRate");
// The characters that make a sum worth a tape line.
const QString kOperatorCharacters = QStringLiteral("+-\u2212\u00D7\u00F7*/^%()xX");
// Keys that build on a carried answer: after an answer of 12, "+" gives "12+", while "7" or "("
// starts a new input.
const QStringList kContinuingKeys = {QStringLiteral("+"), QStringLiteral("\u2212"), QStringLiteral("\u00D7"),
                                     QStringLiteral("\u00F7"), QStringLiteral("%")};
const QString kReplacingOperators = QStringLiteral("+\u2212\u00D7\u00F7");

constexpr double kPlainBelow = 1e15;
constexpr double kPlainAtLeast = 1e-9;
constexpr int kFractionDigits = 10;

bool isPlain(double value)
{
    const double magnitude = std::fabs(value);
    // Zero lies below kPlainAtLeast, so it is tested on its own; displayText relies on this, since
    // it takes the logarithm of a value that is not plain.
    return value == 0 || (magnitude < kPlainBelow && magnitude >= kPlainAtLeast);
}

// Recursive descent over the tokens; each routine but the expression returns a value and
// whether a "%" marks it.
class Parser
{
public:
    explicit Parser(const QList<Calculator::Token> &tokens) : m_tokens(tokens) {}

    struct Marked
    {
        double value = 0;
        // Set while the value is a bare percentage, which expression reads as a share of the
        // running total.
        bool percent = false;
    };

    std::optional<double> parseAll()
    {
        const auto value = expression();
        // Tokens left over mean the text is not one sum: "2)" stops after the 2 and has no value.
        if (!value || m_position != m_tokens.size())
            return std::nullopt;
        return value;
    }

private:
    bool accept(char16_t op)
    {
        if (m_position < m_tokens.size() && m_tokens[m_position].kind == Calculator::Token::Kind::op
            && m_tokens[m_position].op == QChar(op)) {
            ++m_position;
            return true;
        }
        return false;
    }

    // Counts one level of nesting (every "(", sign and power passes through a unary); false
    // once the sum is nested too deeply.
    struct Depth
    {
        explicit Depth(int &depth) : m_depth(depth) { ++m_depth; }
        // Undone on each return path, so the count follows the current nesting and not the number
        // of unaries read; a long flat sum does not reach the limit.
        ~Depth() { --m_depth; }
        bool ok() const { return m_depth <= Calculator::maxNesting; }
        int &m_depth;
    };

    std::optional<double> expression()
    {
        const auto first = term();
        if (!first)
            return std::nullopt;
        double total = first->value;
        while (true) {
            const bool plus = accept('+');
            if (!plus && !accept('-'))
                break;
            auto next = term();
            if (!next)
                return std::nullopt;
            double t = next->value;
            // A percentage is taken of the total so far: 200+10% adds 0.1 × 200 and gives 220, and
            // a further +10% adds 22. The first term has no total before it, so 10%+5 is 5.1.
            if (next->percent)
                t *= total;
            total = plus ? total + t : total - t;
        }
        return total;
    }

    std::optional<Marked> term()
    {
        auto first = unary();
        if (!first)
            return std::nullopt;
        Marked result = *first;
        while (true) {
            const bool times = accept('*');
            if (!times && !accept('/'))
                break;
            const auto next = unary();
            if (!next)
                return std::nullopt;
            result.value = times ? result.value * next->value : result.value / next->value;
            result.percent = false;
        }
        return result;
    }

    std::optional<Marked> unary()
    {
        const Depth depth(m_depth);
        if (!depth.ok())
            return std::nullopt;
        if (accept('-')) {
            // The sign covers the whole power, so -2^2 is -4, and a percent mark survives it:
            // 200+-10% is 180.
            auto inner = unary();
            if (inner)
                inner->value = -inner->value;
            return inner;
        }
        if (accept('+'))
            return unary();
        auto base = primary();
        if (!base)
            return std::nullopt;
        if (accept('^')) {
            // Reading the exponent through unary allows a sign, 2^-1 = 0.5, and groups from the
            // right: 2^3^2 is 2^9 = 512.
            const auto exponent = unary();
            if (!exponent)
                return std::nullopt;
            return Marked{std::pow(base->value, exponent->value), false};
        }
        return base;
    }

    std::optional<Marked> primary()
    {
        Marked result;
        if (m_position < m_tokens.size() && m_tokens[m_position].kind == Calculator::Token::Kind::number) {
            result.value = m_tokens[m_position].number;
            ++m_position;
        } else if (accept('(')) {
            const auto inner = expression();
            if (!inner)
                return std::nullopt;
            accept(')'); // a missing ")" is forgiven
            // Only the number comes out of the brackets; result.percent stays false, so 200+(10%)
            // is 200.1 and not 220.
            result.value = *inner;
        } else {
            return std::nullopt;
        }
        while (accept('%')) {
            result.value /= 100;
            result.percent = true;
        }
        return result;
    }

    const QList<Calculator::Token> &m_tokens;
    qsizetype m_position = 0;
    int m_depth = 0;
};

} // namespace

const QList<double> &Calculator::vatChoices()
{
    static const QList<double> choices = {1, 5, 7, 8, 10, 13, 18, 19, 20, 21, 22, 25};
    return choices;
}

Calculator::Calculator(QObject *parent)
    : QObject(parent)
{
    // Members are filled directly, so loading neither emits signals nor writes the settings back.
    Defaults &suite = Defaults::suite();
    m_tape = decodeTape(suite.stringList(kTapeKey).value_or(QStringList{}));
    const auto stored = suite.string(kVatKey);
    const auto rate = stored ? readShortestNumberText(stored->trimmed()) : std::nullopt;
    m_vatRate = rate.value_or(defaultVatRate);
}

void Calculator::setInput(const QString &input)
{
    if (input == m_input)
        return;
    m_input = input;
    Q_EMIT inputChanged();
}

void Calculator::setTape(const QList<Line> &tape)
{
    // Lines compare by id as well, so a repeated sum still counts as a change. The list is saved
    // even when nothing changed.
    const bool changed = tape != m_tape;
    m_tape = tape;
    saveTape();
    if (changed)
        Q_EMIT tapeChanged();
}

void Calculator::setVatRate(double rate)
{
    const bool changed = rate != m_vatRate;
    m_vatRate = rate;
    Defaults::suite().setString(kVatKey, shortestNumberText(rate));
    if (changed)
        Q_EMIT vatRateChanged();
}

std::optional<QList<Calculator::Token>> Calculator::tokenize(const QString &text)
{
    QList<Token> tokens;
    // The number being read runs from `start` to `end`; blanks inside it are skipped by
    // parseAmount, which reads only digits and marks.
    qsizetype start = -1;
    qsizetype end = -1;
    bool hasDigit = false;
    const auto endNumber = [&]() -> bool {
        if (start < 0)
            return true;
        // A mark without digits, such as a lone ".", makes the sum invalid here rather than
        // reading as zero.
        const auto value = hasDigit ? parseAmount(QStringView(text).mid(start, end - start)) : std::nullopt;
        start = -1;
        hasDigit = false;
        if (!value)
            return false;
        tokens.append(Token{Token::Kind::number, *value, {}});
        return true;
    };
    const auto op = [&](char16_t c) -> bool {
        // An operator ends the number before it, which must go into the list first to keep the
        // tokens in typed order.
        if (!endNumber())
            return false;
        tokens.append(Token{Token::Kind::op, 0, QChar(c)});
        return true;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        bool ok = true;
        if ((c >= '0' && c <= '9') || c == '.' || c == ',') {
            if (start < 0)
                start = i;
            end = i + 1;
            hasDigit = hasDigit || (c >= '0' && c <= '9');
        } else if (c == ' ' || c == 0x00A0 || c == '\'' || c == '_') {
            // Neither start nor end moves, so "1 000" and "1'000" stay one number, 1000, and "2 3"
            // reads as 23.
            continue;
        } else if (c == '+') {
            ok = op('+');
        } else if (c == '-' || c == 0x2212 || c == 0x2013) {
            ok = op('-');
        } else if (c == '*' || c == 0x00D7 || c == 'x' || c == 'X' || c == 0x00B7) {
            ok = op('*');
        } else if (c == '/' || c == 0x00F7 || c == ':') {
            ok = op('/');
        } else if (c == '^' || c == '%' || c == '(' || c == ')') {
            ok = op(c);
        } else {
            ok = false;
        }
        if (!ok)
            return std::nullopt;
    }
    if (!endNumber())
        return std::nullopt;
    return tokens;
}

std::optional<double> Calculator::evaluate(const QString &text)
{
    const auto tokens = tokenize(text);
    if (!tokens || tokens->isEmpty())
        return std::nullopt;
    const auto value = Parser(*tokens).parseAll();
    // Division by zero and overflow show up as infinity or NaN and are turned into no value.
    if (!value || !std::isfinite(*value))
        return std::nullopt;
    return *value == 0 ? 0.0 : *value;
}

void Calculator::record(const QString &sum, double answer)
{
    QList<Line> tape = m_tape;
    tape.prepend(Line{QUuid::createUuid(), sum, answer});
    setTape(tape);
    if (m_tape.size() > tapeLength)
        setTape(m_tape.mid(0, tapeLength));
}

void Calculator::setCarriedInput(const QString &text)
{
    setInput(text);
    // Remembers the answer put into the input; press() starts afresh only while the two are still
    // equal.
    m_carried = text;
}

void Calculator::equals()
{
    const auto value = evaluate(m_input);
    if (!value)
        return;
    bool hasOperator = false;
    for (const QChar c : m_input)
        hasOperator = hasOperator || kOperatorCharacters.contains(c);
    // A bare number gets no tape line, though its text is still rewritten by formatAnswer below.
    if (hasOperator) {
        // Blanks and tabs go from both ends; line breaks stay.
        qsizetype start = 0;
        qsizetype end = m_input.size();
        const auto blank = [](QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; };
        while (start < end && blank(m_input[start]))
            ++start;
        while (end > start && blank(m_input[end - 1]))
            --end;
        record(m_input.mid(start, end - start), *value);
    }
    setCarriedInput(formatAnswer(*value));
}

void Calculator::applyVAT(bool add)
{
    const auto value = evaluate(m_input);
    if (!value)
        return;
    // At 20 the factor is 1.2: 100 becomes 120 when VAT is added, and 120 becomes 100 when it is
    // taken out, not 96.
    const double factor = 1 + m_vatRate / 100;
    const double answer = add ? *value * factor : *value / factor;
    const QString sum = displayText(*value) + (add ? QStringLiteral(" + VAT ") : QStringLiteral(" \u2212 VAT "))
        + rateText(m_vatRate);
    record(sum, answer);
    setCarriedInput(formatAnswer(answer));
}

void Calculator::press(const QString &key)
{
    QString input = m_input;
    // Editing the answer first, for instance with deleteBackward, makes the texts differ, so the
    // next digit is appended.
    if (m_carried && input == *m_carried && !kContinuingKeys.contains(key))
        input.clear();
    m_carried.reset();
    // A second operator takes the place of the first: "12+" then "×" is "12×". "%" is not among
    // them, so "50%" then "+" is "50%+".
    if (key.size() == 1 && kReplacingOperators.contains(key) && !input.isEmpty()
        && kReplacingOperators.contains(input.back()))
        input.chop(1);
    setInput(input + key);
}

void Calculator::deleteBackward()
{
    if (m_input.isEmpty())
        return;
    setInput(m_input.left(m_input.size() - 1));
}

void Calculator::clearTape()
{
    setTape({});
}

void Calculator::remove(const QUuid &id)
{
    QList<Line> tape = m_tape;
    tape.removeIf([&](const Line &line) { return line.id == id; });
    setTape(tape);
}

QString Calculator::formatAnswer(double value)
{
    if (!isPlain(value))
        return shortestNumberText(value);
    // Without grouping the only mark is the locale's own, which parseAmount reads back as decimal
    // even before three digits, as in 0.125.
    return localeDecimalText(value, 0, kFractionDigits, false);
}

QString Calculator::displayText(double value)
{
    if (isPlain(value))
        return localeDecimalText(value, 0, kFractionDigits, true);
    // Scientific notation with 1 to 10 significant digits: mantissa, "E", exponent.
    int exponent = int(std::floor(std::log10(std::fabs(value))));
    // 2.5e-10 has a logarithm near -9.6, floored to -10, which leaves the mantissa 2.5 and gives
    // "2.5E-10" where the locale's mark is a point.
    double mantissa = value / std::pow(10.0, exponent);
    QString digits = localeDecimalText(mantissa, 0, 9, false);
    // Rounding can carry the mantissa to 10 (9.9999999999e5 → 10E5).
    if (std::fabs(std::round(mantissa * 1e9) / 1e9) >= 10) {
        ++exponent;
        mantissa /= 10;
        digits = localeDecimalText(mantissa, 0, 9, false);
    }
    return digits + QLatin1Char('E') + QLocale().toString(exponent);
}

QString Calculator::rateText(double rate)
{
    return localeDecimalText(rate, 0, 2, true) + QLatin1Char('%');
}

QStringList Calculator::encodeTape(const QList<Line> &tape)
{
    QStringList stored;
    stored.reserve(tape.size());
    for (const Line &line : tape)
        stored.append(line.sum + QLatin1Char('\t') + shortestNumberText(line.answer));
    return stored;
}

QList<Calculator::Line> Calculator::decodeTape(const QStringList &stored)
{
    QList<Line> tape;
    for (const QString &text : stored) {
        // Exactly one tab is expected; other entries, and those with an unreadable answer, are
        // dropped without stopping the load.
        const QStringList parts = text.split(QLatin1Char('\t'));
        if (parts.size() != 2)
            continue;
        const auto answer = readShortestNumberText(parts[1]);
        if (!answer)
            continue;
        // Ids are not stored, so each load gives the lines new ones.
        tape.append(Line{QUuid::createUuid(), parts[0], *answer});
    }
    return tape;
}

void Calculator::saveTape()
{
    Defaults::suite().setStringList(kTapeKey, encodeTape(m_tape));
}
