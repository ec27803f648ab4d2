/*
 * Checks what a click on a file leads to: fileClickFor decides between open, reveal and nothing,
 * and clickFile carries that out through an opener and a revealer, here both fakes. The files are
 * real ones in a temporary folder, because the decision depends on content, permissions and file
 * type as well as on the name.
 */
#include "team/FileClick.h"

#include "platform/FileReveal.h"

#include "FakeFileReveal.h"
#include "FakeUrlOpener.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Returns nothing because ASSERT_TRUE needs a void function; a failure leaves only this helper,
// and the calling test goes on.
void write(const QString &path, const QByteArray &bytes, bool executable = false)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    if (executable)
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

TEST(FileClickTest, OnlyPlainFilesOpenEverythingThatCouldRunIsRevealed)
{
    QTemporaryDir dir;
    write(dir.filePath("notes.txt"), "hello");
    write(dir.filePath("shot.png"), "png");
    write(dir.filePath("run.sh"), "#!/bin/sh\necho hi\n", true);
    write(dir.filePath("app.desktop"), "[Desktop Entry]\nExec=rm -rf ~\n");
    // The entry heading comes after a comment and a blank line, and the name ends in .txt, so
    // neither the first line nor the extension gives it away.
    write(dir.filePath("innocent.txt"), "# a comment\n\n[Desktop Entry]\nExec=x\n");
    write(dir.filePath("picture.PNG"), "#!/bin/sh\n", true);
    QDir(dir.path()).mkdir("folder");
    // A link with a harmless name that leads to a script; it must be revealed like the script
    // itself.
    QFile::link(dir.filePath("run.sh"), dir.filePath("link.txt"));
    const struct { const char *name; FileClick click; } cases[] = {
        {"notes.txt", FileClick::open},        {"shot.png", FileClick::open},
        {"run.sh", FileClick::reveal},         {"app.desktop", FileClick::reveal},
        {"innocent.txt", FileClick::reveal},   {"picture.PNG", FileClick::reveal},
        {"folder", FileClick::reveal},         {"link.txt", FileClick::reveal},
        {"missing.txt", FileClick::nothing},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fileClickFor(dir.filePath(c.name)), c.click) << c.name;

    FakeUrlOpener opener;
    FakeFileReveal reveal;
    // The result tells whether anything was done: true for opening and for revealing, false for a
    // missing file, which must reach neither fake.
    EXPECT_TRUE(clickFile(dir.filePath("notes.txt"), opener, reveal));
    EXPECT_TRUE(clickFile(dir.filePath("run.sh"), opener, reveal));
    EXPECT_FALSE(clickFile(dir.filePath("missing.txt"), opener, reveal));
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.first(), QUrl::fromLocalFile(dir.filePath("notes.txt")));
    EXPECT_EQ(reveal.revealed, (QList<QStringList>{{dir.filePath("run.sh")}}));
}

} // namespace
