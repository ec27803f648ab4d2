/*
 * Checks how pictures and file links are taken out of a reply's Markdown: parts() cuts a block
 * into words and pictures, cleanTarget() turns a raw link target into a usable path, and
 * fileLinks() rewrites links to absolute paths as file addresses. splitMadeFiles() then sorts the
 * files a member made into pictures and others, by extension and by whether they exist.
 */
#include "team/MarkdownMedia.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using MarkdownMedia::Part;

Part words(const char *text)
{
    return {Part::Kind::words, QString::fromUtf8(text), {}};
}

Part picture(const char *alt, const char *target)
{
    return {Part::Kind::picture, QString::fromUtf8(alt), QString::fromUtf8(target)};
}

// Writes a list of parts as text for the failure message, with W for words and P for a picture, so
// a wrong cut can be read at once.
std::string shown(const QList<Part> &parts)
{
    std::string out;
    for (const Part &p : parts)
        out += (p.kind == Part::Kind::words ? "W[" : "P[") + p.text.toStdString() + "|" + p.target.toStdString() + "] ";
    return out;
}

TEST(MarkdownMediaTest, PartsCutPicturesOutOfTheWords)
{
    // Words are kept on both sides of a cut even when they are empty, so a block that is only a
    // picture gives three parts. A repeated target drops its second picture but still cuts the
    // words there, which is why that case ends in " and " followed by an empty part.
    const struct { const char *block; QList<Part> parts; } cases[] = {
        {"no pictures here", {words("no pictures here")}},
        {"see ![chart](/tmp/c.png) below", {words("see "), picture("chart", "/tmp/c.png"), words(" below")}},
        // An empty alt text is still a picture; its target needs no picture extension.
        {"![](https://x.org/a)", {words(""), picture("", "https://x.org/a"), words("")}},
        // A link to a picture file stays among the words and shows its picture below them.
        {"the [plot](/tmp/p.PNG) is done", {words("the [plot](/tmp/p.PNG)"), picture("plot", "/tmp/p.PNG"), words(" is done")}},
        // Links to relative paths, "~" paths or web addresses are no pictures.
        {"[a](p.png) [b](~/p.png) [c](https://x.org/p.png)", {words("[a](p.png) [b](~/p.png) [c](https://x.org/p.png)")}},
        // A link with an empty label never matches.
        {"[](/tmp/p.png)", {words("[](/tmp/p.png)")}},
        // Each target shows once per block.
        {"![a](/x.png) and ![b](/x.png)", {words(""), picture("a", "/x.png"), words(" and "), words("")}},
        // Angle brackets hold a path with spaces; the line number goes.
        {"![s](</tmp/my shot.png:12>)", {words(""), picture("s", "/tmp/my shot.png"), words("")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MarkdownMedia::parts(QString::fromUtf8(c.block)), c.parts)
            << c.block << " gave " << shown(MarkdownMedia::parts(QString::fromUtf8(c.block)));
}

TEST(MarkdownMediaTest, TargetsAreCleanedAndFileLinksRewritten)
{
    // White space is trimmed outside angle brackets but kept inside them. A trailing line number
    // goes from absolute paths and file addresses only, so the number in a relative path and the
    // port of a web address both stay.
    const struct { const char *raw; const char *clean; } targets[] = {
        {"  /a/b.png\t", "/a/b.png"},
        {"</a/with space.png>", "/a/with space.png"},
        {"< /kept inner space>", " /kept inner space"},
        {"file:///tmp/a%20b.txt", "/tmp/a b.txt"},
        {"FILE:///tmp/x.png:40", "/tmp/x.png"},
        {"/src/main.cpp:120", "/src/main.cpp"},
        {"relative/main.cpp:120", "relative/main.cpp:120"},
        {"https://x.org:8080", "https://x.org:8080"},
    };
    for (const auto &t : targets)
        EXPECT_EQ(MarkdownMedia::cleanTarget(QString::fromUtf8(t.raw)), QString::fromUtf8(t.clean)) << t.raw;

    // The target is cleaned first and then encoded: the line number goes and a space becomes %20.
    // A picture contains the same brackets as a link, so the mark before it has to keep it from
    // being rewritten.
    const struct { const char *text; const char *rewritten; } links[] = {
        {"see [main](/src/main.cpp:12) now", "see [main](file:///src/main.cpp) now"},
        {"[doc](</home/p/My Notes.md>)", "[doc](file:///home/p/My%20Notes.md)"},
        {"[web](https://x.org) and [rel](a/b.txt)", "[web](https://x.org) and [rel](a/b.txt)"},
        {"![pic](/a.png) [a](/a) [b](/b)", "![pic](/a.png) [a](file:///a) [b](file:///b)"},
    };
    for (const auto &l : links)
        EXPECT_EQ(MarkdownMedia::fileLinks(QString::fromUtf8(l.text)), QString::fromUtf8(l.rewritten)) << l.text;
}

TEST(MarkdownMediaTest, MadeFilesArePicturesOnlyWhenTheyExistWithAPictureExtension)
{
    QTemporaryDir dir;
    // The files are left empty, since only their existence and extension count. One extension is
    // in capitals to show that case doesn't matter.
    for (const char *name : {"shot.png", "photo.JPG", "diagram.bmp", "notes.txt"}) {
        QFile f(dir.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Relative names are looked up in the given folder and come back as full paths, while an
    // absolute one stays as it is. Both result lists keep the order of the input.
    const MadeFileSplit split = splitMadeFiles({"shot.png", dir.filePath("photo.JPG"), "diagram.bmp", "missing.png", "notes.txt"},
                                               dir.path());
    EXPECT_EQ(split.pictures, (QStringList{dir.filePath("shot.png"), dir.filePath("photo.JPG")}));
    EXPECT_EQ(split.others, (QStringList{dir.filePath("diagram.bmp"), dir.filePath("missing.png"), dir.filePath("notes.txt")}))
        << "bmp is no made picture; a missing picture is listed with the other files";
    // The two extension lists differ on purpose: bmp counts as a picture in a reply's Markdown,
    // but a bmp file a member made is listed with the other files.
    EXPECT_TRUE(MarkdownMedia::pictureExtensions().contains("bmp"));
    EXPECT_EQ(MarkdownMedia::pictureExtensions().size(), 8);
    EXPECT_EQ(madePictureExtensions().size(), 7);
}

} // namespace
