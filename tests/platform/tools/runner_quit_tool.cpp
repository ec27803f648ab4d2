// Starts a long tool through the process runner, waits until it runs, then quits: the tool and
// what it started must end with the application. Arguments: pid file, then "ignore" to make the
// tool ignore the terminate signal.
#include "platform/ProcessRunner.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString pidFile = QString::fromLocal8Bit(argv[1]);
    const bool ignore = argc > 2 && qstrcmp(argv[2], "ignore") == 0;
    const QString script = QStringLiteral("%1 sleep 120 & echo $$ $! > \"$1.part\"; mv \"$1.part\" \"$1\"; wait; wait")
                               .arg(ignore ? QStringLiteral("trap '' TERM;") : QString());
    const auto future = ProcessRunner::run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script, QStringLiteral("sh"), pidFile}, 300);
    for (int i = 0; i < 3000 && !QFile::exists(pidFile); ++i)
        QThread::msleep(10);
    return QFile::exists(pidFile) && !future.isFinished() ? 0 : 3;
}
