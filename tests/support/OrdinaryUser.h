#pragma once

// Runs a test's command as the people who use the app run it: an ordinary user. A test started
// by root drops to nobody (65534) through setpriv, with no groups and no capabilities, after
// handing that user the folders the command works in; started by anyone else, it runs as is.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

namespace OrdinaryUser {

inline constexpr uid_t nobody = 65534;

inline bool dropping()
{
    return ::geteuid() == 0;
}

// `folder` and all in it become the ordinary user's, and every folder above it may be passed
// through (as a home's parents may), so the command finds what the test planted as its own.
inline void handOver(const QString &folder)
{
    if (!dropping() || folder.isEmpty())
        return;
    // Only what is not the user's yet: a change of owner changes a folder's stamp, and the run
    // would look at every folder again.
    const QString id = QString::number(nobody);
    QProcess chown;
    chown.start(QStringLiteral("find"), {folder, QStringLiteral("("), QStringLiteral("!"), QStringLiteral("-user"), id, QStringLiteral("-o"),
                                         QStringLiteral("!"), QStringLiteral("-group"), id, QStringLiteral(")"), QStringLiteral("-exec"),
                                         QStringLiteral("chown"), QStringLiteral("-h"), id + QLatin1Char(':') + id, QStringLiteral("{}"),
                                         QStringLiteral("+")});
    chown.waitForFinished(60000);
    for (QString above = QFileInfo(folder).absolutePath(); above != QStringLiteral("/"); above = QFileInfo(above).absolutePath()) {
        struct stat info{};
        const QByteArray path = QFile::encodeName(above);
        if (::stat(path.constData(), &info) == 0 && !(info.st_mode & S_IXOTH))
            ::chmod(path.constData(), (info.st_mode & 07777) | S_IXOTH);
    }
}

// The program and arguments that run `program` with `arguments` as the ordinary user.
inline std::pair<QString, QStringList> command(const QString &program, const QStringList &arguments)
{
    if (!dropping())
        return {program, arguments};
    return {QStringLiteral("setpriv"),
            QStringList{QStringLiteral("--reuid=%1").arg(nobody), QStringLiteral("--regid=%1").arg(nobody),
                        QStringLiteral("--clear-groups"), QStringLiteral("--inh-caps=-all"), QStringLiteral("--"), program}
                + arguments};
}

// Sets up `process` to run `program` with `arguments` as the ordinary user.
inline void prepare(QProcess &process, const QString &program, const QStringList &arguments)
{
    const auto [runs, words] = command(program, arguments);
    process.setProgram(runs);
    process.setArguments(words);
}

// Runs `program` with `arguments` as the ordinary user, who is handed the home first; its exit code.
inline int execute(const QString &program, const QStringList &arguments, const QString &folder = {})
{
    handOver(qEnvironmentVariable("HOME"));
    QProcess process;
    prepare(process, program, arguments);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start();
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

} // namespace OrdinaryUser
