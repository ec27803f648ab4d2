/*
 * Checks against the real shared libraries that the optional engines open at run time, do a small
 * piece of work, and fall back to a stated answer when their library is absent. Some tests load
 * the libraries into this process, from the folder this executable lies in. The others start
 * engine_probe as a child process, where the contents of its folder decide which engines it finds,
 * and judge it by its printed lines, its exit code and its log. The tests share no state, and
 * those that write a file do so in a temporary folder of their own.
 */
#include "platform/AppLibrary.h"
#include "platform/AudioRecorder.h"
#include "platform/Camera.h"
#include "platform/HeicWriter.h"
#include "platform/PdfPages.h"
#include "platform/RecordingPlayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>


namespace {

// Follows the link Linux keeps to the running binary, so the result is the real path whatever
// symbolic link or working directory the test was started from. The tests look for the libraries
// in that path's folder.
QString self()
{
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

// This test executable has the engine libraries beside it, as the app has.
TEST(EngineLibrariesTest, EachEngineOpensBesideTheExecutableWithEveryEntry)
{
    struct Case
    {
        const char *library;
        QList<const char *> symbols;
    };
    // A new library needs its row here: the check at the end of the loop goes from this table to
    // AppLibrary::fileNames and not back.
    const Case cases[] = {
        {AppLibrary::multimediaFileName,
         {AppLibrary::audioRecorderSymbol, AppLibrary::recordingPlayerSymbol, AppLibrary::cameraSessionSymbol,
          AppLibrary::soundPlayerSymbol}},
        {AppLibrary::speechOutputFileName, {AppLibrary::speechVoiceSymbol, AppLibrary::speechQueueSymbol}},
        {AppLibrary::heifFileName, {AppLibrary::heicWriterSymbol}},
        {AppLibrary::pdfFileName, {AppLibrary::pdfPageSymbol}},
        {AppLibrary::desktopCalendarFileName, {AppLibrary::desktopCalendarSymbol}},
        {AppLibrary::languageFileName, {AppLibrary::languageSymbol}},
        {AppLibrary::icalFileName, {AppLibrary::icalEventsSymbol}},
        {AppLibrary::orbFileName, {AppLibrary::orbSurfaceSymbol}},
        {AppLibrary::networkFileName, {AppLibrary::httpGetSymbol}},
        {AppLibrary::userManagerFileName, {AppLibrary::userScopeSymbol}},
    };
    for (const Case &c : cases) {
        for (const char *symbol : c.symbols) {
            // Fresh for each symbol, so a failure prints its own reason and not one left by an
            // earlier entry. The check is an EXPECT, so one entry that does not open leaves the
            // rest still tried.
            QString why;
            EXPECT_NE(AppLibrary::openEntry(AppLibrary::candidates(self(), QLatin1String(c.library)), symbol, &why),
                      nullptr)
                << c.library << " " << symbol << ": " << why.toStdString();
        }
        // Each moves with the program.
        EXPECT_TRUE(std::find_if(std::begin(AppLibrary::fileNames), std::end(AppLibrary::fileNames),
                                 [&](const char *name) { return qstrcmp(name, c.library) == 0; })
                    != std::end(AppLibrary::fileNames))
            << c.library;
    }
}

TEST(EngineLibrariesTest, TheLoadedMultimediaEnginesKeepTheirPromises)
{
    EXPECT_NE(makeSystemAudioRecorder(), nullptr);
    EXPECT_NE(makeSystemCameraSession(), nullptr);
    const auto player = makeSystemRecordingPlayer();
    // An ASSERT, because the player is dereferenced next.
    ASSERT_NE(player, nullptr);
    // A missing recording plays nothing.
    EXPECT_FALSE(player->play(QStringLiteral("/nonexistent/voice.m4a")));
    // The refusal must show in the state as well as in the return value: a player that said no
    // must not go on reporting that it plays.
    EXPECT_FALSE(player->isPlaying());
}

TEST(EngineLibrariesTest, AHeicPictureIsWrittenThroughTheLoadedLibrary)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage picture(16, 12, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    const QString path = dir.filePath(QStringLiteral("red.heic"));
    ASSERT_TRUE(writeHeic(picture, path, 80));
    // The file opens with a box header: four bytes of size, then the type "ftyp" and the major
    // brand "heic". Reading 12 bytes and taking mid(4, 8) skips the size, so the check does not
    // depend on how long the box is.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // An ISO media file whose brand is HEIC.
    EXPECT_EQ(file.read(12).mid(4, 8), QByteArray("ftypheic"));
    // An unwritable place is a refusal, not a crash.
    EXPECT_FALSE(writeHeic(picture, QStringLiteral("/nonexistent/folder/red.heic"), 80));
}

TEST(EngineLibrariesTest, APdfsFirstPageIsDrawnThroughTheLoadedLibrary)
{
    // The 40 bounds the longer side, whichever that is. Empty PNG bytes decode to a null image,
    // which has to be caught before a pixel is asked for.
    const QImage page = QImage::fromData(pdfFirstPagePng(QStringLiteral(OMBREL_FIXTURES_DIR "/red-page.pdf"), 40),
                                         "PNG");
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(std::max(page.width(), page.height()), 40);
    // Limits rather than an exact colour leave room for rendering differences. Pure red (255, 0,
    // 0) passes both; a blank white page (255, 255, 255) passes the first but fails on green, so
    // both are needed.
    const QColor middle = page.pixelColor(page.width() / 2, page.height() / 2);
    EXPECT_GT(middle.red(), 200) << middle.name().toStdString();
    EXPECT_LT(middle.green(), 80) << middle.name().toStdString();
    EXPECT_TRUE(pdfFirstPagePng(QStringLiteral("/nonexistent.pdf"), 40).isEmpty());
}

// The helper lies where no engine library is: the app without them has no recorder, player, camera,
// sound nor queue, its voice says why it reads nothing, no HEIC is written, no PDF drawn, the
// desktop's calendars (of a home that keeps one) answer unconnected, no language is told, a calendar
// file holds no events, each web request fails on the next turn of the event loop, and the log
// names each library that could not be loaded, once.
TEST(EngineLibrariesTest, WithoutTheirLibrariesTheEnginesAreAbsentAndSayWhy)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString probe = QStringLiteral(OMBREL_TEST_TOOLS_DIR "/engine_probe");
    // The precondition of the whole test: a library lying beside the probe could be loaded, and
    // the absence checked below would not be one.
    for (const char *library : AppLibrary::fileNames)
        ASSERT_FALSE(QFileInfo::exists(QFileInfo(probe).dir().filePath(QLatin1String(library)))) << library;
    const QString config = dir.filePath(QStringLiteral("config"));
    ASSERT_TRUE(QDir().mkpath(config + QStringLiteral("/evolution/sources")));
    QFile source(config + QStringLiteral("/evolution/sources/trips.source"));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("[Data Source]\nDisplayName=Trips\nEnabled=true\nParent=local-stub\n\n[Calendar]\nBackendName=local\n");
    // Closed before the probe starts, so that the buffered text is on disk when the child reads
    // it.
    source.close();
    QProcess process;
    // Starts from the whole environment and replaces one variable, so the child keeps what else it
    // needs to run but reads its calendars from the folder made above.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    process.setProcessEnvironment(env);
    process.start(probe, {dir.path(), QStringLiteral(OMBREL_FIXTURES_DIR "/red-page.pdf"),
                          QStringLiteral(OMBREL_FIXTURES_DIR "/calendars/week.ics")});
    // False when the time runs out, so a probe that hangs fails here; the QProcess destructor then
    // kills it.
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0);
    // The output is compared whole, so the order and number of the probe's lines count too. "2
    // read" is one answer for each of the two watch calls on a calendar. "2 answered" without "
    // early" shows that neither callback ran inside httpGet.
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()),
              QStringLiteral("recorder: none\nplayer: none\ncamera: none\nsound: "
                             "none\nqueue: none\n"
                             "voice: the speech engine could not be "
                             "loaded\nheic: refused\npdf: none\n"
                             "desktop: 2 read, not connected\ndesktop: 2 read, not connected\n"
                             "language: unknown\nical: parsed, 0 events\n"
                             "language: unknown\nical: parsed, 0 events\n"
                             "http: 2 answered, the network library could not be loaded\n"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("red.heic"))));
    const QString log = QString::fromUtf8(process.readAllStandardError());
    for (const char *library : {AppLibrary::multimediaFileName, AppLibrary::speechOutputFileName,
                                AppLibrary::heifFileName, AppLibrary::pdfFileName})
        EXPECT_TRUE(log.contains(QLatin1String(library))) << library << "\n" << log.toStdString();
    // The probe asks for each of these twice (two calendars, two rounds of language and events,
    // two requests), so a count of 1 shows that the second try did not log again.
    for (const char *library :
         {AppLibrary::desktopCalendarFileName, AppLibrary::languageFileName, AppLibrary::icalFileName,
          AppLibrary::networkFileName})
        EXPECT_EQ(log.count(QLatin1String(library)), 1) << library << "\n" << log.toStdString();
}

// The same questions where the libraries lie beside the program: a copy of the probe in a folder
// with them (the build tree is not the tests' to write, nor its files theirs to link).
TEST(EngineLibrariesTest, TheLanguageAndTheCalendarFilesAreReadThroughTheLoadedLibraries)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString probe = dir.filePath(QStringLiteral("engine_probe"));
    // Copied rather than linked: a symbolic link, once resolved as self() resolves one, leads back
    // to the folder without libraries.
    ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREL_TEST_TOOLS_DIR "/engine_probe"), probe));
    // Just these two are put beside the copy. The other engines may still be absent, which is why
    // their lines are not looked at below.
    for (const char *library : {AppLibrary::languageFileName, AppLibrary::icalFileName})
        ASSERT_TRUE(QFile::link(QFileInfo(self()).dir().filePath(QLatin1String(library)),
                                dir.filePath(QLatin1String(library))));
    QProcess process;
    process.start(probe, {dir.path(), QStringLiteral(OMBREL_FIXTURES_DIR "/red-page.pdf"),
                          QStringLiteral(OMBREL_FIXTURES_DIR "/calendars/week.ics")});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
    EXPECT_EQ(lines.filter(QStringLiteral("language: de")).size(), 2) << lines.join('\n').toStdString();
    const QStringList ical = lines.filter(QStringLiteral("ical: parsed, "));
    // Two rounds print two lines; the ASSERT guards the index that follows.
    ASSERT_EQ(ical.size(), 2) << lines.join('\n').toStdString();
    EXPECT_NE(ical[0], QStringLiteral("ical: parsed, 0 events"));
    const QString log = QString::fromUtf8(process.readAllStandardError());
    for (const char *library : {AppLibrary::languageFileName, AppLibrary::icalFileName})
        EXPECT_FALSE(log.contains(QLatin1String(library))) << log.toStdString();
}

} // namespace
