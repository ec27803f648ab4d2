#pragma once

#include "ConfinedRun.h"

#include "TestEnvironment.h"

#include <memory>

// A planted home for real confined runs: the test's own home, with what each case plants, and
// runs that must have run (a marker they print last), so that a refused run passes nothing.
class LetThroughTest : public DataFolderTest
{
protected:
    static constexpr const char *kSecret = "S3CR3T";
    static constexpr const char *kRan = "RAN-TO-THE-END";

    void SetUp() override
    {
        DataFolderTest::SetUp();
        if (!bubblewrapInstalled())
            GTEST_SKIP() << "bubblewrap is not installed (scripts/install-deps.sh installs it)";
        setLaunchArguments({QStringLiteral("-NotchExecutable"), ombrelExecutable(), QStringLiteral("-NotchConfineSeconds"),
                            QStringLiteral("15")});
        ASSERT_TRUE(Confinement::available()) << "bwrap cannot make namespaces here";
        home = QFileInfo(homeDir()).canonicalFilePath();
        project = home + QStringLiteral("/Projects/site");
        QDir().mkpath(project);
    }

    void plant(const QString &relative, const QByteArray &bytes, QFileDevice::Permissions permissions = {})
    {
        plantFile(home + QLatin1Char('/') + relative, bytes, permissions);
    }

    // The output of `command` run confined from `folder` (the home when empty), before the
    // marker it printed last; the case fails when it did not get there.
    QString ranConfined(const QString &command, const QString &folder = {}) const
    {
        const RunResult run = runConfinedFrom(command + QStringLiteral("; echo ") + QLatin1String(kRan),
                                              folder.isEmpty() ? home : folder);
        const QString end = QLatin1String(kRan) + QLatin1Char('\n');
        EXPECT_TRUE(run.output.endsWith(end) && run.exitCode == 0)
            << command.toStdString() << " (exit " << run.exitCode << "): " << run.output.left(800).toStdString();
        return run.output.endsWith(end) ? run.output.chopped(end.size()) : run.output;
    }

    // The same unconfined: the planting is real when this shows the secret.
    QString ranUnconfined(const QString &command, const QString &folder = {}) const
    {
        return runAsAgent(command, folder.isEmpty() ? home : folder).output;
    }

    // `command` shows the secret unconfined, and confined runs without showing it.
    void expectHidden(const QString &command, const QString &folder = {}) const
    {
        EXPECT_TRUE(ranUnconfined(command, folder).contains(QLatin1String(kSecret))) << "not planted: " << command.toStdString();
        const QString confined = ranConfined(command, folder);
        EXPECT_FALSE(confined.contains(QLatin1String(kSecret))) << command.toStdString() << ": " << confined.left(800).toStdString();
    }

    QString home;
    QString project;
};
