// Stands in for the executable in tool-server tests: with "mcp" it is the real tool server;
// as a command it reports its arguments and whatever it could read on standard input.
#include "command/NotchToolServer.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>
#include <poll.h>
#include <unistd.h>

namespace {

// Whatever arrives on standard input within a second (a child that shares the server's input
// would see the client's next request here).
QByteArray readInput()
{
    QByteArray bytes;
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    while (::poll(&fd, 1, 1000) > 0) {
        char buffer[4096];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0)
            break;
        bytes.append(buffer, n);
    }
    return bytes;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments();
    if (arguments.contains(QStringLiteral("mcp")))
        return runNotchToolServer(arguments);
    // The server hands a call's words over on standard input, as to the real executable.
    if (takesWordsOnInput(arguments)) {
        const std::optional<QStringList> called = argumentsWithWordsFromInput(arguments);
        if (!called)
            return 4;
        arguments = *called;
    }

    const QStringList words = arguments.mid(1);
    if (words.contains(QStringLiteral("open")))
        return 0;
    // Tells the test it runs, so the client's next request can be sent while it listens.
    if (const QByteArray marker = qgetenv("NOTCH_PROBE_STARTED"); !marker.isEmpty()) {
        QFile file(QString::fromLocal8Bit(marker));
        file.open(QIODevice::WriteOnly);
    }
    const QByteArray input = readInput();
    std::printf("\n\n  args: %s\n", words.join(QLatin1Char('|')).toUtf8().constData());
    std::fflush(stdout);
    std::fprintf(stderr, "stdin: [%s]\n", input.constData());
    std::fflush(stderr);
    std::printf("end\n\n");
    return words.contains(QStringLiteral("fail")) ? 3 : 0;
}
