#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <map>
#include <memory>
#include <optional>

class HttpTransfer;

// The currency converter's model: rates per US dollar from a live service with a daily one as
// fallback, the pair converted between ("currencyFrom", "currencyTo" in the standard
// defaults), and the last 50 conversions ("currencyHistory" in the settings suite). The
// services' addresses are the standard settings "ratesLiveURL" and "ratesDailyURL"; plain http
// is used only towards this computer. Main thread only; nothing is fetched until refresh().
class CurrencyRates final : public QObject
{
    Q_OBJECT

public:
    struct Conversion
    {
        QUuid id;
        QString typed;
        double amount = 0;
        QString from;
        QString to;
        double result = 0;
        QDateTime at;

        friend bool operator==(const Conversion &, const Conversion &) = default;
    };

    static constexpr int historyLength = 50;
    static constexpr qint64 coalesceMs = 60000;
    static constexpr int timeoutMs = 10000;
    static constexpr qint64 maxAnswerBytes = 1 << 20;
    static inline const QString defaultLiveOrigin = QStringLiteral("https://api.coinbase.com");
    static inline const QString defaultDailyOrigin = QStringLiteral("https://open.er-api.com");

    explicit CurrencyRates(QObject *parent = nullptr);
    ~CurrencyRates() override;

    const QHash<QString, double> &perDollar() const { return m_perDollar; }
    const std::optional<QDateTime> &updatedAt() const { return m_updatedAt; }
    bool failed() const { return m_failed; }
    bool isDaily() const { return m_isDaily; }
    const QString &from() const { return m_from; }
    void setFrom(const QString &code);
    const QString &to() const { return m_to; }
    void setTo(const QString &code);
    const QList<Conversion> &history() const { return m_history; }
    void setHistory(const QList<Conversion> &history);

    // One or two requests (live, then daily); refreshed() follows once the outcome is applied.
    void refresh();
    std::optional<double> rate(const QString &code) const;
    // amount ÷ rate of from × rate of to; nothing when a rate is missing or from's is not above 0.
    std::optional<double> convert(double amount, const QString &from, const QString &to) const;
    void record(const QString &typed);
    void forget(const QUuid &id);
    void clear();

    // The addresses in use and the names the status line gives their sources: the services'
    // names for the default addresses, else the host.
    static QUrl liveURL();
    static QUrl dailyURL();
    static QString liveSourceName();
    static QString dailySourceName();
    // Whether a request may go to this address: https anywhere, http only to this computer.
    static bool isAllowedAddress(const QUrl &url);

    // The services' answers read into rates; nothing when the answer is unusable.
    static std::optional<QHash<QString, double>> readLiveAnswer(const QByteArray &body);
    static std::optional<QHash<QString, double>> readDailyAnswer(const QByteArray &body);

    // The stored form of the history (compact JSON, dates as seconds since 2001) and back;
    // one bad element makes the whole value unreadable.
    static QByteArray encodeHistory(const QList<Conversion> &history);
    static std::optional<QList<Conversion>> decodeHistory(const QByteArray &bytes);

    // The catalogue.
    static const QStringList &mostUsed();
    static const QList<QPair<QString, QString>> &cryptoNames();
    static const QStringList &fiatCodes();
    static const QStringList &cryptoCodes();
    static QString name(const QString &code);
    static QString defaultTarget();
    // Up to five common pairs as "FROM/TO" for a target.
    static QStringList glancePairs(const QString &target);

Q_SIGNALS:
    void ratesChanged(); // perDollar, updatedAt, failed or isDaily
    void pairChanged();
    void historyChanged();
    void refreshed();

private:
    void fetch(bool live);
    void apply(const QHash<QString, double> &rates, bool daily);
    void saveHistory();

    // The requests under way, by number.
    std::map<int, std::unique_ptr<HttpTransfer>> m_fetches;
    int m_lastFetch = 0;
    QHash<QString, double> m_perDollar;
    std::optional<QDateTime> m_updatedAt;
    bool m_failed = false;
    bool m_isDaily = false;
    QString m_from;
    QString m_to;
    QList<Conversion> m_history;
};
