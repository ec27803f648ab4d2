// Reading a large calendar: 5,000 events (a fifth of them repeating daily) expanded over the
// 31-day window the meetings read at every refresh.

#include "tools/meetings/CalendarFile.h"
#include "tools/meetings/CalendarStore.h"
#include "platform/Defaults.h"
#include "BenchHome.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

// Starting 40 days before `from`, so the window holds the later single events and every repeat.
QByteArray bigCalendar(const QDate &from)
{
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    const QDateTime base(from.addDays(-40), QTime(8, 0), Qt::UTC);
    for (int i = 0; i < 5000; ++i) {
        const QDateTime start = base.addSecs(qint64(i) * 1800);
        const QByteArray stamp = start.toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
        text += "BEGIN:VEVENT\r\nUID:e" + QByteArray::number(i) + "\r\nSUMMARY:Meeting " + QByteArray::number(i)
                + "\r\nDTSTART:" + stamp + "\r\nDURATION:PT30M\r\nLOCATION:https://acme.zoom.us/j/" + QByteArray::number(i)
                + "\r\n" + (i % 5 == 0 ? "RRULE:FREQ=DAILY\r\n" : "") + "END:VEVENT\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

void ExpandFiveThousandEvents(benchmark::State &state)
{
    const QDateTime from(QDate(2025, 4, 10), QTime(0, 0), Qt::UTC);
    const QByteArray text = bigCalendar(from.date());
    const QDateTime to = from.addDays(31);
    qsizetype meetings = 0;
    for (auto _ : state) {
        const CalendarRead read = CalendarFile::parse(text, QStringLiteral("/bench.ics"), from, to, {});
        meetings = read.meetings.size();
        benchmark::DoNotOptimize(meetings);
    }
    state.counters["meetings"] = double(meetings);
}
BENCHMARK(ExpandFiveThousandEvents)->Unit(benchmark::kMillisecond);

// The store's read of the same calendar from a file: from a refresh until the result is applied,
// with a 1 ms timer on the main thread recording the longest gap between its ticks (how long the
// main thread was kept from its events meanwhile).
void StoreReadsOffTheMainThread(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("big.ics"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bigCalendar(QDate::currentDate()));
    file.close();
    Defaults::suite().setStringList(QStringLiteral("calendarFiles"), {path});
    CalendarStore store;
    double longestGap = 0;
    qsizetype meetings = 0;
    for (auto _ : state) {
        QEventLoop loop;
        QElapsedTimer sinceTick;
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            longestGap = std::max(longestGap, double(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });
        QObject::connect(&store, &CalendarStore::readFinished, &loop, &QEventLoop::quit);
        sinceTick.start();
        ticker.start();
        store.isStarted() ? store.refresh() : store.start();
        loop.exec();
        meetings = store.today().size() + store.upcoming().size();
    }
    state.counters["meetings"] = double(meetings);
    state.counters["longest_main_gap_ms"] = longestGap;
    Defaults::suite().remove(QStringLiteral("calendarFiles"));
}
BENCHMARK(StoreReadsOffTheMainThread)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!useBenchHome(home))
        return 1;
    return runBenchmarks(argc, argv);
}
