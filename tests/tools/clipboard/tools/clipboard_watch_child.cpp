// Runs the clipboard history on the display of DISPLAY with the system's clipboard, on the data
// folder argv[1], and prints "clip <text>" for each recorded clip.
#include "platform/Pasteboard.h"
#include "tools/clipboard/ClipboardHistory.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;
    auto pasteboard = makeSystemPasteboard();
    ClipboardHistory history(SaveContext::command(), *pasteboard, nullptr, QString::fromLocal8Bit(argv[1]));
    history.start();
    QObject::connect(&history, &ClipboardHistory::itemsChanged, [&] {
        std::printf("clip %s\n", history.items().first().text.toUtf8().constData());
        std::fflush(stdout);
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
