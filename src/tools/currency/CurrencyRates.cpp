/*
 * Fetches how much of each currency one US dollar buys, converts amounts with that table and keeps
 * a short history of conversions. A refresh asks the live service first and falls back to the
 * daily one; a usable answer from either replaces the table through apply. convert reads the
 * table, and record uses convert before adding to the history. record, forget and clear all end in
 * setHistory, which saves and signals. The currency pair and service addresses are kept in the
 * standard defaults, the history in the suite.
 */
#include "tools/currency/CurrencyRates.h"

#include "platform/Clock.h"
#include "platform/CurrencyNames.h"
#include "platform/Defaults.h"
#include "platform/HttpClient.h"
#include "platform/IpAddress.h"
#include "store/Json.h"
#include "tools/calculator/AmountParser.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QPointer>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {

const QString kFromKey = QStringLiteral("currencyFrom");
const QString kToKey = QStringLiteral("currencyTo");
const QString kHistoryKey = QStringLiteral("currencyHistory");
const QString kLiveKey = QStringLiteral("ratesLiveURL");
const QString kDailyKey = QStringLiteral("ratesDailyURL");
const QString kLivePath = QStringLiteral("/v2/exchange-rates");
const QString kLiveQuery = QStringLiteral("currency=USD");
const QString kDailyPath = QStringLiteral("/v6/latest/USD");
// Seconds from 1970 to 2001-01-01 00:00:00 UTC, the epoch of the stored history.
constexpr double kReferenceEpoch = 978307200.0;

// A stored address that is blank counts as unset. Its own path is kept as a prefix with trailing
// slashes cut, so "/api/" and "/v2/exchange-rates" become "/api/v2/exchange-rates" without a
// double slash. A query in the stored address is replaced.
QUrl serviceURL(const QString &key, const QString &fallback, const QString &path, const QString &query)
{
    const auto stored = Defaults::standard().string(key);
    QUrl url(stored && !stored->trimmed().isEmpty() ? stored->trimmed() : fallback);
    QString base = url.path();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    url.setPath(base + path);
    // A null string removes the query altogether, while an empty one that is not null would leave
    // a bare "?" at the end.
    url.setQuery(query.isEmpty() ? QString() : query);
    return url;
}

bool isDefault(const QString &key)
{
    const auto stored = Defaults::standard().string(key);
    return !stored || stored->trimmed().isEmpty();
}

std::optional<double> plainNumber(const QString &text)
{
    const QByteArray bytes = text.toLatin1();
    if (bytes.isEmpty() || bytes.size() != text.size())
        return std::nullopt;
    double value = 0;
    const char *begin = bytes.constData();
    const char *end = begin + bytes.size();
    // from_chars ignores the locale and takes no leading space or "+". The test of ptr against end
    // refuses "1.5x", which would otherwise read as 1.5, and isfinite refuses "inf" and "nan",
    // which from_chars accepts.
    const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
    if (ec != std::errc() || ptr != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<QJsonObject> objectAt(const QJsonObject &parent, const char *key)
{
    const QJsonValue value = parent.value(QLatin1String(key));
    if (!value.isObject())
        return std::nullopt;
    return value.toObject();
}

std::optional<QJsonObject> documentObject(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace

CurrencyRates::CurrencyRates(QObject *parent)
    : QObject(parent)
{
    const Defaults &standard = Defaults::standard();
    m_from = standard.string(kFromKey).value_or(QStringLiteral("USD"));
    m_to = standard.string(kToKey).value_or(defaultTarget());
    // A history that can't be decoded starts out empty, and the next save overwrites the stored
    // text.
    if (const auto stored = Defaults::suite().string(kHistoryKey))
        m_history = decodeHistory(stored->toUtf8()).value_or(QList<Conversion>{});
}

CurrencyRates::~CurrencyRates() = default;

void CurrencyRates::setFrom(const QString &code)
{
    // Stored before the comparison, so choosing the code already in use still makes it a saved
    // choice.
    Defaults::standard().setString(kFromKey, code);
    if (code == m_from)
        return;
    m_from = code;
    Q_EMIT pairChanged();
}

void CurrencyRates::setTo(const QString &code)
{
    // Until this is stored, the target comes from defaultTarget and can differ with the locale at
    // the next start; choosing the same code here pins it.
    Defaults::standard().setString(kToKey, code);
    if (code == m_to)
        return;
    m_to = code;
    Q_EMIT pairChanged();
}

void CurrencyRates::setHistory(const QList<Conversion> &history)
{
    const bool changed = history != m_history;
    m_history = history;
    // Saved even when the list is equal, and before the signal, so a slot finds the member and the
    // stored text in step.
    saveHistory();
    if (changed)
        Q_EMIT historyChanged();
}

QUrl CurrencyRates::liveURL()
{
    return serviceURL(kLiveKey, defaultLiveOrigin, kLivePath, kLiveQuery);
}

QUrl CurrencyRates::dailyURL()
{
    return serviceURL(kDailyKey, defaultDailyOrigin, kDailyPath, QString());
}

QString CurrencyRates::liveSourceName()
{
    return isDefault(kLiveKey) ? QStringLiteral("Coinbase") : liveURL().host();
}

QString CurrencyRates::dailySourceName()
{
    return isDefault(kDailyKey) ? QStringLiteral("ExchangeRate-API") : dailyURL().host();
}

// https is accepted for any host, plain http just for "localhost" or a loopback address, and other
// schemes not at all. fetch asks this before each request, for built-in and stored addresses
// alike.
bool CurrencyRates::isAllowedAddress(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = url.host().toLower();
    if (host == QLatin1String("localhost"))
        return true;
    return IpAddress::isLoopback(host);
}

void CurrencyRates::refresh()
{
    fetch(true);
}

void CurrencyRates::fetch(bool live)
{
    const QUrl url = live ? liveURL() : dailyURL();
    QPointer<CurrencyRates> self(this);
    // The shared end of each failure. A failed live step starts the daily one; a failed daily step
    // sets m_failed, signalling ratesChanged only when the flag flips, and then emits refreshed.
    // The table of an earlier success stays in place, so conversions keep working with older
    // rates.
    const auto failedStep = [self, live] {
        if (!self)
            return;
        if (live) {
            self->fetch(false);
            return;
        }
        if (!self->m_failed) {
            self->m_failed = true;
            Q_EMIT self->ratesChanged();
        }
        Q_EMIT self->refreshed();
    };
    if (!isAllowedAddress(url)) {
        // Queued so that a refused address is reported from the event loop, as a later event, and
        // refreshed() is not emitted inside the caller's own refresh().
        QMetaObject::invokeMethod(this, failedStep, Qt::QueuedConnection);
        return;
    }
    HttpRequest request;
    request.url = url;
    request.cache = false;
    request.transferTimeoutMs = timeoutMs;
    // A redirect could lead to plain http elsewhere; none is followed.
    request.redirects = HttpRequest::Redirects::none;
    // Each request has its own key in m_fetches, so overlapping refreshes don't replace one
    // another and each removes just its own entry.
    const int number = ++m_lastFetch;
    const auto progress = [this, number, failedStep](qint64 received, qint64 total) {
        // The announced total lets an oversized answer be given up before that much has arrived;
        // the received count covers one that announces too little or nothing.
        if (received > maxAnswerBytes || total > maxAnswerBytes) {
            m_fetches.erase(number);
            failedStep();
        }
    };
    m_fetches[number] = httpGet(request, progress, [this, number, live, failedStep](const HttpReply &reply) {
        m_fetches.erase(number);
        std::optional<QHash<QString, double>> rates;
        // The size is tested again on the complete body. A transport error, another status or an
        // unreadable body leaves rates empty and so leads to the failed step.
        if (reply.error.isEmpty() && reply.status == 200 && reply.body.size() <= maxAnswerBytes)
            rates = live ? readLiveAnswer(reply.body) : readDailyAnswer(reply.body);
        // A well-formed answer with no usable rate counts as a failure too; applying it would wipe
        // the table.
        if (rates && !rates->isEmpty()) {
            // Applied first, so a slot on refreshed() sees the new table, time and source flag.
            apply(*rates, !live);
            Q_EMIT refreshed();
            return;
        }
        failedStep();
    });
}

void CurrencyRates::apply(const QHash<QString, double> &rates, bool daily)
{
    // Replaced whole, not merged, so the rates in use come from one answer and share one time. A
    // code that just the live answer listed has no rate after a daily one.
    m_perDollar = rates;
    m_updatedAt = Clock::instance().now();
    m_failed = false;
    m_isDaily = daily;
    Q_EMIT ratesChanged();
}

std::optional<QHash<QString, double>> CurrencyRates::readLiveAnswer(const QByteArray &body)
{
    const auto top = documentObject(body);
    const auto data = top ? objectAt(*top, "data") : std::nullopt;
    const auto rates = data ? objectAt(*data, "rates") : std::nullopt;
    if (!rates)
        return std::nullopt;
    QHash<QString, double> result;
    for (auto it = rates->begin(); it != rates->end(); ++it) {
        // The live service sends its rates as JSON strings. A value of another type rejects the
        // whole answer, while a string that is not a plain number merely leaves out its code.
        if (!it.value().isString())
            return std::nullopt;
        if (const auto value = plainNumber(it.value().toString()))
            result.insert(it.key(), *value);
    }
    return result;
}

std::optional<QHash<QString, double>> CurrencyRates::readDailyAnswer(const QByteArray &body)
{
    const auto top = documentObject(body);
    const auto rates = top ? objectAt(*top, "rates") : std::nullopt;
    if (!rates)
        return std::nullopt;
    QHash<QString, double> result;
    for (auto it = rates->begin(); it != rates->end(); ++it) {
        // Here the rates are JSON numbers, and a single value of another type rejects the answer.
        if (!it.value().isDouble())
            return std::nullopt;
        result.insert(it.key(), it.value().toDouble());
    }
    return result;
}

std::optional<double> CurrencyRates::rate(const QString &code) const
{
    // The dollar is the base of the table, so it is fixed at 1 whatever the answer says, and is
    // known even before the first fetch.
    if (code == QLatin1String("USD"))
        return 1.0;
    const auto it = m_perDollar.constFind(code);
    if (it == m_perDollar.constEnd())
        return std::nullopt;
    return *it;
}

std::optional<double> CurrencyRates::convert(double amount, const QString &from, const QString &to) const
{
    const auto fromRate = rate(from);
    const auto toRate = rate(to);
    // Written as a negated test so that NaN fails as well as zero and negative values; the source
    // rate is a divisor.
    if (!fromRate || !toRate || !(*fromRate > 0))
        return std::nullopt;
    // Goes through dollars. With EUR at 0.9 and GBP at 0.75, 90 EUR is 100 dollars and then 75
    // GBP.
    return amount / *fromRate * *toRate;
}

void CurrencyRates::record(const QString &typed)
{
    const auto value = parseAmount(typed);
    // A non-finite amount or result has no JSON form; it is not remembered.
    if (!value || !(*value > 0) || !std::isfinite(*value))
        return;
    if (m_from == m_to)
        return;
    const auto result = convert(*value, m_from, m_to);
    if (!result || !std::isfinite(*result))
        return;
    QList<Conversion> list = m_history;
    const QDateTime now = Clock::instance().now();
    if (!list.isEmpty()) {
        const Conversion &newest = list.front();
        // A newest entry of the same pair that is younger than coalesceMs is taken as the same
        // piece of typing. If it is "120" and "12" or "120" comes in, the entry stays as it is; if
        // it is "12" and "120" comes in, the longer text takes its place. Other texts are added as
        // new entries.
        if (newest.from == m_from && newest.to == m_to && newest.at.msecsTo(now) < coalesceMs) {
            if (newest.typed.startsWith(typed))
                return;
            if (typed.startsWith(newest.typed))
                list.removeFirst();
        }
    }
    // An older entry for the same pair and amount goes, however it was typed and whatever its age,
    // so a repeat moves to the front with a new id, time and result.
    list.removeIf([&](const Conversion &c) { return c.from == m_from && c.to == m_to && c.amount == *value; });
    list.prepend(Conversion{QUuid::createUuid(), typed, *value, m_from, m_to, *result, now});
    // The newest is in front, so the cut drops the oldest.
    if (list.size() > historyLength)
        list = list.mid(0, historyLength);
    setHistory(list);
}

void CurrencyRates::forget(const QUuid &id)
{
    QList<Conversion> list = m_history;
    // An unknown id removes nothing; setHistory then saves the same list and sends no signal.
    list.removeIf([&](const Conversion &c) { return c.id == id; });
    setHistory(list);
}

void CurrencyRates::clear()
{
    setHistory({});
}

void CurrencyRates::saveHistory()
{
    Defaults::suite().setString(kHistoryKey, QString::fromUtf8(encodeHistory(m_history)));
}

QByteArray CurrencyRates::encodeHistory(const QList<Conversion> &history)
{
    QJsonArray array;
    for (const Conversion &c : history) {
        // The time is written as seconds since 2001, with milliseconds as the fraction:
        // 978307201500 ms after 1970 becomes 1.5. decodeHistory expects these same keys and types,
        // so the two must change together.
        array.append(QJsonObject{
            {QStringLiteral("id"), uuidText(c.id)},
            {QStringLiteral("typed"), c.typed},
            {QStringLiteral("amount"), c.amount},
            {QStringLiteral("from"), c.from},
            {QStringLiteral("to"), c.to},
            {QStringLiteral("result"), c.result},
            {QStringLiteral("at"), double(c.at.toMSecsSinceEpoch()) / 1000.0 - kReferenceEpoch},
        });
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// All or nothing: one element with a missing key, a wrong type or a bad id makes the whole history
// unreadable. An empty array is valid and gives an empty list.
std::optional<QList<CurrencyRates::Conversion>> CurrencyRates::decodeHistory(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<Conversion> list;
    for (const QJsonValue &element : document.array()) {
        if (!element.isObject())
            return std::nullopt;
        const QJsonObject o = element.toObject();
        const auto text = [&](const char *key) { return o.value(QLatin1String(key)).isString(); };
        const auto number = [&](const char *key) { return o.value(QLatin1String(key)).isDouble(); };
        if (!text("id") || !text("typed") || !number("amount") || !text("from") || !text("to") || !number("result")
            || !number("at"))
            return std::nullopt;
        const auto id = parseUuid(o.value(QLatin1String("id")).toString());
        if (!id)
            return std::nullopt;
        const double at = o.value(QLatin1String("at")).toDouble();
        // The reverse of the encoding: 1.5 becomes 978307201500 ms. Rounding matters because the
        // fraction of a double is often slightly off, and cutting it could lose a millisecond. The
        // result is read back as stored, not worked out again with current rates.
        list.append(Conversion{*id, o.value(QLatin1String("typed")).toString(), o.value(QLatin1String("amount")).toDouble(),
                               o.value(QLatin1String("from")).toString(), o.value(QLatin1String("to")).toString(),
                               o.value(QLatin1String("result")).toDouble(),
                               QDateTime::fromMSecsSinceEpoch(qint64(std::llround((at + kReferenceEpoch) * 1000.0)),
                                                              Qt::UTC)});
    }
    return list;
}

const QStringList &CurrencyRates::mostUsed()
{
    // These codes are left out of fiatCodes and cryptoCodes, so adding one here moves it out of
    // those lists.
    static const QStringList codes = {"USD", "EUR", "TRY", "GBP", "CHF", "JPY", "CNY", "CAD",
                                      "AUD", "AED", "SAR", "RUB", "SEK", "NOK", "DKK", "PLN",
                                      "INR", "KRW", "BRL", "MXN", "BTC", "ETH"};
    return codes;
}

const QList<QPair<QString, QString>> &CurrencyRates::cryptoNames()
{
    static const QList<QPair<QString, QString>> names = {
        {"BTC", "Bitcoin"},    {"ETH", "Ethereum"},      {"USDT", "Tether"},      {"USDC", "USD Coin"},
        {"SOL", "Solana"},     {"XRP", "XRP"},           {"BNB", "BNB"},          {"DOGE", "Dogecoin"},
        {"ADA", "Cardano"},    {"AVAX", "Avalanche"},    {"DOT", "Polkadot"},     {"LTC", "Litecoin"},
        {"LINK", "Chainlink"}, {"SHIB", "Shiba Inu"},    {"XLM", "Stellar"},      {"BCH", "Bitcoin Cash"},
        {"POL", "Polygon"},    {"TON", "Toncoin"},       {"SUI", "Sui"},          {"PEPE", "Pepe"},
        {"NEAR", "NEAR Protocol"}, {"APT", "Aptos"},     {"UNI", "Uniswap"},      {"ATOM", "Cosmos"},
        {"ETC", "Ethereum Classic"}, {"DAI", "Dai"},     {"HBAR", "Hedera"},
    };
    return names;
}

QString CurrencyRates::name(const QString &code)
{
    // The crypto table comes first, then the system's English name, and last the code itself, so
    // there is always something to show.
    for (const auto &[crypto, title] : cryptoNames()) {
        if (crypto == code)
            return title;
    }
    return currencyDisplayName(code, QStringLiteral("en")).value_or(code);
}

namespace {

QStringList sortedByName(QStringList codes)
{
    // Names are looked up once per code before the sort, not at each comparison. They are in
    // English, so the order doesn't follow the person's locale.
    QList<QPair<QString, QString>> named;
    for (const QString &code : codes)
        named.append({CurrencyRates::name(code), code});
    std::stable_sort(named.begin(), named.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList sorted;
    for (const auto &pair : named)
        sorted.append(pair.second);
    return sorted;
}

} // namespace

const QStringList &CurrencyRates::fiatCodes()
{
    static const QStringList codes = [] {
        QStringList kept;
        for (const QString &code : commonCurrencyCodes()) {
            // ISO 4217 begins codes that belong to no single country with X, such as gold's XAU;
            // this also leaves out shared currencies such as XAF.
            if (!mostUsed().contains(code) && !code.startsWith(QLatin1Char('X')) && !kept.contains(code))
                kept.append(code);
        }
        return sortedByName(kept);
    }();
    return codes;
}

const QStringList &CurrencyRates::cryptoCodes()
{
    static const QStringList codes = [] {
        QStringList kept;
        for (const auto &pair : cryptoNames()) {
            if (!mostUsed().contains(pair.first))
                kept.append(pair.first);
        }
        return sortedByName(kept);
    }();
    return codes;
}

QString CurrencyRates::defaultTarget()
{
    const QString code = QLocale().currencySymbol(QLocale::CurrencyIsoCode);
    // The source currency starts as USD, so a dollar locale gets EUR instead of a pair of equal
    // codes.
    if (code.isEmpty() || code == QLatin1String("USD"))
        return QStringLiteral("EUR");
    // A locale currency found in neither list, such as XAF, falls back to EUR as well.
    if (mostUsed().contains(code) || fiatCodes().contains(code))
        return code;
    return QStringLiteral("EUR");
}

QStringList CurrencyRates::glancePairs(const QString &target)
{
    const QList<QPair<QString, QString>> candidates = {
        {"USD", target}, {"EUR", target}, {"GBP", target}, {"USD", "EUR"},
        {"BTC", "USD"},  {"EUR", "USD"},  {"USD", "JPY"},
    };
    QStringList keys;
    for (const auto &[from, to] : candidates) {
        // The target can make a candidate pointless or repeat a later one. With "EUR", EUR/EUR is
        // skipped and the second USD/EUR ignored, which leaves USD/EUR, GBP/EUR, BTC/USD, EUR/USD
        // and USD/JPY. With "TRY" the first five candidates fill the list and the last two are not
        // used.
        if (from == to)
            continue;
        const QString key = from + QLatin1Char('/') + to;
        if (!keys.contains(key) && keys.size() < 5)
            keys.append(key);
    }
    return keys;
}
