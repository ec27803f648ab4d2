/*
 * Runs the tray's file tools on real files in a test home: zipping, re-encoding pictures,
 * converting videos, planning the menu, wording the notices, telling programs from documents, and
 * making thumbnails. Inputs go into an In folder and results into Out, and results are read back
 * with libarchive, libheif or Qt instead of trusting the returned path alone. Programs are found
 * through PATH, which tests change to control ffmpeg. The thumbnail tests at the end run the cache
 * on a worker thread, with a fake D-Bus service in the last one.
 */
#include "tools/tray/FileOpening.h"
#include "tools/tray/ThumbnailCache.h"
#include "tools/tray/TrayMenu.h"
#include "tools/tray/TrayTools.h"

#include "PrivateBus.h"
#include "TestEnvironment.h"

#include "platform/DesktopThumbnails.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTimer>
#include <QtConcurrent>

#include <libheif/heif.h>

#include <archive.h>
#include <archive_entry.h>

namespace {

class TrayToolsTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        // The base sets up the home first; both folders below are placed inside it.
        DataFolderTest::SetUp();
        out = homeDir() + QStringLiteral("/Out");
        in = homeDir() + QStringLiteral("/In");
        QDir().mkpath(out);
        QDir().mkpath(in);
    }

    // The relative path may contain folders, which are created, and may even climb out with "../".
    // The file is closed when f goes out of scope, so its bytes are on disk by the time a test
    // uses the URL.
    QUrl file(const QString &relative, const QByteArray &bytes)
    {
        const QString path = in + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return QUrl::fromLocalFile(path);
    }

    // The extension in the name decides the format that is written.
    QUrl picture(const QString &name, int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(QColor(40, 120, 200));
        const QString path = in + QLatin1Char('/') + name;
        EXPECT_TRUE(image.save(path));
        return QUrl::fromLocalFile(path);
    }

    // Entry names and contents of a zip, read back.
    static QMap<QString, QByteArray> entries(const QString &zip)
    {
        QMap<QString, QByteArray> out;
        archive *a = archive_read_new();
        archive_read_support_format_zip(a);
        // An archive that can't be opened gives an empty map, which then fails the caller's
        // comparison.
        if (archive_read_open_filename(a, QFile::encodeName(zip).constData(), 1 << 16) != ARCHIVE_OK) {
            archive_read_free(a);
            return out;
        }
        archive_entry *entry = nullptr;
        while (archive_read_next_header(a, &entry) == ARCHIVE_OK) {
            // The size comes from the entry's header. Folders and empty files have nothing to
            // read, so the read is skipped for them.
            QByteArray data(int(archive_entry_size(entry)), Qt::Uninitialized);
            if (!data.isEmpty())
                archive_read_data(a, data.data(), size_t(data.size()));
            // Keyed by name, so two entries of the same name would show up as one.
            out.insert(QString::fromUtf8(archive_entry_pathname_utf8(entry)), data);
        }
        archive_read_free(a);
        return out;
    }

    QString out;
    QString in;
};

TEST_F(TrayToolsTest, ZipsOneFileAtTheTopAndSeveralInAFolderNeverOverwriting)
{
    // A fixed local time, because an archive of several items carries it in its name: 5 March,
    // 14:07 becomes "Tray 5 Mar 14.07".
    const QDateTime at(QDate(2025, 3, 5), QTime(14, 7), Qt::LocalTime);
    const QUrl report = file(QStringLiteral("Report.pdf"), "%PDF-1");
    const auto one = TrayTools::zip({report}, out, at);
    ASSERT_TRUE(one);
    EXPECT_EQ(QFileInfo(*one).fileName(), "Report.zip");
    EXPECT_EQ(entries(*one), (QMap<QString, QByteArray>{{"Report.pdf", "%PDF-1"}}));
    // The same call again finds Report.zip taken and counts up instead of replacing it.
    EXPECT_EQ(QFileInfo(*TrayTools::zip({report}, out, at)).fileName(), "Report 2.zip");

    const QUrl a = file(QStringLiteral("a/notes.txt"), "first");
    const QUrl b = file(QStringLiteral("b/notes.txt"), "second");
    // The file is made only to get its folder: the URL passed on is that of Photos, whose contents
    // must be packed with their path.
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(file(QStringLiteral("Photos/x.txt"), "x").toLocalFile()).absolutePath());
    const auto several = TrayTools::zip({a, b, folder}, out, at);
    ASSERT_TRUE(several);
    EXPECT_EQ(QFileInfo(*several).fileName(), "Tray 5 Mar 14.07.zip");
    // Everything sits in one folder named like the archive. Both inputs are called notes.txt, so
    // the second is renamed inside the zip; otherwise one would hide the other when unpacked.
    const auto got = entries(*several);
    EXPECT_EQ(got.value("Tray 5 Mar 14.07/notes.txt"), "first");
    EXPECT_EQ(got.value("Tray 5 Mar 14.07/notes 2.txt"), "second");
    EXPECT_EQ(got.value("Tray 5 Mar 14.07/Photos/x.txt"), "x");

    // A missing input fails and leaves no archive.
    EXPECT_FALSE(TrayTools::zip({QUrl::fromLocalFile(in + "/gone.pdf")}, out, at));
    EXPECT_FALSE(QFileInfo::exists(out + "/gone.zip"));
}

// A fresh home has no Downloads: the tools make the folder they write to, and where it can't
// be made (under a file) the notice names it.
TEST_F(TrayToolsTest, AMissingOutputFolderIsMadeOrNamed)
{
    const QDateTime at(QDate(2025, 3, 5), QTime(14, 7), Qt::LocalTime);
    const QUrl report = file(QStringLiteral("Report.pdf"), "%PDF-1");
    const QString downloads = homeDir() + QStringLiteral("/Downloads");
    QDir(downloads).removeRecursively();
    ASSERT_FALSE(QFileInfo::exists(downloads));
    const auto archive = TrayTools::zip({report}, downloads, at);
    ASSERT_TRUE(archive);
    EXPECT_EQ(*archive, downloads + "/Report.zip");
    EXPECT_EQ(TrayMenu::zipNotice(archive, downloads), "Report.zip is in Downloads");

    const QString pictures = homeDir() + QStringLiteral("/Pictures/Smaller");
    const QStringList smaller = TrayTools::reencodeImages({picture(QStringLiteral("p.png"), 40, 30)}, 0, QString(), "png", 90, pictures);
    ASSERT_EQ(smaller.size(), 1);
    EXPECT_EQ(QFileInfo(smaller.first()).absolutePath(), pictures);

    // Report.pdf is a regular file, so no folder can be created beneath it. This fails whatever
    // the user's rights are, unlike a folder that is merely write-protected.
    const QString blocked = report.toLocalFile() + QStringLiteral("/Out");
    EXPECT_FALSE(TrayTools::zip({report}, blocked, at));
    // No archive alone gives the short notice; the folder is named because it does not exist. The
    // notices test below has the same failure with an existing folder.
    EXPECT_EQ(TrayMenu::zipNotice(std::nullopt, blocked),
              "Couldn't make the zip: the folder " + blocked + " is missing and can't be made");
    EXPECT_TRUE(TrayTools::reencodeImages({picture(QStringLiteral("q.png"), 40, 30)}, 0, QString(), "png", 90, blocked).isEmpty());
    EXPECT_EQ(TrayMenu::conversionNotice({}, {report}, blocked),
              "Couldn't convert them: the folder " + blocked + " is missing and can't be made");
}

TEST_F(TrayToolsTest, PicturesAreReencodedAndNonPicturesSkipped)
{
    const QUrl photo = picture(QStringLiteral("photo.png"), 4000, 3000);
    const QUrl text = file(QStringLiteral("readme.txt"), "hi");
    const QUrl bare = file(QStringLiteral("noextension"), "x");
    // The limit applies to the longer side: 4000 x 3000 becomes 2048 wide and 3000 * 2048 / 4000 =
    // 1536 high. The text file and the one without an extension are left out of the result without
    // spoiling the rest.
    const QStringList smaller = TrayTools::reencodeImages({photo, text, bare}, 2048, " (smaller)", "jpeg", 72, out);
    ASSERT_EQ(smaller.size(), 1);
    EXPECT_EQ(QFileInfo(smaller.first()).fileName(), "photo (smaller).jpg");
    QImageReader reader(smaller.first());
    EXPECT_EQ(reader.format(), "jpeg");
    EXPECT_EQ(reader.size(), QSize(2048, 1536));

    // A limit of 0 means no scaling, and an empty suffix keeps the plain name.
    const QStringList converted = TrayTools::reencodeImages({photo}, 0, QString(), "png", 90, out);
    ASSERT_EQ(converted.size(), 1);
    EXPECT_EQ(QImageReader(converted.first()).size(), QSize(4000, 3000));
    EXPECT_TRUE(TrayTools::reencodeImages({text, bare}, 0, QString(), "png", 90, out).isEmpty());

    // HEIC keeps the picture's own size; read back through libheif.
    const QStringList heic = TrayTools::reencodeImages({photo}, 0, QString(), "heic", 90, out);
    ASSERT_EQ(heic.size(), 1);
    EXPECT_EQ(QFileInfo(heic.first()).fileName(), "photo.heic");
    heif_context *context = heif_context_alloc();
    ASSERT_EQ(heif_context_read_from_file(context, QFile::encodeName(heic.first()).constData(), nullptr).code,
              heif_error_Ok);
    heif_image_handle *handle = nullptr;
    ASSERT_EQ(heif_context_get_primary_image_handle(context, &handle).code, heif_error_Ok);
    EXPECT_EQ(heif_image_handle_get_width(handle), 4000);
    EXPECT_EQ(heif_image_handle_get_height(handle), 3000);
    heif_image_handle_release(handle);
    heif_context_free(context);
}

TEST_F(TrayToolsTest, VideosGoThroughFfmpegAndAFailureLeavesNothing)
{
    // The fixtures' bin folder goes in front, so a program there is found before an installed one.
    // The rest of PATH stays usable.
    qputenv("PATH", QByteArray(OMBREL_FIXTURES_DIR "/bin:") + qgetenv("PATH"));
    const QUrl clip = file(QStringLiteral("clip.mov"), "moov");
    const QUrl broken = file(QStringLiteral("fail.mov"), "moov");
    // Reaches the Out folder from In to occupy the name the first conversion would use.
    file(QStringLiteral("../Out/clip.mp4"), "taken");
    const QStringList written = TrayTools::convertVideos({clip, broken}, out);
    ASSERT_EQ(written.size(), 1);
    EXPECT_EQ(QFileInfo(written.first()).fileName(), "clip 2.mp4");
    EXPECT_GT(QFileInfo(written.first()).size(), 0);
    // The whole folder is listed, so a half-written file from the failed clip would show up here,
    // as would a lost clip.mp4.
    EXPECT_EQ(QDir(out).entryList(QDir::Files), (QStringList{"clip 2.mp4", "clip.mp4"}));
}

TEST_F(TrayToolsTest, MenuOffersWhatTheFilesAllow)
{
    struct Case
    {
        QStringList files;
        bool ffmpeg;
        QStringList titles;
    };
    const QStringList tail{"Copy All to Folder…", "Move All to Folder…", "-", "Clear Tray"};
    // Kinds are told by extension, in either case, so b.JPG counts and "picture" does not. Titles
    // follow the counts: two pictures give "Make Images Smaller", one gives "Make Image Smaller",
    // while "Convert Images To" stays plural. A lone file is "Zip", several are "Zip All".
    const QList<Case> cases{
        {{}, true, tail},
        {{"report.pdf"}, true, QStringList{"Zip", "-"} + tail},
        {{"a.png", "b.JPG", "c.mov"}, true,
         QStringList{"Zip All", "Make Images Smaller", "Convert Images To", "Convert Video to MP4", "-"} + tail},
        {{"picture", "d.mp4", "e.mkv"}, true, QStringList{"Zip All", "Convert Videos to MP4", "-"} + tail},
        {{"one.heic"}, true, QStringList{"Zip", "Make Image Smaller", "Convert Images To", "-"} + tail},
        // Without ffmpeg the conversion, which could only fail, is not offered.
        {{"a.png", "c.mov"}, false, QStringList{"Zip All", "Make Image Smaller", "Convert Images To", "-"} + tail},
        {{"d.mp4"}, false, QStringList{"Zip", "-"} + tail},
    };
    // Saved because the loop replaces PATH entirely; it is put back after the last case.
    const QByteArray path = qgetenv("PATH");
    const QString empty = homeDir() + QStringLiteral("/no-programs");
    QDir().mkpath(empty);
    for (const Case &c : cases) {
        // PATH holds just one folder here, so an ffmpeg installed on the computer can't change the
        // cases that expect none.
        qputenv("PATH", c.ffmpeg ? QByteArray(OMBREL_FIXTURES_DIR "/bin") : QFile::encodeName(empty));
        QList<QUrl> urls;
        for (const QString &f : c.files)
            urls.append(QUrl::fromLocalFile(in + QLatin1Char('/') + f));
        EXPECT_EQ(TrayMenu::titles(TrayMenu::plan(urls)), c.titles)
            << c.files.join(',').toStdString() << (c.ffmpeg ? " with ffmpeg" : " without ffmpeg");
    }
    qputenv("PATH", path);
}

TEST_F(TrayToolsTest, NoticesNameTheRealFolderAndTheSavings)
{
    const QUrl big = file(QStringLiteral("big.bin"), QByteArray(1000000, 'x'));
    const QUrl small = file(QStringLiteral("small.bin"), QByteArray(355000, 'x'));
    // 355,000 of 1,000,000 bytes remain, a saving of 64.5 %, shown as 64. A result that grew, or
    // an original that can't be found, gives no text at all.
    EXPECT_EQ(TrayTools::savingsText({big}, {small}), std::optional<QString>("64% smaller"));
    EXPECT_EQ(TrayTools::savingsText({small}, {big}), std::nullopt);
    EXPECT_EQ(TrayTools::savingsText({QUrl::fromLocalFile(in + "/none")}, {small}), std::nullopt);

    EXPECT_EQ(TrayMenu::zipNotice(out + "/Report.zip", out), "Report.zip is in Out");
    EXPECT_EQ(TrayMenu::zipNotice(std::nullopt, out), "Couldn't make the zip");
    // The small file is listed twice and counts twice: 710,000 against 1,000,000 bytes is 29 %
    // less. The slash at the end of the folder must not leave its name empty.
    EXPECT_EQ(TrayMenu::conversionNotice({small.toLocalFile(), small.toLocalFile()}, {big}, homeDir() + "/Downloads/"),
              "2 files in Downloads · 29% smaller");
    // The result is larger than the original here, so the notice ends after the folder.
    EXPECT_EQ(TrayMenu::conversionNotice({big.toLocalFile()}, {small}, out), "big.bin in Out");
    EXPECT_EQ(TrayMenu::conversionNotice({}, {small}, out), "Couldn't convert them");
    EXPECT_EQ(TrayMenu::convertingNotice(1), "Converting the video…");
    EXPECT_EQ(TrayMenu::convertingNotice(2), "Converting 2 videos…");
    EXPECT_EQ(TrayMenu::transferFailure(1, true), "1 file couldn't be moved.");
    EXPECT_EQ(TrayMenu::transferFailure(3, false), "3 files couldn't be copied.");
}

TEST_F(TrayToolsTest, ProgramsAreRevealedNotOpened)
{
    const QUrl script = file(QStringLiteral("install.sh"), "#!/bin/sh\n");
    const QUrl entry = file(QStringLiteral("app.desktop"), "[Desktop Entry]\n");
    const QUrl image = file(QStringLiteral("Tool.AppImage"), "ELF");
    const QUrl plain = file(QStringLiteral("exec"), "data");
    // This name has no extension to go by, so the execute permission must be enough. The script
    // above is the opposite case: it was never made executable and is recognised all the same.
    QFile::setPermissions(plain.toLocalFile(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QUrl pdf = file(QStringLiteral("paper.pdf"), "%PDF-1.4");
    // Folders normally carry execute permission too, where it means they may be entered. They must
    // still open as folders.
    const QUrl folder = QUrl::fromLocalFile(in);
    for (const QUrl &u : {script, entry, image, plain})
        EXPECT_TRUE(opensAsProgram(u.toLocalFile())) << u.toLocalFile().toStdString();
    for (const QUrl &u : {pdf, folder})
        EXPECT_FALSE(opensAsProgram(u.toLocalFile())) << u.toLocalFile().toStdString();
}

TEST_F(TrayToolsTest, ThumbnailsAreMadeOnceAndOnlyForPictures)
{
    ThumbnailCache cache;
    const QUrl photo = picture(QStringLiteral("wide.png"), 400, 200);
    EXPECT_FALSE(cache.cached(photo.toLocalFile()));
    const auto made = cache.make(photo.toLocalFile());
    ASSERT_TRUE(made);
    // The longer side is brought to 112 and the shape kept: 200 * 112 / 400 = 56.
    EXPECT_EQ(made->size(), QSize(112, 56));
    // The second request for an unchanged file must come from the cache. The count is checked
    // before the two failing calls, so they have no part in it.
    cache.make(photo.toLocalFile());
    EXPECT_EQ(cache.makes(), 1);
    EXPECT_FALSE(cache.make(file(QStringLiteral("t.txt"), "text").toLocalFile()));
    EXPECT_FALSE(cache.make(in + QStringLiteral("/missing.png")));
}

// The desktop's thumbnail service as a test plays it: every Queue writes a green picture into
// the freedesktop cache for the file, then says Ready and Finished for its handle.
class FakeThumbnailService final : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.thumbnails.Thumbnailer1")

public:
    explicit FakeThumbnailService(const QDBusConnection &bus)
        : m_bus(bus)
    {
    }

    QStringList asked;

public Q_SLOTS:
    // Qt exports this slot under its name and argument types, so both have to match what a client
    // of the thumbnailer interface calls. The flavour, scheduler and handle to drop are not used.
    uint Queue(const QStringList &uris, const QStringList &mimeTypes, const QString &, const QString &, uint)
    {
        // Counted from the types seen so far, so the first call gets 1 and no call gets 0.
        const uint handle = uint(asked.size() + 1);
        asked += mimeTypes;
        for (const QString &uri : uris) {
            const QString path = QUrl(uri).toLocalFile();
            QImage green(128, 64, QImage::Format_RGB32);
            green.fill(Qt::green);
            // The freedesktop cache ties a thumbnail to its file through these two texts. A reader
            // may reject the picture as out of date if the address or the modification time
            // differs.
            green.setText(QStringLiteral("Thumb::URI"), uri);
            green.setText(QStringLiteral("Thumb::MTime"),
                          QString::number(QFileInfo(path).lastModified().toSecsSinceEpoch()));
            // Uses the cache's own path function, so the picture lands where the cache will look
            // for it.
            const QString target = ThumbnailCache::cachePath(path, QStringLiteral("normal"));
            QDir().mkpath(QFileInfo(target).absolutePath());
            green.save(target, "PNG");
        }
        // Sent from the event loop after Queue has returned. The caller needs the handle from the
        // reply to recognise the signals that belong to it.
        QTimer::singleShot(0, this, [this, handle, uris] {
            const QString path = QStringLiteral("/org/freedesktop/thumbnails/Thumbnailer1");
            const QString interface = QStringLiteral("org.freedesktop.thumbnails.Thumbnailer1");
            // Built by hand because the class declares no Qt signals. Ready goes before Finished,
            // since Finished ends the wait for this handle.
            QDBusMessage ready = QDBusMessage::createSignal(path, interface, QStringLiteral("Ready"));
            ready << handle << uris;
            m_bus.send(ready);
            QDBusMessage finished = QDBusMessage::createSignal(path, interface, QStringLiteral("Finished"));
            finished << handle;
            m_bus.send(finished);
        });
        return handle;
    }

private:
    QDBusConnection m_bus;
};

// Made off the main thread, as the tray makes them, while the main thread answers the bus.
std::optional<QImage> makeInBackground(ThumbnailCache &cache, const QString &path)
{
    // The cache is captured by reference, which holds because this function does not return before
    // the work is done.
    QFuture<std::optional<QImage>> future = QtConcurrent::run([&cache, path] { return cache.make(path); });
    // Waiting on the future directly would block this thread, and the fake service, which lives on
    // it, could never answer. Each round handles events for at most 20 ms and then looks again.
    while (!future.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return future.result();
}

// The centre is well away from edges, where scaling could mix in other colours.
QRgb middle(const QImage &image)
{
    return image.pixel(image.width() / 2, image.height() / 2);
}

// PDFs and videos: without a thumbnail service, the first page and a frame of our own making.
TEST_F(TrayToolsTest, PdfsAndVideosGetThumbnailsOfTheirOwn)
{
    ThumbnailCache cache;
    struct Case
    {
        const char *fixture;
        QSize size;
        QColor colour;
    };
    // The sizes show that the shape is kept: the page is 2:1, the clip 4:3, and both come out 112
    // wide.
    const Case cases[] = {
        {"red-page.pdf", QSize(112, 56), Qt::red},
        {"blue-clip.mp4", QSize(112, 84), Qt::blue},
    };
    for (const Case &c : cases) {
        const QString path = in + QLatin1Char('/') + QString::fromLatin1(c.fixture);
        ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREL_FIXTURES_DIR "/") + QString::fromLatin1(c.fixture), path));
        const auto made = makeInBackground(cache, path);
        ASSERT_TRUE(made) << c.fixture << " (ffmpegthumbnailer and Poppler come with scripts/install-deps.sh)";
        EXPECT_EQ(made->size(), c.size) << c.fixture;
        const QColor seen(middle(*made));
        // Video coding and rendering shift colours a little, so each channel may be off by 40. For
        // red that means at least 215 in red and at most 40 in the others.
        EXPECT_NEAR(seen.red(), c.colour.red(), 40) << c.fixture;
        EXPECT_NEAR(seen.green(), c.colour.green(), 40) << c.fixture;
        EXPECT_NEAR(seen.blue(), c.colour.blue(), 40) << c.fixture;
    }
    // It starts like a PDF but has no page, so the result is empty and not a blank picture.
    EXPECT_FALSE(makeInBackground(cache, file(QStringLiteral("broken.pdf"), "%PDF-1.4 nothing").toLocalFile()));
}

// Where the desktop runs a thumbnail service, it is asked first and its picture is taken.
TEST_F(TrayToolsTest, TheDesktopsThumbnailServiceIsAskedWhenItRuns)
{
    // A bus of the test's own, so a thumbnail service on the real desktop neither answers nor is
    // disturbed.
    PrivateBus bus;
    ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
    QDBusConnection serviceSide = bus.connection(QStringLiteral("thumbnail-service"));
    FakeThumbnailService service(serviceSide);
    // The object is exported before the name is claimed: once a client can see the name, a call to
    // it already finds something to answer.
    ASSERT_TRUE(serviceSide.registerObject(QStringLiteral("/org/freedesktop/thumbnails/Thumbnailer1"), &service,
                                           QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(serviceSide.registerService(QStringLiteral("org.freedesktop.thumbnails.Thumbnailer1")));
    // A second connection, so that calls and signals travel over the bus as they do between two
    // programs.
    QDBusConnection appSide = bus.connection(QStringLiteral("app"));

    ThumbnailCache cache;
    // The cache gets a function that makes the client, not the client itself. The connection is
    // captured by value.
    cache.setDesktopThumbnails([appSide] { return makeDesktopThumbnails(appSide); });
    const QString pdf = in + QStringLiteral("/page.pdf");
    ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREL_FIXTURES_DIR "/red-page.pdf"), pdf));
    const auto made = makeInBackground(cache, pdf);
    ASSERT_TRUE(made);
    // One entry means one request, and the type was worked out as PDF before asking.
    EXPECT_EQ(service.asked, QStringList{"application/pdf"});
    EXPECT_EQ(QColor(middle(*made)), QColor(Qt::green)) << "the service's picture, not our own page";
    // The service's 128 x 64 picture is scaled like any other: 64 * 112 / 128 = 56.
    EXPECT_EQ(made->size(), QSize(112, 56));
}

} // namespace

#include "TrayToolsTest.moc"
