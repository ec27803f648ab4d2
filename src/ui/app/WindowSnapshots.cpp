/*
 * Saves the app's visible windows as numbered pictures. The windows are first put in a steady
 * order, then each takes a number, and those that can be drawn are grabbed and written to the
 * folder.
 */
#include "ui/app/WindowSnapshots.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// The app's windows in the order their native windows were made; widgets that never got one
// come last (they have never been shown, so they take no picture).
QList<QWidget *> windowsInOrder()
{
    const QWindowList native = QGuiApplication::topLevelWindows();
    QList<QWidget *> widgets = QApplication::topLevelWidgets();
    const auto rank = [&native](QWidget *w) {
        const QWindow *handle = w->windowHandle();
        const qsizetype at = handle ? native.indexOf(const_cast<QWindow *>(handle)) : -1;
        // Widgets without a listed native window get a rank past the last real one: with 4 native
        // windows, theirs is 4. The stable sort keeps such ties in the order Qt returned them.
        return at < 0 ? native.size() : at;
    };
    std::stable_sort(widgets.begin(), widgets.end(),
                     [&rank](QWidget *a, QWidget *b) { return rank(a) < rank(b); });
    return widgets;
}

} // namespace

QString snapshotFileName(int index, const QString &title, const QString &className)
{
    QString name = title.isEmpty() ? className : title;
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    // Only the index goes through the format, so a "%" in a title is left alone. Index 3 with the
    // title "A/B" gives "03-A-B.png".
    return QString::asprintf("%02d-", index) + name + QStringLiteral(".png");
}

void snapshotWindows(const QString &folder)
{
    QDir().mkpath(folder);
    int index = 0;
    for (QWidget *window : windowsInOrder()) {
        // Counted before the checks, so a skipped window leaves a gap in the numbers instead of
        // shifting those after it.
        const int i = index++;
        if (!window->isVisible() || window->width() <= 0 || window->height() <= 0)
            continue;
        const QPixmap picture = window->grab();
        if (picture.isNull())
            continue;
        const QString name =
            snapshotFileName(i, window->windowTitle(), QString::fromLatin1(window->metaObject()->className()));
        picture.save(QDir(folder).filePath(name), "PNG");
    }
}
