#include "TestEnvironment.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct ChildRun
{
    int status = -1;
    QByteArray output;
};

ChildRun runChild(const QString &home, const QStringList &words)
{
    QProcess process;
    process.setEnvironment(childEnvironment(home));
    process.start(ombrelExecutable(), QStringList{QStringLiteral("text-grab")} + words);
    process.waitForFinished(60000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput()};
}

// The real child, with tesseract's English pack and zxing, on pictures made for it.
class TextGrabCommandTest : public DataFolderTest
{
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        QProcess make;
        make.start(QStringLiteral(OMBREL_TEST_TOOLS_DIR "/text_grab_pictures"), {homeDir()});
        ASSERT_TRUE(make.waitForFinished(30000));
        ASSERT_EQ(make.exitCode(), 0);
    }
    QString picture(const char *name) const { return QDir(homeDir()).filePath(QString::fromLatin1(name)); }
};

} // namespace

TEST_F(TextGrabCommandTest, ReadsTextAndBarcodes)
{
    const ChildRun words = runChild(homeDir(), {picture("words.png")});
    EXPECT_EQ(words.status, 0);
    EXPECT_EQ(words.output, QByteArray("Invoice number 4711\nDue on Friday"));

    // A link that is not printed follows the text; a payload that is printed adds nothing.
    EXPECT_EQ(runChild(homeDir(), {picture("qr-link.png")}).output, QByteArray("Scan me\nhttps://example.org/pay"));
    EXPECT_EQ(runChild(homeDir(), {picture("qr-word.png")}).output, QByteArray("Invoice"));
    EXPECT_EQ(runChild(homeDir(), {picture("qr-only.png")}).output, QByteArray("WIFI:S:Ombrel;;"));
}

TEST_F(TextGrabCommandTest, PrintsNothingWithoutTextAndAlwaysEndsWithZero)
{
    for (const QStringList &words : {QStringList{picture("blank.png")}, QStringList{picture("missing.png")},
                                     QStringList{fixturesDir() + QStringLiteral("/usage.txt")}, QStringList{},
                                     QStringList{QStringLiteral("--warm")}}) {
        const ChildRun run = runChild(homeDir(), words);
        EXPECT_EQ(run.status, 0) << words.join(' ').toStdString();
        EXPECT_EQ(run.output, QByteArray()) << words.join(' ').toStdString();
    }
}
