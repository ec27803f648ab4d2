#include "platform/AppLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>


#include "XvfbChildTest.h"

namespace {

// The Assistant's orbs in a child on an X server of the test's own that has GL, as the app
// hosts them: beside the orb surface's library (a link of the helper in a folder with it) or
// where no library is (the helpers' own folder).
class OrbSurfaceXvfbTest : public XvfbChildTest
{
protected:
    struct Report
    {
        QString made, shown, gl, resting;
        QList<int> frames;
        QRect assistant, closed;
        // The orbs on the screen.
        QImage assistantShot, closedShot;
        QString log;
    };

    // With `glyphs`, the orbs' pictures once their still glyphs show there.
    Report probe(const QString &program, bool glyphs)
    {
        Report r;
        startProgram(program, {}, true, QProcess::SeparateChannels);
        const auto rest = [this](const char *word) {
            const std::optional<QString> found = line(QLatin1String(word));
            return found ? found->section(QLatin1Char(' '), 1) : QString();
        };
        const auto rect = [](const QString &words) {
            const QStringList n = words.split(QLatin1Char(' '));
            return n.size() == 4 ? QRect(n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt()) : QRect();
        };
        r.made = rest("made");
        r.shown = rest("shown");
        r.gl = rest("gl");
        for (const QString &n : rest("frames").split(QLatin1Char(' '), Qt::SkipEmptyParts))
            r.frames.append(n.toInt());
        r.assistant = rect(rest("assistant"));
        r.closed = rect(rest("closed"));
        r.resting = rest("resting");
        if (glyphs && r.assistant.isValid() && r.closed.isValid()) {
            r.assistantShot
                = grabWhen(r.assistant, [&](const QImage &shot) { return glyphInk(shot) > r.assistant.width() * 4; });
            r.closedShot = grabWhen(r.closed, [&](const QImage &shot) { return glyphInk(shot) > r.closed.width(); });
        }
        stopChild();
        r.log = QString::fromUtf8(m_child.readAllStandardError());
        return r;
    }

    // How many pixels of an orb's picture are the glyph's pale ink.
    static int glyphInk(const QImage &screen)
    {
        int ink = 0;
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x) {
                const QColor c = screen.pixelColor(x, y);
                ink += c.red() > 200 && c.green() > 200 && c.blue() > 220;
            }
        return ink;
    }
};

TEST_F(OrbSurfaceXvfbTest, TheOrbsOpenTheirSurfaceOnlyOnceOneDrawsAndThenDrawOnTheGPU)
{
    // A copy of the helper in a folder with the library, which it finds beside itself (the build
    // tree is not the tests' to write, nor its files theirs to link).
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString program = dir.filePath(QStringLiteral("orb_probe"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREL_TEST_TOOLS_DIR "/orb_probe"), program));
    const QString library = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    ASSERT_TRUE(QFile::link(QFileInfo(library).dir().filePath(QLatin1String(AppLibrary::orbFileName)),
                            dir.filePath(QLatin1String(AppLibrary::orbFileName))));

    const Report r = probe(program, false);
    EXPECT_EQ(r.made, QStringLiteral("unmapped")) << seen();
    EXPECT_EQ(r.shown, QStringLiteral("mapped")) << seen();
    EXPECT_EQ(r.gl, QStringLiteral("yes yes")) << seen();
    ASSERT_EQ(r.frames.size(), 2) << seen();
    EXPECT_GT(r.frames[0], 0) << seen();
    EXPECT_GT(r.frames[1], 0) << seen();
    EXPECT_EQ(r.resting, QStringLiteral("sphere")) << seen();
    EXPECT_FALSE(r.log.contains(QLatin1String(AppLibrary::orbFileName))) << r.log.toStdString();
}

TEST_F(OrbSurfaceXvfbTest, WithoutTheSurfacesLibraryEveryOrbShowsItsStillGlyphAndTheLogSaysWhyOnce)
{
    ASSERT_FALSE(QFileInfo::exists(QStringLiteral(OMBREL_TEST_TOOLS_DIR "/") + QLatin1String(AppLibrary::orbFileName)));
    const Report r = probe(QStringLiteral(OMBREL_TEST_TOOLS_DIR "/orb_probe"), true);
    EXPECT_EQ(r.made, QStringLiteral("unmapped")) << seen();
    EXPECT_EQ(r.shown, QStringLiteral("unmapped")) << seen();
    EXPECT_EQ(r.gl, QStringLiteral("no no")) << seen();
    // The glyph painted, in the orb's place on the screen.
    EXPECT_GT(glyphInk(r.closedShot), r.closed.width()) << seen();
    EXPECT_GT(glyphInk(r.assistantShot), r.assistant.width() * 4) << seen();
    EXPECT_EQ(r.resting, QStringLiteral("glyph")) << seen();
    EXPECT_EQ(r.log.count(QLatin1String(AppLibrary::orbFileName)), 1) << r.log.toStdString();
}

} // namespace
