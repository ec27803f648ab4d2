#pragma once

#include "TestClock.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// Every test process gets its own home and XDG folders, a fixed time zone and locale, before
// anything resolves a path (see the test main). The folder goes with the returned object, which
// the main keeps until its application object is gone.
[[nodiscard]] std::unique_ptr<QTemporaryDir> prepareTestProcessEnvironment();

// A test with its own data folder, settings, clock and captured log lines.
class DataFolderTest : public ::testing::Test
{
protected:
    // A tool a test started (an agent's probe) must not write into the home after it is gone.
    ~DataFolderTest() override;
    void SetUp() override;
    void TearDown() override;

    QString dataDir() const { return m_dataDir; }
    QString homeDir() const { return m_home.path(); }
    QString path(const QString &relative) const { return m_dataDir + QLatin1Char('/') + relative; }

    // Adds launch pairs (such as {"-workspace", "Work"}) after the data folder's own pair.
    void setLaunchArguments(const QStringList &pairs);

    void writeFile(const QString &relative, const QByteArray &bytes) const;
    QByteArray readFile(const QString &relative) const;
    bool exists(const QString &relative) const;

    QStringList logLines;
    TestClock clock;

private:
    QTemporaryDir m_home;
    QString m_dataDir;
    std::unique_ptr<ScopedTestClock> m_clockScope;
};

// Environment for child processes of the built executable pointed at this test's folders.
QStringList childEnvironment(const QString &home);
// The same for the whole app on a display and a session bus of the test's own.
QStringList appEnvironment(const QString &home, const QString &display, const QString &busAddress);

QString ombrelExecutable();
QString fixturesDir();
