#pragma once

#include "TestEnvironment.h"

#include "command/NotchCommand.h"
#include "store/Json.h"
#include "store/Workspace.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <ostream>

// Failure messages that show texts as text. (A PrintTo overload would not do: gtest's printer
// for QString is instantiated in other test files too, and the linker keeps one of them.)
inline std::string shown(const QString &text)
{
    return text.toStdString();
}

inline std::string shown(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n')).toStdString();
}

inline std::string shown(const QByteArray &bytes)
{
    return bytes.toStdString();
}

inline std::string shown(const std::optional<QStringList> &lines)
{
    return lines ? "[" + shown(*lines) + "]" : std::string("nothing");
}

inline std::string shown(const QMap<QString, QByteArray> &files)
{
    std::string out;
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        out += "== " + it.key().toStdString() + "\n" + it.value().toStdString() + "\n";
    return out;
}

template<class T>
const T &shown(const T &value)
{
    return value;
}

#define EXPECT_SAME(a, b) EXPECT_EQ(shown(a), shown(b))
#define ASSERT_SAME(a, b) ASSERT_EQ(shown(a), shown(b))

// What one run of the built `notch` command gave back.
struct NotchResult
{
    int status = -1;
    QString out;
    QString err;
};

inline std::ostream &operator<<(std::ostream &os, const NotchResult &r)
{
    return os << "status " << r.status << "\n--- stdout\n" << r.out.toStdString() << "--- stderr\n"
              << r.err.toStdString();
}

inline QString workspaceFile(const QString &workspace, const QString &file)
{
    return QStringLiteral("Workspaces/") + workspace + QLatin1Char('/') + file;
}

// Runs the executable as a child against this test's own home, data folder and settings suite.
class NotchCommandTest : public DataFolderTest
{
protected:
    // A data folder as the app leaves it: one workspace, "Personal", listed in workspaces.json.
    void SetUp() override
    {
        DataFolderTest::SetUp();
        writeWorkspaces({{QStringLiteral("Personal"), QStringLiteral("Personal")}});
    }

    // Options go before the command word, after the data folder and settings pairs.
    NotchResult run(const QStringList &words, const QStringList &options = {},
                    const QMap<QString, QString> &environment = {}) const
    {
        QStringList arguments{QStringLiteral("-NotchDataDir"), dataDir(), QStringLiteral("-NotchDefaultsSuite"),
                              QStringLiteral("OmbrelTests")};
        return runRaw(arguments + options + words, environment);
    }

    // `launcher` (a program and its first words) starts the executable, when given.
    NotchResult runRaw(const QStringList &arguments, const QMap<QString, QString> &environment = {},
                       const QStringList &launcher = {}) const
    {
        QProcess process;
        QStringList env = childEnvironment(homeDir());
        for (auto it = environment.cbegin(); it != environment.cend(); ++it) {
            env.erase(std::remove_if(env.begin(), env.end(),
                                     [&](const QString &e) { return e.startsWith(it.key() + QLatin1Char('=')); }),
                      env.end());
            env.append(it.key() + QLatin1Char('=') + it.value());
        }
        process.setEnvironment(env);
        process.setWorkingDirectory(homeDir());
        process.setStandardInputFile(QProcess::nullDevice());
        if (launcher.isEmpty())
            process.start(ombrelExecutable(), arguments);
        else
            process.start(launcher.first(), launcher.mid(1) + QStringList{ombrelExecutable()} + arguments);
        NotchResult result;
        if (!process.waitForFinished(30000)) {
            process.kill();
            process.waitForFinished();
            result.err = QStringLiteral("(timed out)");
            return result;
        }
        result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    // Every file of the data folder (relative path → bytes), to show that a failure wrote nothing.
    QMap<QString, QByteArray> snapshot() const
    {
        QMap<QString, QByteArray> files;
        QDirIterator it(dataDir(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString full = it.next();
            QFile file(full);
            if (file.open(QIODevice::ReadOnly))
                files.insert(QDir(dataDir()).relativeFilePath(full), file.readAll());
        }
        return files;
    }

    // Records written with the stores' own encoder, so the files look as the app writes them.
    template<class T>
    void writeList(const QString &relative, const QList<T> &items) const
    {
        writeFile(relative, encodeRecordList(items));
    }

    template<class T>
    QList<T> readList(const QString &relative) const
    {
        QString error;
        return decodeRecordList<T>(readFile(relative), error).value_or(QList<T>{});
    }

    void writeWorkspaces(const QList<Workspace> &list) const
    {
        writeFile(QStringLiteral("workspaces.json"), encodeWorkspaceList(list));
    }
};

// The child runs on the system clock (the test clock is this process's only): dates for its
// files come from the real now.
inline QDateTime realNow()
{
    return QDateTime::currentDateTimeUtc();
}

// Local midnight that starts the real today, as UTC.
inline QDateTime realStartOfToday()
{
    return QDate::currentDate().startOfDay().toUTC();
}

// Lines of a text, without the empty piece after the last line feed.
inline QStringList linesOf(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}
