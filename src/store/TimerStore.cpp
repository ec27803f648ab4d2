/*
 * Keeps named countdown timers as records of one stored list, each either running towards an end
 * time or paused with its remaining seconds. Methods that change a timer work on a copy of the
 * list under a FreshChange and commit it, so saving and notification follow from the list. Nothing
 * here ticks: a caller has to ask takeFinished() for the timers whose end has come. The static
 * helpers turn seconds into text and typed lengths into seconds.
 */
#include "store/TimerStore.h"

#include "platform/Clock.h"
#include "store/FreshChange.h"
#include "store/TextLimits.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// Plain decimals only ("25", "2.5", "-3", ".5", "1."): no exponents, infinities or NaN, so a
// typed length can never turn into a value the countdown cannot hold.
std::optional<double> readNumber(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    // A long enough run of digits matches the pattern and still overflows a double.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Finite parts can overflow when multiplied and added, so the result is checked again.
std::optional<double> finiteOrNothing(double value)
{
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

// Whole seconds for the texts; out-of-range input is held to a range qint64 arithmetic keeps.
qint64 wholeSeconds(double seconds, double (*rounding)(double))
{
    constexpr double limit = 1.0e15;
    // NaN has to be caught first: clamp does not hold it to the range, and converting it to an
    // integer is undefined.
    if (std::isnan(seconds))
        return 0;
    return qint64(rounding(std::clamp(seconds, -limit, limit)));
}

QString twoDigits(qint64 n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

TimerStore::TimerStore(const SaveContext &saving, const QString &folder)
    : m_list(saving, fileName, folder)
{
}

std::optional<QUuid> TimerStore::start(const QString &title, double duration)
{
    const FreshChange fresh(m_list);
    // The comparisons are negated so that NaN, for which both are false, is refused too.
    if (!(duration >= 1) || !(duration <= maxDuration) || titleLengthProblem(title, "timer name"))
        return std::nullopt;
    CountdownTimer timer;
    timer.id = QUuid::createUuid();
    timer.title = title.trimmed();
    timer.duration = duration;
    // The end is kept to the millisecond: 2.5 s becomes 2500 ms from now.
    timer.endsAt = Clock::instance().now().addMSecs(qint64(std::llround(duration * 1000.0)));
    if (!isStorableDate(*timer.endsAt))
        return std::nullopt;
    QList<CountdownTimer> items = m_list.items();
    items.append(timer);
    m_list.commit(items);
    return timer.id;
}

void TimerStore::togglePause(const QUuid &id)
{
    const FreshChange fresh(m_list);
    QList<CountdownTimer> items = m_list.items();
    // After a toggle exactly one of endsAt and remaining is set, and that tells running from
    // paused on the next one.
    for (CountdownTimer &timer : items) {
        if (timer.id != id)
            continue;
        const QDateTime now = Clock::instance().now();
        if (timer.isRunning()) {
            // The time left is read while endsAt is still set. A timer paused with 0.3 s to go
            // keeps a full second.
            timer.remaining = std::clamp(timer.timeLeft(now), 1.0, maxDuration);
            timer.endsAt.reset();
        } else {
            // Resuming sets a new end from the present moment: with 90 s left it lies 90000 ms
            // ahead.
            timer.endsAt = now.addMSecs(qint64(std::llround(timer.timeLeft(now) * 1000.0)));
            timer.remaining.reset();
        }
        m_list.commit(items);
        return;
    }
}

void TimerStore::stop(const QUuid &id)
{
    m_list.removeById(id);
}

std::optional<CountdownTimer> TimerStore::find(const QString &reference) const
{
    const QList<CountdownTimer> &items = m_list.items();
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    if (integer.match(reference).hasMatch()) {
        bool ok = false;
        const qlonglong n = reference.toLongLong(&ok);
        // A number outside the list falls through to the title search, so "90" among three timers
        // can still find one titled "Bake 90".
        if (ok && n >= 1 && n <= items.size())
            return items.at(qsizetype(n - 1));
    }
    const QString needle = reference.toLower();
    for (const CountdownTimer &timer : items) {
        if (timer.title.toLower().contains(needle))
            return timer;
    }
    return std::nullopt;
}

QList<CountdownTimer> TimerStore::takeFinished()
{
    const FreshChange fresh(m_list);
    // The clock is read once, so all timers are judged against the same moment.
    const QDateTime now = Clock::instance().now();
    QList<CountdownTimer> finished;
    for (const CountdownTimer &timer : m_list.items()) {
        // A paused timer has no end time and is passed over.
        if (timer.endsAt && *timer.endsAt <= now)
            finished.append(timer);
    }
    // With nothing finished the list is left alone, so frequent calls cause no commit.
    if (finished.isEmpty())
        return finished;
    QList<CountdownTimer> rest = m_list.items();
    rest.removeIf([&](const CountdownTimer &timer) {
        return std::any_of(finished.cbegin(), finished.cend(), [&](const CountdownTimer &f) { return f.id == timer.id; });
    });
    m_list.commit(rest);
    return finished;
}

QString TimerStore::clockText(double seconds)
{
    // Rounding up shows 0:01 until the time is really over: 0.2 gives "0:01" and 59.2 gives
    // "1:00". Negative input shows "0:00".
    const qint64 total = std::max<qint64>(0, wholeSeconds(seconds, std::ceil));
    if (total < 3600)
        return QString::number(total / 60) + QLatin1Char(':') + twoDigits(total % 60);
    return QString::number(total / 3600) + QLatin1Char(':') + twoDigits(total % 3600 / 60) + QLatin1Char(':')
        + twoDigits(total % 60);
}

QString TimerStore::durationLabel(double seconds)
{
    // Rounding comes before the choice of form, so 59.6 becomes "1 min" and not "60 s".
    const qint64 total = wholeSeconds(seconds, std::round);
    if (total < 60)
        return QString::number(total) + QStringLiteral(" s");
    if (total < 3600) {
        const qint64 minutes = total / 60;
        const qint64 rest = total % 60;
        if (rest == 0)
            return QString::number(minutes) + QStringLiteral(" min");
        return QString::number(minutes) + QStringLiteral(" min ") + QString::number(rest) + QStringLiteral(" s");
    }
    // From an hour on the odd seconds are dropped: 5430 gives "1 h 30 min".
    const qint64 hours = total / 3600;
    const qint64 minutes = total % 3600 / 60;
    if (minutes == 0)
        return QString::number(hours) + QStringLiteral(" h");
    return QString::number(hours) + QStringLiteral(" h ") + QString::number(minutes) + QStringLiteral(" min");
}

std::optional<double> TimerStore::parseDuration(const QString &input)
{
    QString text = input.toLower();
    text.remove(QLatin1Char(' '));
    // The longer unit names are folded into the single letters the scan below knows: "2 sa 15 dk"
    // becomes "2h15m", which is 8100 s.
    text.replace(QLatin1String("min"), QLatin1String("m"));
    text.replace(QLatin1String("dk"), QLatin1String("m"));
    text.replace(QLatin1String("sa"), QLatin1String("h"));
    text.replace(QLatin1String("sn"), QLatin1String("s"));
    if (text.isEmpty())
        return std::nullopt;

    // Two pieces are minutes and seconds, three are hours, minutes and seconds: "1:30" is 90 s and
    // "1:30:00" is 5400 s.
    if (text.contains(QLatin1Char(':'))) {
        const QStringList pieces = text.split(QLatin1Char(':'), Qt::SkipEmptyParts);
        QList<double> numbers;
        for (const QString &piece : pieces) {
            const auto number = readNumber(piece);
            if (!number)
                return std::nullopt;
            numbers.append(*number);
        }
        if (numbers.size() == 2)
            return finiteOrNothing(numbers[0] * 60 + numbers[1]);
        if (numbers.size() == 3)
            return finiteOrNothing(numbers[0] * 3600 + numbers[1] * 60 + numbers[2]);
        return std::nullopt;
    }

    // A bare number is minutes, so "25" is 1500 s.
    if (const auto minutes = readNumber(text))
        return finiteOrNothing(*minutes * 60);

    // Digits gather in the buffer until a unit letter closes them. For "1h30" the h adds 3600 and
    // the 30 left at the end adds 1800, giving 5400.
    QString buffer;
    double total = 0;
    bool sawUnit = false;
    for (const QChar c : std::as_const(text)) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.')) {
            buffer.append(c);
            continue;
        }
        // A comma is taken as the decimal point: "1,5h" is 5400 s.
        if (c == QLatin1Char(',')) {
            buffer.append(QLatin1Char('.'));
            continue;
        }
        // A unit with no number before it fails here, because an empty buffer is not a number.
        const auto number = readNumber(buffer);
        if (!number)
            return std::nullopt;
        double unit = 0;
        if (c == QLatin1Char('h'))
            unit = 3600;
        else if (c == QLatin1Char('m'))
            unit = 60;
        else if (c == QLatin1Char('s'))
            unit = 1;
        else
            return std::nullopt;
        total += *number * unit;
        buffer.clear();
        sawUnit = true;
    }
    // Digits after the last unit count as minutes.
    if (!buffer.isEmpty()) {
        const auto number = readNumber(buffer);
        if (!number || !sawUnit)
            return std::nullopt;
        total += *number * 60;
    }
    // A zero length such as "0m" is refused, and so is a sum that overflowed.
    if (!(total > 0) || !std::isfinite(total))
        return std::nullopt;
    return total;
}
