/*
 * Runs CurrencyRates against a local HTTP stub that plays both rate services, so a test decides
 * what each one answers and checks which source won. The fixture points both service addresses at
 * the stub and fixes the locale. Rates, failure flag and timestamp are then read after waiting for
 * the refreshed signal. RecordTest builds on it with loaded rates to cover the conversion history,
 * and later tests cover the currency catalogue and the displayed texts. History and the chosen
 * pair go through Defaults, so a second CurrencyRates in the same test shows what was stored.
 */
#include "tools/currency/CurrencyRates.h"

#include "platform/Defaults.h"
#include "tools/currency/CurrencyTexts.h"

#include "HttpStub.h"
#include "TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSignalSpy>

#include <cmath>
#include <limits>

namespace {

// The stub matches answers by path alone: the request it records also carries "?currency=USD".
const QString kLivePath = QStringLiteral("/v2/exchange-rates");
const QString kDailyPath = QStringLiteral("/v6/latest/USD");
// The two services differ in shape: live rates are texts nested under "data", daily rates are
// numbers at the top level. EUR is 0.9 in one and 0.92 in the other, so the value read back tells
// which source was used.
const QByteArray kLive = R"({"data":{"currency":"USD","rates":{"EUR":"0.9","GBP":"0.8","BTC":"0.00001"}}})";
const QByteArray kDaily = R"({"result":"success","rates":{"EUR":0.92,"JPY":150}})";

class CurrencyRatesTest : public DataFolderTest
{
protected:
    // The locale decides the default target currency and the formatted amounts and times, so it is
    // fixed here. One stub serves both addresses; the differing paths keep live and daily answers
    // apart.
    void SetUp() override
    {
        DataFolderTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        setLaunchArguments({QStringLiteral("-ratesLiveURL"), stub.origin(), QStringLiteral("-ratesDailyURL"),
                            stub.origin()});
    }
    void TearDown() override
    {
        // The default locale belongs to the whole process and would otherwise leak into later
        // tests.
        QLocale::setDefault(QLocale::c());
        DataFolderTest::TearDown();
    }

    // Returns whether refreshed arrived, not whether rates did: a failed refresh signals too.
    // wait() counts only signals received after it starts, so the answer has to come through the
    // event loop; otherwise this returns false after 15 seconds.
    static bool refresh(CurrencyRates &rates)
    {
        QSignalSpy done(&rates, &CurrencyRates::refreshed);
        rates.refresh();
        return done.wait(15000);
    }

    HttpStub stub;
};

TEST_F(CurrencyRatesTest, RefreshUsesLiveThenDailyThenFails)
{
    // Each row gives both answers and the expected outcome. One unreadable rate ("n/a" for GBP) is
    // skipped and the live answer still counts, but a live answer that leaves no usable rate falls
    // back to daily. Number and text are not interchangeable: a live 0.9 without quotes and a
    // daily "0.92" with quotes are both refused.
    const struct
    {
        const char *name;
        int liveStatus;
        QByteArray live;
        int dailyStatus;
        QByteArray daily;
        bool failed;
        bool daily_;
        std::optional<double> eur;
    } cases[] = {
        {"live", 200, kLive, 200, kDaily, false, false, 0.9},
        {"live without data", 200, R"({"rates":{"EUR":"0.9"}})", 200, kDaily, false, true, 0.92},
        {"live with a bad rate", 200, R"({"data":{"rates":{"EUR":"0.9","GBP":"n/a"}}})", 200, kDaily, false, false, 0.9},
        {"live rate as number", 200, R"({"data":{"rates":{"EUR":0.9}}})", 200, kDaily, false, true, 0.92},
        {"live empty", 200, R"({"data":{"rates":{}}})", 200, kDaily, false, true, 0.92},
        {"live 500", 500, kLive, 200, kDaily, false, true, 0.92},
        {"both down", 503, {}, 404, {}, true, false, std::nullopt},
        {"daily rate as text", 500, {}, 200, R"({"rates":{"EUR":"0.92"}})", true, false, std::nullopt},
    };
    for (const auto &c : cases) {
        stub.answer(kLivePath, c.liveStatus, c.live);
        stub.answer(kDailyPath, c.dailyStatus, c.daily);
        // A new object for each row. EUR is expected to be unknown before the refresh even after a
        // row that loaded it, so rates must not outlive their object. USD is the base currency and
        // is 1 without any answer.
        CurrencyRates rates;
        EXPECT_EQ(rates.rate(QStringLiteral("USD")), 1.0);
        EXPECT_FALSE(rates.rate(QStringLiteral("EUR")));
        ASSERT_TRUE(refresh(rates)) << c.name;
        EXPECT_EQ(rates.failed(), c.failed) << c.name;
        EXPECT_EQ(rates.isDaily(), c.daily_) << c.name;
        // A first refresh that fails leaves no timestamp at all.
        EXPECT_EQ(rates.updatedAt().has_value(), !c.failed) << c.name;
        EXPECT_EQ(rates.rate(QStringLiteral("EUR")), c.eur) << c.name;
    }
    EXPECT_TRUE(stub.requests.contains(QStringLiteral("/v2/exchange-rates?currency=USD")));
}

TEST_F(CurrencyRatesTest, FailureKeepsOlderRatesAndALaterSuccessClearsIt)
{
    stub.answer(kLivePath, 200, kLive);
    CurrencyRates rates;
    ASSERT_TRUE(refresh(rates));
    const QDateTime first = *rates.updatedAt();
    stub.answer(kLivePath, 500, {});
    stub.answer(kDailyPath, 500, {});
    // Moves the time on by a minute, so a failed refresh that touched the timestamp would no
    // longer equal the first one.
    clock.advance(60000);
    ASSERT_TRUE(refresh(rates));
    EXPECT_TRUE(rates.failed());
    EXPECT_EQ(rates.updatedAt(), first);
    EXPECT_EQ(rates.rate(QStringLiteral("GBP")), 0.8);
    stub.answer(kLivePath, 200, kLive);
    ASSERT_TRUE(refresh(rates));
    EXPECT_FALSE(rates.failed());
}

TEST_F(CurrencyRatesTest, RefusesOversizedAnswersAndPlainHttpElsewhere)
{
    // Well-formed JSON with a good EUR rate, padded by maxAnswerBytes characters so that the whole
    // body is over the limit. Only its size can make the refresh turn to the daily source.
    QByteArray huge = R"({"data":{"rates":{"EUR":"0.9"}},"pad":")";
    huge += QByteArray(CurrencyRates::maxAnswerBytes, 'x');
    huge += "\"}";
    stub.answer(kLivePath, 200, huge);
    stub.answer(kDailyPath, 200, kDaily);
    CurrencyRates rates;
    ASSERT_TRUE(refresh(rates));
    EXPECT_TRUE(rates.isDaily());

    const struct
    {
        const char *url;
        bool allowed;
    } addresses[] = {
        {"https://api.example.com", true}, {"http://127.0.0.1:8080", true}, {"http://localhost", true},
        {"http://[::1]:9", true},          {"http://example.com", false},   {"ftp://127.0.0.1", false},
        {"file:///tmp/rates", false},      {"http://10.0.0.1", false},
    };
    for (const auto &a : addresses)
        EXPECT_EQ(CurrencyRates::isAllowedAddress(QUrl(QString::fromLatin1(a.url))), a.allowed) << a.url;
}

TEST_F(CurrencyRatesTest, StatusNamesTheServicesOnlyForTheDefaultAddresses)
{
    // With an address set by launch argument, the name shown is its host without the port.
    EXPECT_EQ(CurrencyRates::liveSourceName(), QStringLiteral("127.0.0.1"));
    // Drops the stub addresses given in SetUp so the built-in ones apply. The data folder has to
    // be passed again, because the reset removes that argument as well.
    Defaults::resetForTesting();
    Defaults::setLaunchArguments({QStringLiteral("-NotchDataDir"), dataDir()});
    EXPECT_EQ(CurrencyRates::liveSourceName(), QStringLiteral("Coinbase"));
    EXPECT_EQ(CurrencyRates::dailySourceName(), QStringLiteral("ExchangeRate-API"));
    EXPECT_EQ(CurrencyRates::liveURL(), QUrl(QStringLiteral("https://api.coinbase.com/v2/exchange-rates?currency=USD")));
    EXPECT_EQ(CurrencyRates::dailyURL(), QUrl(QStringLiteral("https://open.er-api.com/v6/latest/USD")));
}

// Starts each test with live rates loaded and the pair USD to EUR at 0.9, since a conversion
// without a rate is not recorded.
class RecordTest : public CurrencyRatesTest
{
protected:
    void SetUp() override
    {
        CurrencyRatesTest::SetUp();
        stub.answer(kLivePath, 200, kLive);
        rates = std::make_unique<CurrencyRates>();
        ASSERT_TRUE(refresh(*rates));
        rates->setFrom(QStringLiteral("USD"));
        rates->setTo(QStringLiteral("EUR"));
    }
    // The typed texts in history order, newest first.
    QStringList typedHistory() const
    {
        QStringList typed;
        for (const auto &c : rates->history())
            typed.append(c.typed);
        return typed;
    }
    // Created in SetUp, once the launch arguments are in place; a plain member would be
    // constructed before them. It is destroyed before the stub, which belongs to the base class.
    std::unique_ptr<CurrencyRates> rates;
};

TEST_F(RecordTest, CoalescesTypingWithinAMinute)
{
    // Each text extends the one before within a minute, so 1 and 12 are replaced and only 125
    // remains.
    for (const char *typed : {"1", "12", "125"}) {
        rates->record(QString::fromLatin1(typed));
        clock.advance(1000);
    }
    EXPECT_EQ(typedHistory(), QStringList{QStringLiteral("125")});
    rates->record(QStringLiteral("12"));
    EXPECT_EQ(typedHistory(), QStringList{QStringLiteral("125")}) << "deleting back records nothing";
    // 100 neither extends 125 nor is a beginning of it, so it gets its own entry although the
    // minute is not over.
    rates->record(QStringLiteral("100"));
    EXPECT_EQ(typedHistory(), (QStringList{"100", "125"}));
    clock.advance(61000);
    rates->record(QStringLiteral("7"));
    // By now the first 100 is 122 seconds old, so it goes because the same conversion was made
    // again, not because typing continued. Its result is 100 * 0.9 = 90.
    clock.advance(61000);
    rates->record(QStringLiteral("100"));
    EXPECT_EQ(typedHistory(), (QStringList{"100", "7", "125"})) << "the older 100 is replaced";
    EXPECT_DOUBLE_EQ(rates->history()[0].result, 90);
}

TEST_F(RecordTest, RecordsNothingThatCannotBeConverted)
{
    rates->record(QStringLiteral("0"));
    rates->record(QStringLiteral("abc"));
    // 400 nines are beyond the range of a double, which ends near 1.8e308.
    rates->record(QString(400, QLatin1Char('9')));
    // XYZ has no rate. After it the target is set to the source currency, which leaves nothing to
    // convert.
    rates->setTo(QStringLiteral("XYZ"));
    rates->record(QStringLiteral("5"));
    rates->setTo(QStringLiteral("USD"));
    rates->record(QStringLiteral("5"));
    EXPECT_TRUE(rates->history().isEmpty());
}

TEST_F(RecordTest, KeepsFiftyAndTheStoredBlobReadsBack)
{
    // The 61 seconds between records keep each amount outside the coalescing minute. Of 1000 to
    // 51000 the oldest, 1000, falls off, which leaves 50 entries from 51000 down to 2000.
    for (int i = 1; i <= 51; ++i) {
        rates->record(QString::number(i * 1000));
        clock.advance(61000);
    }
    ASSERT_EQ(rates->history().size(), CurrencyRates::historyLength);
    EXPECT_EQ(rates->history().front().typed, QStringLiteral("51000"));
    EXPECT_EQ(rates->history().back().typed, QStringLiteral("2000"));

    const QByteArray stored = Defaults::suite().string(QStringLiteral("currencyHistory"))->toUtf8();
    EXPECT_FALSE(stored.contains('\n'));
    // The blob is an array with the newest entry first. QJsonObject returns its keys sorted, so
    // the list below says nothing about the order in the text.
    const QJsonObject first = QJsonDocument::fromJson(stored).array().first().toObject();
    EXPECT_EQ(first.keys(), (QStringList{"amount", "at", "from", "id", "result", "to", "typed"}));
    EXPECT_EQ(first[QStringLiteral("id")].toString(), first[QStringLiteral("id")].toString().toUpper());
    // 32 hex digits and 4 hyphens: the id is stored without braces, and in capitals.
    EXPECT_EQ(first[QStringLiteral("id")].toString().size(), 36);
    const double at = first[QStringLiteral("at")].toDouble();
    // The time is stored in seconds with a fraction, counted from 978307200 seconds after the Unix
    // epoch. The loop moved the clock on once more after the last record, hence the 61000 ms taken
    // off.
    EXPECT_DOUBLE_EQ(at, double(clock.now().addMSecs(-61000).toMSecsSinceEpoch()) / 1000 - 978307200.0);

    CurrencyRates again;
    EXPECT_EQ(again.history(), rates->history());
    rates->forget(rates->history()[1].id);
    EXPECT_EQ(rates->history().size(), CurrencyRates::historyLength - 1);
    rates->clear();
    // Clearing stores an empty list that still decodes. An unreadable text would give no value
    // instead.
    EXPECT_TRUE(CurrencyRates::decodeHistory(Defaults::suite().string(QStringLiteral("currencyHistory"))->toUtf8())->isEmpty());
}

TEST_F(CurrencyRatesTest, OneBadStoredElementEmptiesTheHistory)
{
    const QByteArray good = R"({"id":"6F1E4C9A-3D2B-4A8E-9C1F-2B3D4E5F6A7B","typed":"5","amount":5,"from":"USD","to":"EUR","result":4.5,"at":700000000.5})";
    // Same fields as the good element except for the missing "at".
    const QByteArray noAt = R"({"id":"6F1E4C9A-3D2B-4A8E-9C1F-2B3D4E5F6A7C","typed":"5","amount":5,"from":"USD","to":"EUR","result":4.5})";
    EXPECT_EQ(CurrencyRates::decodeHistory("[" + good + "]")->size(), 1);
    // Decoding is all or nothing: one element without a required field discards the good one too.
    EXPECT_FALSE(CurrencyRates::decodeHistory("[" + good + "," + noAt + "]"));
    Defaults::suite().setString(QStringLiteral("currencyHistory"), QString::fromUtf8("[" + good + "," + noAt + "]"));
    CurrencyRates rates;
    EXPECT_TRUE(rates.history().isEmpty());
    EXPECT_TRUE(Defaults::suite().string(QStringLiteral("currencyHistory"))->contains(QStringLiteral("700000000.5")))
        << "the stored value stays until the next save";
}

TEST_F(CurrencyRatesTest, PairDefaultsAndTargets)
{
    CurrencyRates rates;
    EXPECT_EQ(rates.from(), QStringLiteral("USD"));
    EXPECT_EQ(rates.to(), QStringLiteral("EUR"));
    // A US locale would give USD, which is already the source, so the target is EUR. Senegal uses
    // XOF, and the catalogue is expected to hold no fiat code starting with X, so EUR again. The C
    // locale names no country.
    const struct
    {
        QLocale locale;
        const char *target;
    } locales[] = {
        {QLocale(QLocale::English, QLocale::UnitedStates), "EUR"}, {QLocale(QLocale::Turkish, QLocale::Turkey), "TRY"},
        {QLocale(QLocale::French, QLocale::Senegal), "EUR"},       {QLocale::c(), "EUR"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "GBP"},
    };
    for (const auto &l : locales) {
        QLocale::setDefault(l.locale);
        EXPECT_EQ(CurrencyRates::defaultTarget(), QString::fromLatin1(l.target)) << l.locale.name().toStdString();
    }
    rates.setTo(QString());
    // The pair is read back from Defaults by a second object; treating an empty text as unset
    // would give EUR here.
    CurrencyRates again;
    EXPECT_EQ(again.to(), QString()) << "a stored empty text is used unchanged";
}

TEST_F(CurrencyRatesTest, CatalogueAndGlancePairs)
{
    const QStringList &fiat = CurrencyRates::fiatCodes();
    EXPECT_GT(fiat.size(), 100);
    // The fiat list leaves out the most used codes, so a picker showing both lists does not repeat
    // them.
    for (const QString &code : fiat) {
        EXPECT_FALSE(CurrencyRates::mostUsed().contains(code)) << code.toStdString();
        EXPECT_FALSE(code.startsWith(QLatin1Char('X'))) << code.toStdString();
    }
    for (int i = 1; i < fiat.size(); ++i)
        EXPECT_LE(CurrencyRates::name(fiat[i - 1]), CurrencyRates::name(fiat[i]));
    EXPECT_EQ(CurrencyRates::cryptoCodes().size(), 25);
    EXPECT_EQ(CurrencyRates::cryptoCodes().front(), QStringLiteral("APT"));
    // Sorting by code would reverse both pairs. The order fits a case-sensitive sort by name:
    // "BNB" comes before "Bitcoin Cash" because capital letters sort before small ones.
    EXPECT_LT(CurrencyRates::cryptoCodes().indexOf("BNB"), CurrencyRates::cryptoCodes().indexOf("BCH"));
    EXPECT_LT(CurrencyRates::cryptoCodes().indexOf("USDC"), CurrencyRates::cryptoCodes().indexOf("UNI"));
    EXPECT_EQ(CurrencyRates::name(QStringLiteral("USD")), QStringLiteral("US Dollar"));
    EXPECT_EQ(CurrencyRates::name(QStringLiteral("SOL")), QStringLiteral("Solana"));
    // An unknown code stands as its own name.
    EXPECT_EQ(CurrencyRates::name(QStringLiteral("QQQ")), QStringLiteral("QQQ"));

    // Five pairs each time: USD, EUR and GBP against the target, then USD/EUR, BTC/USD, EUR/USD
    // and USD/JPY until five are reached. A currency against itself and repeated pairs are
    // skipped, so EUR gets as far as USD/JPY while TRY already stops at BTC/USD.
    EXPECT_EQ(CurrencyRates::glancePairs("EUR"), (QStringList{"USD/EUR", "GBP/EUR", "BTC/USD", "EUR/USD", "USD/JPY"}));
    EXPECT_EQ(CurrencyRates::glancePairs("GBP"), (QStringList{"USD/GBP", "EUR/GBP", "USD/EUR", "BTC/USD", "EUR/USD"}));
    EXPECT_EQ(CurrencyRates::glancePairs("TRY"), (QStringList{"USD/TRY", "EUR/TRY", "GBP/TRY", "USD/EUR", "BTC/USD"}));
}

TEST_F(CurrencyRatesTest, MoneyAndHistoryTexts)
{
    // Trailing zeros are dropped, amounts from 1 up are rounded to two decimals, and smaller ones
    // keep more digits so that 0.00683 does not turn into 0.01.
    const struct
    {
        const char *code;
        double value;
        const char *text;
    } money[] = {
        {"EUR", 1234.5, "\u20AC1,234.5"}, {"USD", 12, "$12"},       {"USD", 0.00683, "$0.00683"},
        {"USD", 0.1234567, "$0.123457"},  {"USD", 2.345, "$2.35"},
    };
    for (const auto &m : money)
        EXPECT_EQ(formatCurrency(QString::fromLatin1(m.code), m.value), QString::fromUtf8(m.text)) << m.text;

    CurrencyRates::Conversion one{QUuid::createUuid(), "250", 250, "USD", "EUR", 229.93, clock.now()};
    // The typed text uses a comma as decimal sign. The label is expected in the current locale's
    // form, so it has to come from the amount and not from the typed text.
    CurrencyRates::Conversion two{QUuid::createUuid(), "1.234,5", 1234.5, "USD", "GBP", 0.5, clock.now()};
    EXPECT_EQ(amountLabel(two), QStringLiteral("1,234.5 USD"));
    EXPECT_EQ(historyText({one}), QStringLiteral("250 USD = \u20AC229.93"));
    EXPECT_EQ(historyText({two, one}), QStringLiteral("1,234.5 USD = \u00A30.5\n250 USD = \u20AC229.93"));
}

TEST_F(CurrencyRatesTest, StatusLinesFollowTheRefreshState)
{
    CurrencyRates rates;
    // The texts run from the longest to the shortest wording of one state, and their number
    // depends on the state. The clock is not moved in this test, so each time shown is 10:15 AM.
    EXPECT_EQ(statusLines(rates), (QStringList{"Getting live rates\u2026", "Loading\u2026"}));
    stub.answer(kLivePath, 500, {});
    stub.answer(kDailyPath, 500, {});
    ASSERT_TRUE(refresh(rates));
    EXPECT_EQ(statusLines(rates), (QStringList{"Can't reach the rates. Check the internet.", "Offline"}));
    // The live path still answers 500 from above, so this refresh ends with daily rates.
    stub.answer(kDailyPath, 200, kDaily);
    ASSERT_TRUE(refresh(rates));
    EXPECT_EQ(statusLines(rates), (QStringList{"Today's rates \u00B7 10:15 AM \u00B7 127.0.0.1",
                                               "Today's rates \u00B7 10:15 AM", "10:15 AM"}));
    stub.answer(kLivePath, 200, kLive);
    ASSERT_TRUE(refresh(rates));
    EXPECT_EQ(statusLines(rates).front(), QStringLiteral("Live \u00B7 updated 10:15 AM \u00B7 Rates: 127.0.0.1"));
    stub.answer(kLivePath, 500, {});
    stub.answer(kDailyPath, 500, {});
    ASSERT_TRUE(refresh(rates));
    // With rates from an earlier success the failure text gives their time, instead of the plain
    // offline message seen when nothing was ever loaded.
    EXPECT_EQ(statusLines(rates), (QStringList{"Couldn't update \u00B7 rates from 10:15 AM", "Rates from 10:15 AM"}));
}

} // namespace
