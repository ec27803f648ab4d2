// Reading a large calendar: 5,000 events (a fifth of them repeating daily) expanded over the
// 31-day window the meetings read at every refresh.

#include "tools/meetings/CalendarFile.h"

#include <QCoreApplication>
#include <QDateTime>

#include <benchmark/benchmark.h>

namespace {

QByteArray bigCalendar()
{
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\n";
    const QDateTime base(QDate(2025, 3, 1), QTime(8, 0), Qt::UTC);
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
    const QByteArray text = bigCalendar();
    const QDateTime from(QDate(2025, 4, 10), QTime(0, 0), Qt::UTC);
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
