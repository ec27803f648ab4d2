// The yardstick: a bare Qt 6 frameless window, shown at once, living until it is stopped.
#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.resize(200, 32);
    window.show();
    return application.exec();
}
