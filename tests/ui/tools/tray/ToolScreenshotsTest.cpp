// Renders the tray, downloads and clipboard pages with sample data into PNG files, when
// OMBREL_DOCS_DIR names the folder to write them to (the docs/ pictures); skipped otherwise.

#include "AppModelFixture.h"
#include "FakePasteboard.h"

#include "look/Theme.h"
#include "store/DownloadsStore.h"
#include "store/TrayStore.h"
#include "tools/clipboard/ClipboardHistory.h"
#include "ui/planner/home/HomeBlockView.h"
#include "ui/tools/clipboard/ClipboardView.h"
#include "ui/tools/tray/DownloadsView.h"
#include "ui/tools/tray/TrayView.h"
#include "ui/tools/translate/TranslateView.h"
#include "platform/Apertium.h"
#include "tools/translate/Translator.h"

#include "PageTestSupport.h"

#include <QBoxLayout>
#include <QDir>
#include <QFile>
#include <QImage>

namespace {

// The wait keeps the event loop running, so finished thumbnails can still be delivered and
// painted. A plain sleep would block them and the picture would show placeholders.
bool save(QWidget *widget, const QString &name)
{
    QTest::qWait(300); // thumbnails arrive off the main thread
    return saveScreenshot(widget, name);
}

// Each test fills one page with sample data, puts it in a notch panel and saves a picture of that
// panel. The sample files live under the test's own home folder.
class ToolScreenshotsTest : public AppModelTest
{
protected:
    void SetUp() override
    {
        AppModelTest::SetUp();
        // Skipping in SetUp() keeps the test body from running, but TearDown() still runs, which
        // is why the base SetUp() comes before it.
        if (screenshotFolder().isEmpty())
            GTEST_SKIP() << "set OMBREL_DOCS_DIR to a folder to write the page pictures";
        QDir().mkpath(screenshotFolder());
        files = homeDir() + QStringLiteral("/Files");
        QDir().mkpath(files);
    }

    // Writes a small file and returns its URL. The bytes reach the disk when the QFile closes at
    // the end of the function, so the file is complete by the time the caller has the URL.
    QUrl file(const QString &name, const QByteArray &bytes = "sample")
    {
        QFile f(files + QLatin1Char('/') + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return QUrl::fromLocalFile(f.fileName());
    }

    // Paints a diagonal blend from `a` at the top left to `b` at the bottom right, so the
    // thumbnails have something to show. The suffix of the name picks the image format.
    QUrl picture(const QString &name, QColor a, QColor b)
    {
        QImage image(640, 420, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                // The cast comes before the division; whole numbers would give 0 everywhere. At
                // the middle, x 320 and y 210, this is 530 / 1060 = 0.5, an even mix of both
                // colours.
                const qreal t = qreal(x + y) / (image.width() + image.height());
                image.setPixelColor(x, y, QColor::fromRgbF(a.redF() * (1 - t) + b.redF() * t,
                                                           a.greenF() * (1 - t) + b.greenF() * t,
                                                           a.blueF() * (1 - t) + b.blueF() * t));
            }
        const QString path = files + QLatin1Char('/') + name;
        image.save(path);
        return QUrl::fromLocalFile(path);
    }

    QString files;
};

TEST_F(ToolScreenshotsTest, Tray)
{
    makeModel();
    model->roots().tray().add({picture("Beach.jpg", QColor(30, 140, 200), QColor(240, 200, 120)),
                       file("Quarterly report 2025.pdf", "%PDF-1.4"), file("Notes.txt"),
                       picture("Sketch.png", QColor(60, 40, 90), QColor(220, 90, 120)), file("Budget.xlsx")},
                      false);
    auto *view = new TrayView(*model);
    // The panel is a local of the test, so it goes before TearDown() takes the model the view
    // refers to.
    std::unique_ptr<QWidget> panel(notchScreenshotPanel(view));
    ASSERT_TRUE(showPage(*panel, QSize(880, 190)));
    EXPECT_TRUE(save(panel.get(), QStringLiteral("tray.png")));
}

TEST_F(ToolScreenshotsTest, Downloads)
{
    const QString folder = homeDir() + QStringLiteral("/Downloads");
    QDir().mkpath(folder);
    // Set before makeModel(), so the model's downloads store looks at this folder and not at
    // another.
    setLaunchArguments({"-NotchDownloadsDir", folder});
    for (const char *name : {"invoice-2025-04.pdf", "holiday-photos.zip", "setup-tool.AppImage",
                             "Meeting notes from the planning session.docx", "podcast-episode-42.mp3", "wallpaper.png"}) {
        // The files stay empty: the name alone gives a row its title and kind.
        QFile f(folder + QLatin1Char('/') + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    makeModel();
    // Reads the folder now, rather than leaving the picture to depend on when a change is noticed.
    model->roots().downloads().rescan();
    // No opener or reveal service is passed, since nothing is clicked for a picture.
    auto *view = new DownloadsView(model->roots().downloads(), 2, nullptr, nullptr);
    std::unique_ptr<QWidget> panel(notchScreenshotPanel(view));
    ASSERT_TRUE(showPage(*panel, QSize(760, 190)));
    EXPECT_TRUE(save(panel.get(), QStringLiteral("downloads.png")));
}

TEST_F(ToolScreenshotsTest, Clipboard)
{
    FakePasteboard pasteboard;
    ClipboardHistory history(pasteboard, nullptr, dataDir());
    // Has to come before the copies below, or the history would not be listening when they happen.
    history.start();
    for (const char *text : {"https://example.org/docs/getting-started", "{\"name\": \"Ombrel\", \"tabs\": 12}",
                             "Thanks for the quick reply!\nI'll send the files tomorrow.", "DE89 3704 0044 0532 0130 00",
                             "1735689600"})
        pasteboard.copy(QString::fromUtf8(text));
    // The newest copy comes first: the number copied last is at 0, so the account number copied
    // just before it is at 1. Adding a sample after it would shift this index.
    history.setName(history.items().at(1).id, QStringLiteral("IBAN"));
    auto *view = new ClipboardView(history, false);
    std::unique_ptr<QWidget> panel(notchScreenshotPanel(view));
    ASSERT_TRUE(showPage(*panel, QSize(640, 300)));
    EXPECT_TRUE(save(panel.get(), QStringLiteral("clipboard.png")));
}

TEST_F(ToolScreenshotsTest, Translate)
{
    // Apertium's French to English pair, answering as it would.
    class Engine final : public TranslationEngine
    {
    public:
        bool isInstalled() override { return true; }
        QList<Pair> pairs() override { return {{"fr", "en", "fra-eng"}, {"en", "fr", "eng-fra"}, {"es", "en", "spa-eng"}}; }
        Availability status(const QString &, const QString &) override { return Availability::installed; }
        void translate(const QString &, const QString &, const QString &, QObject *,
                       std::function<void(const std::optional<QString> &, const QString &)> done) override
        {
            // Ignores the text it is given, so this sentence and the French input below have to be
            // changed together.
            done(QStringLiteral("The meeting is moved to Thursday at ten o'clock."), QString());
        }
    } engine;
    // Always reports French with a confidence of 0.9, so no source language has to be set.
    Translator translator(&engine, [](const QString &) { return std::optional<DetectedLanguage>(DetectedLanguage{"fr", 0.9}); });
    translator.setTarget(QStringLiteral("en"));
    translator.setInput(QStringLiteral("La réunion est déplacée à jeudi à dix heures."));
    // Asked for before the view exists, so the page opens on its finished state.
    translator.schedule(true);
    auto *view = new TranslateView(translator, false);
    std::unique_ptr<QWidget> panel(notchScreenshotPanel(view));
    ASSERT_TRUE(showPage(*panel, QSize(760, 200)));
    EXPECT_TRUE(save(panel.get(), QStringLiteral("translate.png")));
}

} // namespace
