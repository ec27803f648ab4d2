// On an X server of the test's own: the picker saves the dragged part of the frozen screen, and
// Escape cancels it without a window manager to give it the keyboard.
#include "TestEnvironment.h"
#include "XvfbDisplay.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString runPicker(const QString &display, const QString &mode, const QString &path)
{
    QProcess process;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(OMBREL_TEST_TOOLS_DIR "/region_picker_child"), {mode, path});
    if (!process.waitForFinished(45000)) {
        process.kill();
        process.waitForFinished(3000);
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

TEST(RegionPickerXvfb, ADragSavesThatPartAndEscapeCancels)
{
    XvfbDisplay x;
    ASSERT_TRUE(x.isRunning()) << x.error().toStdString();
    QTemporaryDir folder;
    const QString shot = QDir(folder.path()).filePath(QStringLiteral("shot.png"));
    EXPECT_EQ(runPicker(x.display(), QStringLiteral("drag"), shot), QStringLiteral("saved 200x100 128"));
    EXPECT_EQ(runPicker(x.display(), QStringLiteral("escape"), QDir(folder.path()).filePath(QStringLiteral("none.png"))),
              QStringLiteral("cancelled"));
    EXPECT_FALSE(QFileInfo::exists(QDir(folder.path()).filePath(QStringLiteral("none.png"))));
}

} // namespace
