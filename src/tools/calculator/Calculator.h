#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

// The calculator: a typed sum evaluated live, an equals step that writes the sum and its answer
// to a tape (newest first, 50 lines), VAT added or taken out at a stored rate, and the two
// number forms answers are shown in. The tape ("calculatorTape") and the rate ("vatRate") live
// in the settings suite, written on every change. Main thread only.
class Calculator final : public QObject
{
    Q_OBJECT

public:
    struct Line
    {
        QUuid id;
        QString sum;
        double answer = 0;

        friend bool operator==(const Line &, const Line &) = default;
    };

    struct Token
    {
        enum class Kind { number, op };
        Kind kind = Kind::number;
        double number = 0;
        QChar op;

        friend bool operator==(const Token &, const Token &) = default;
    };

    static constexpr int tapeLength = 50;
    static constexpr double defaultVatRate = 20;
    // Deeper sums than this (a pasted run of "(" or "-") have no value rather than a deep stack.
    static constexpr int maxNesting = 256;
    static const QList<double> &vatChoices();

    explicit Calculator(QObject *parent = nullptr);

    const QString &input() const { return m_input; }
    void setInput(const QString &input);
    const QList<Line> &tape() const { return m_tape; }
    void setTape(const QList<Line> &tape);
    double vatRate() const { return m_vatRate; }
    void setVatRate(double rate);
    const std::optional<QString> &carried() const { return m_carried; }

    // The value of a sum, or nothing; finite, never -0. Depends only on the text and the
    // current locale (through parseAmount).
    static std::optional<double> evaluate(const QString &text);
    // Nothing when a character is not part of a sum or a number has no digits.
    static std::optional<QList<Token>> tokenize(const QString &text);

    void equals();
    void applyVAT(bool add);
    void press(const QString &key);
    void deleteBackward();
    void clearTape();
    void remove(const QUuid &id);

    // The editing form: no grouping, 0 to 10 fraction digits, or the stored tape's text for
    // very large and very small values.
    static QString formatAnswer(double value);
    // The display form: the locale's grouping, 0 to 10 fraction digits, or scientific notation.
    static QString displayText(double value);
    // The rate with 0 to 2 fraction digits in the locale, followed by "%".
    static QString rateText(double rate);

    // "sum<TAB>answer" per line, newest first.
    static QStringList encodeTape(const QList<Line> &tape);
    static QList<Line> decodeTape(const QStringList &stored);

Q_SIGNALS:
    void inputChanged();
    void tapeChanged();
    void vatRateChanged();

private:
    void record(const QString &sum, double answer);
    void saveTape();
    void setCarriedInput(const QString &text);

    QString m_input;
    QList<Line> m_tape;
    double m_vatRate = defaultVatRate;
    std::optional<QString> m_carried;
};
