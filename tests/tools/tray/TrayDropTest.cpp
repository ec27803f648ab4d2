/*
 * Covers what happens to something dropped on the tray: reading its formats into files, data or
 * text, deciding whether the enabled features accept it, and naming the file that dropped data is
 * saved under. The first two work on mime data built in memory, so nothing is dragged and no file
 * has to exist.
 */
#include "tools/tray/TrayDrop.h"

#include <QMimeData>

#include <gtest/gtest.h>

namespace {

struct Format
{
    const char *type;
    QByteArray data;
};

// Formats are given as raw bytes under their type names, the way another program offers them.
std::unique_ptr<QMimeData> mime(const QList<Format> &formats)
{
    auto m = std::make_unique<QMimeData>();
    for (const Format &f : formats)
        m->setData(QString::fromLatin1(f.type), f.data);
    return m;
}

const QSet<Feature> kBoth{Feature::tray, Feature::note};

TEST(TrayDrop, ReadsFilesDataAndText)
{
    struct Case
    {
        const char *what;
        QList<Format> formats;
        int files;
        std::optional<QString> dataFormat;
        std::optional<QString> text;
        bool textOnly;
    };
    // Files win over everything offered beside them: their paths as text and a picture of the same
    // file are both ignored. A link that is not a local file gives no file, so its text is used.
    // HTML never counts as data, but a picture next to text does, and the drop is then not text
    // alone.
    const QList<Case> cases{
        {"file manager files come with their paths as text",
         {{"text/uri-list", "file:///tmp/a.pdf\r\nfile:///tmp/b.txt\r\n"}, {"text/plain", "/tmp/a.pdf\n/tmp/b.txt"}},
         2, std::nullopt, std::nullopt, false},
        {"a picture", {{"image/png", "\x89PNG"}}, 0, QStringLiteral("image/png"), std::nullopt, false},
        {"other data", {{"application/pdf", "%PDF"}}, 0, QStringLiteral("application/pdf"), std::nullopt, false},
        {"plain text", {{"text/plain", "hello"}}, 0, std::nullopt, QStringLiteral("hello"), true},
        {"rich text is text, not data", {{"text/html", "<b>x</b>"}, {"text/plain", "x"}}, 0, std::nullopt,
         QStringLiteral("x"), true},
        {"a web link lands as text", {{"text/uri-list", "https://example.org/\r\n"}, {"text/plain", "https://example.org/"}},
         0, std::nullopt, QStringLiteral("https://example.org/"), true},
        {"a file and its picture are the file", {{"text/uri-list", "file:///tmp/p.png\r\n"}, {"image/png", "x"}}, 1,
         std::nullopt, std::nullopt, false},
        {"text with a picture is not text alone", {{"image/jpeg", "x"}, {"text/plain", "caption"}}, 0,
         QStringLiteral("image/jpeg"), QStringLiteral("caption"), false},
        {"nothing of use", {{"text/uri-list", ""}}, 0, std::nullopt, std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The mime data is gone after this statement, so the drop must carry its own copy of what
        // it read.
        const TrayDrop drop = TrayDrop::read(*mime(c.formats));
        EXPECT_EQ(drop.files.size(), c.files);
        EXPECT_EQ(drop.dataFormat, c.dataFormat);
        EXPECT_EQ(drop.text, c.text);
        EXPECT_EQ(drop.isTextOnly(), c.textOnly);
        EXPECT_EQ(drop.targetTab(), c.textOnly ? NotchTab::home : NotchTab::tray);
    }
}

TEST(TrayDrop, AcceptsByFeatureAndNeverDuringTheTraysOwnDrag)
{
    const auto files = TrayDrop::read(*mime({{"text/uri-list", "file:///tmp/a.pdf\r\n"}}));
    const auto text = TrayDrop::read(*mime({{"text/plain", "note this"}}));
    const auto mixed = TrayDrop::read(*mime({{"image/png", "x"}, {"text/plain", "t"}}));
    struct Case
    {
        const char *what;
        const TrayDrop &drop;
        QSet<Feature> features;
        bool dragging;
        bool accepted;
    };
    // Files need the tray feature, and text alone needs the note. Text with a picture counts as
    // data, so the note is not enough. A drag that began in the tray is refused even with both
    // features on.
    const QList<Case> cases{
        {"files", files, kBoth, false, true},
        {"files while the tray drags", files, kBoth, true, false},
        {"files without the tray", files, {Feature::note}, false, false},
        {"text without the note", text, {Feature::tray}, false, false},
        {"text without the tray", text, {Feature::note}, false, true},
        {"text and a picture need the tray", mixed, {Feature::note}, false, false},
        {"nothing", TrayDrop{}, kBoth, false, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(acceptsTrayDrop(c.drop, c.features, c.dragging), c.accepted) << c.what;
}

TEST(TrayDrop, DroppedNamesAreOneSafeFileName)
{
    struct Case
    {
        std::optional<QString> suggested;
        QString tempExtension;
        QString format;
        QString name;
    };
    // Slashes, line breaks and each ".." become an underscore, and a leading dash goes.
    // "../../etc/passwd" is thus four underscores and "etc_passwd", while "...hidden" keeps its
    // third dot. With no stem left the name is "Dropped File". Without a temporary extension, the
    // format supplies one: image/jpeg gives jpg, and an unknown type gives none.
    const QList<Case> cases{
        {QStringLiteral("Screenshot.PNG"), "png", "image/png", "Screenshot.png"},
        {std::nullopt, "", "image/jpeg", "Dropped File.jpg"},
        {QStringLiteral(".png"), "png", "image/png", "Dropped File.png"},
        {std::nullopt, "", "application/x-unknown-thing", "Dropped File"},
        {QStringLiteral("../../etc/passwd"), "", "application/x-unknown-thing", "____etc_passwd"},
        {QStringLiteral("-rf evil\n.png"), "", "image/png", "rf evil_.png"},
        {QStringLiteral("...hidden"), "", "application/x-unknown-thing", "_.hidden"},
        {QStringLiteral("a/b.txt"), "txt", "text/plain", "a_b.txt"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(droppedFileName(c.suggested, c.tempExtension, c.format), c.name) << c.name.toStdString();
}

} // namespace
