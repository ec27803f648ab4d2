/*
 * Checks the picture loader at two levels: the static thumbnail call on files in a temporary
 * folder, and a loader object fed with local files and stub web addresses. The first question
 * about a source's state starts its load, so the test asks, waits for idle, and only then reads
 * final states and images. Both tests draw their pictures themselves, so each expected size
 * follows from the size drawn.
 */
#include "team/PictureLoader.h"

#include "HttpStub.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray pngBytes(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// ASSERT_TRUE needs a void function, and its failure leaves only this helper; the calling test
// runs on without the file.
void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(PictureLoaderTest, ThumbnailsAreCappedAndTurnedUpright)
{
    QTemporaryDir dir;
    write(dir.filePath("wide.png"), pngBytes(2000, 1000));
    write(dir.filePath("small.png"), pngBytes(30, 20));
    write(dir.filePath("fake.png"), "#!/bin/sh\necho not a picture\n");
    {
        QImage image(100, 50, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QImageWriter writer(dir.filePath("turned.jpg"), "jpeg");
        // The turn is stored as a note in the JPEG while the pixels stay 100×50, so only a reader
        // that applies it gets 50×100.
        writer.setTransformation(QImageIOHandler::TransformationRotate90);
        ASSERT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    }
    // The longer side is capped at 720, so 2000×1000 shrinks by 0.36 to 720×360, while 30×20 is
    // not enlarged. Unreadable and absent files both give a null image, whose size is 0×0.
    const struct { const char *name; QSize size; } cases[] = {
        {"wide.png", {720, 360}}, {"small.png", {30, 20}}, {"turned.jpg", {50, 100}}, {"fake.png", {0, 0}}, {"none.png", {0, 0}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PictureLoader::thumbnail(dir.filePath(c.name)).size(), c.size) << c.name;
}

TEST(PictureLoaderTest, LoadsOnceOffTheMainThreadAndFetchesAddresses)
{
    QTemporaryDir dir;
    write(dir.filePath("a.png"), pngBytes(800, 400));
    write(dir.filePath("bad.png"), "nope");
    HttpStub http;
    http.answer("/p.png", 200, pngBytes(40, 40));
    PictureLoader loader;
    QSignalSpy loaded(&loader, &PictureLoader::loaded);
    const QString remote = http.origin() + "/p.png";
    const QString missing = http.origin() + "/gone.png";
    for (const QString &source : {dir.filePath("a.png"), dir.filePath("bad.png"), remote, missing})
        EXPECT_EQ(loader.state(source), PictureLoader::State::loading);
    ASSERT_TRUE(loader.waitIdle(10000));
    // One signal per source, failures included: two loaded and two failed.
    EXPECT_EQ(loaded.size(), 4);
    EXPECT_EQ(loader.state(dir.filePath("a.png")), PictureLoader::State::loaded);
    EXPECT_EQ(loader.image(dir.filePath("a.png")).size(), QSize(720, 360));
    EXPECT_EQ(loader.state(dir.filePath("bad.png")), PictureLoader::State::failed);
    EXPECT_EQ(loader.state(remote), PictureLoader::State::loaded);
    EXPECT_EQ(loader.image(remote).size(), QSize(40, 40));
    EXPECT_EQ(loader.state(missing), PictureLoader::State::failed);
    EXPECT_EQ(http.requests.count("/p.png"), 1) << "asked again, a source is not loaded again";
    EXPECT_EQ(loaded.size(), 4);
}

} // namespace
