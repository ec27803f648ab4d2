// The tools' hot paths: the calculator evaluates on every redraw, the currency search runs on
// every keystroke, and the app scan builds the Add menu.

#include "tools/calculator/Calculator.h"
#include "tools/currency/CurrencyRates.h"
#include "tools/currency/CurrencySearch.h"
#include "tools/quickactions/QuickActions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "BenchHome.h"

#include <benchmark/benchmark.h>

namespace {

// Each piece is 12 characters, so the loop stops after 1667 of them at 20004. The closing "1"
// gives the last minus its right-hand side, making 20005 characters.
QString longSum()
{
    QString sum;
    while (sum.size() < 20000)
        sum += QStringLiteral("1234.5+6%\u00D72-");
    return sum + QStringLiteral("1");
}

void EvaluateLongSum(benchmark::State &state)
{
    // Built before the loop, so the time covers the evaluation alone.
    const QString sum = longSum();
    for (auto _ : state)
        benchmark::DoNotOptimize(Calculator::evaluate(sum));
    state.SetLabel(QStringLiteral("%1 characters").arg(sum.size()).toStdString());
}
BENCHMARK(EvaluateLongSum)->Unit(benchmark::kMicrosecond);

void EvaluateDeepestNesting(benchmark::State &state)
{
    // One parenthesis fewer than Calculator::maxNesting, all left open. Being tied to the
    // constant, the input follows along when the limit changes.
    const QString sum = QString(Calculator::maxNesting - 1, QLatin1Char('(')) + QStringLiteral("1+2");
    for (auto _ : state)
        benchmark::DoNotOptimize(Calculator::evaluate(sum));
}
BENCHMARK(EvaluateDeepestNesting)->Unit(benchmark::kMicrosecond);

void EvaluatePastedRun(benchmark::State &state)
{
    // The length is fixed here and does not follow Calculator::maxNesting, unlike the nesting case
    // above.
    const QString sum = QString(100000, QLatin1Char('(')) + QStringLiteral("1");
    for (auto _ : state)
        benchmark::DoNotOptimize(Calculator::evaluate(sum));
}
BENCHMARK(EvaluatePastedRun)->Unit(benchmark::kMicrosecond);

void PickerSearch(benchmark::State &state)
{
    CurrencySearch::searchText(QStringLiteral("USD")); // the index is built once, on the first search
    const QStringList codes = CurrencySearch::allCodes();
    const QStringList queries = {"e", "eu", "eur", "euro", "lira", "us dol", "zzz"};
    int i = 0;
    // Queries are taken in turn, so the reported time is an average over all seven, from one
    // letter to several words. Folding the query is part of what is timed.
    for (auto _ : state)
        benchmark::DoNotOptimize(CurrencySearch::results(CurrencySearch::fold(queries[i++ % queries.size()]), codes));
    state.SetLabel(QStringLiteral("%1 codes").arg(codes.size()).toStdString());
}
BENCHMARK(PickerSearch)->Unit(benchmark::kMicrosecond);

void ScanFiveHundredEntries(benchmark::State &state)
{
    // The folder and its files are made outside the timed loop and deleted when the function
    // returns.
    QTemporaryDir home;
    const QString folder = home.path() + QStringLiteral("/applications");
    QDir().mkpath(folder);
    for (int i = 0; i < 500; ++i) {
        QFile file(folder + QStringLiteral("/app%1.desktop").arg(i));
        file.open(QIODevice::WriteOnly);
        // The single arg(i) fills both %1 places, so entry 7 is named "App 7" and has the icon
        // "app7".
        file.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=App %1\nExec=/usr/bin/true %%U\nIcon=app%1\n"
                                  "Categories=Utility;\n").arg(i).toUtf8());
    }
    // The data home is the parent of "applications", not that folder itself. XDG_DATA_DIRS names a
    // folder that is never created, which keeps the machine's own applications out of the count.
    // Both must be set before the first scan.
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    qputenv("XDG_DATA_DIRS", (home.path() + QStringLiteral("/none")).toUtf8());
    for (auto _ : state)
        benchmark::DoNotOptimize(QuickActions::scanApplications());
}
BENCHMARK(ScanFiveHundredEntries)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
