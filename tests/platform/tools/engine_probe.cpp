// Asks each engine of the app for its object, one line each, as the app asks at first use: "made"
// or "none", the voice's answer to a text, and whether a HEIC picture was written into the folder
// given as the first argument, and whether the PDF given as the second was drawn; then whether two
// desktop calendars, each watched twice, found their service (the home should keep a calendar);
// then, twice each, the language of a German text and the events of the iCalendar file given as
// the third argument; last how two web requests ended, and whether either ended before the event
// loop ran.
#include "platform/AudioRecorder.h"
#include "platform/Camera.h"
#include "platform/DesktopCalendar.h"
#include "platform/HeicWriter.h"
#include "platform/IcalEvents.h"
#include "platform/LanguageDetector.h"
#include "platform/HttpClient.h"
#include "platform/PdfPages.h"
#include "platform/RecordingPlayer.h"
#include "platform/SoundPlayer.h"
#include "platform/SpeechQueue.h"
#include "platform/SpeechVoice.h"
#include "platform/WavFile.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4)
        return 2;
    const auto line = [](const char *what, bool made) { std::printf("%s: %s\n", what, made ? "made" : "none"); };
    line("recorder", makeSystemAudioRecorder() != nullptr);
    line("player", makeSystemRecordingPlayer() != nullptr);
    line("camera", makeSystemCameraSession() != nullptr);
    line("sound", makeSystemSoundPlayer(monoWav(QByteArray(200, '\0'), 8000)) != nullptr);
    line("queue", makeSystemSpeechQueue() != nullptr);
    const auto voice = makeSystemVoice();
    QString answer = QStringLiteral("silence");
    QObject::connect(voice.get(), &SpeechVoice::failed, [&answer](const QString &reason) { answer = reason; });
    voice->speak(QStringLiteral("Hello"), std::nullopt);
    std::printf("voice: %s\n", qPrintable(answer));
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString heic = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/red.heic");
    std::printf("heic: %s\n", writeHeic(picture, heic, 80) ? "written" : "refused");
    line("pdf", !pdfFirstPagePng(QString::fromLocal8Bit(argv[2]), 32).isEmpty());
    for (int calendars = 0; calendars < 2; ++calendars) {
        const auto desktop = makeSystemDesktopCalendar();
        int reads = 0;
        bool connected = false;
        QEventLoop loop;
        QObject::connect(desktop.get(), &DesktopCalendar::eventsRead, [&](const DesktopCalendarRead &read) {
            connected |= read.connected;
            ++reads;
            loop.quit();
        });
        const QDateTime now = QDateTime::currentDateTimeUtc();
        for (int days = 1; days <= 2; ++days) {
            desktop->watch(now, now.addDays(days));
            QTimer::singleShot(20000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        std::printf("desktop: %d read, %s\n", reads, connected ? "connected" : "not connected");
    }
    QFile calendar(QString::fromLocal8Bit(argv[3]));
    if (!calendar.open(QIODevice::ReadOnly))
        return 2;
    const QByteArray ics = calendar.readAll();
    for (int round = 0; round < 2; ++round) {
        const auto language = detectLanguage(QStringLiteral("Das Wetter ist heute sehr schön, und wir gehen spazieren."));
        std::printf("language: %s\n", language ? qPrintable(language->code) : "unknown");
        const IcalEvents events = readIcalEvents(ics, QDateTime::fromSecsSinceEpoch(0, Qt::UTC),
                                                 QDateTime::fromSecsSinceEpoch(4102444800, Qt::UTC), 50, {});
        std::printf("ical: %s, %lld events\n", events.parsed ? "parsed" : "not parsed",
                    static_cast<long long>(events.occurrences.size()));
    }
    HttpRequest request;
    request.url = QUrl(QStringLiteral("http://127.0.0.1:9/"));
    int answers = 0;
    bool started = false;
    bool early = false;
    QString error;
    QEventLoop loop;
    const auto done = [&](const HttpReply &reply) {
        early |= !started;
        error = reply.error;
        if (++answers == 2)
            loop.quit();
    };
    const auto first = httpGet(request, {}, done);
    const auto second = httpGet(request, {}, done);
    started = true;
    QTimer::singleShot(20000, &loop, &QEventLoop::quit);
    loop.exec();
    std::printf("http: %d answered%s, %s\n", answers, early ? " early" : "", qPrintable(error));
    return 0;
}
