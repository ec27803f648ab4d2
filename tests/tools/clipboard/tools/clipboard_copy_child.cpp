// Another program's copy: puts argv[2] on the CLIPBOARD ("clipboard") or PRIMARY ("primary")
// selection of DISPLAY, prints "copied" and keeps owning it until it is ended.
#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    if (argc < 3)
        return 2;
    const auto mode = std::strcmp(argv[1], "primary") == 0 ? QClipboard::Selection : QClipboard::Clipboard;
    QGuiApplication::clipboard()->setText(QString::fromUtf8(argv[2]), mode);
    QTimer::singleShot(0, [] {
        std::printf("copied\n");
        std::fflush(stdout);
    });
    return app.exec();
}
