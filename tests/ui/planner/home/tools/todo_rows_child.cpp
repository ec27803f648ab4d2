// The to-do card on a real X server, over a workspace folder that another process changes, for
// the tests that click rows moving under the pointer. It takes up outside writes as the app does
// (a watch of the folder, then a reload) and reports, on its output:
// - "rows <ms> <row> <row> …" after every change of the list, <row> being
//   "<title>:<o|d>:<tick x,y>:<title x,y>:<cross x,y>" (centres on the screen);
// - "press <ms>" for every press of a mouse button that reaches the window;
// - "editing <title>" once a row's title is being edited.
// <ms> is the monotonic clock every process shares.
#include "store/FolderWatcher.h"
#include "store/TodoStore.h"
#include "ui/planner/home/TodoCard.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

#include <cstdio>

namespace {

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

QString now()
{
    return QString::number(QDeadlineTimer::current().deadline());
}

QString centre(const QWidget *widget)
{
    const QPoint at = widget->mapToGlobal(widget->rect().center());
    return QStringLiteral("%1,%2").arg(at.x()).arg(at.y());
}

void reportRows(const TodoCard &card, const QString &at)
{
    QStringList rows;
    for (const TodoRow *row : card.rows()) {
        rows.append(row->item().title + (row->item().isDone ? QStringLiteral(":d:") : QStringLiteral(":o:"))
                    + centre(row->findChild<QWidget *>(QStringLiteral("todoTick"))) + QLatin1Char(':')
                    + centre(row->findChild<QWidget *>(QStringLiteral("todoTitle"))) + QLatin1Char(':')
                    + centre(row->findChild<QWidget *>(QStringLiteral("todoRemove"))));
    }
    say(QStringLiteral("rows ") + at + QLatin1Char(' ') + rows.join(QLatin1Char(' ')));
}

// Presses as the window gets them, before any widget has a say.
class PressLog final : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched->isWindowType()
            && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick))
            say(QStringLiteral("press ") + now());
        return false;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);

    TodoStore todos(SaveContext::command(), folder);
    TodoCard card(todos, [](const TodoItem &) {});
    card.setWindowFlags(Qt::FramelessWindowHint);
    card.setGeometry(100, 100, 340, 300);
    card.show();

    // Rows are placed by the time the store's change reaches here.
    QObject::connect(&todos, &TodoStore::itemsChanged, &card, [&card] { reportRows(card, now()); });
    FolderWatcher watcher({folder}, 0.05, [&todos](const QSet<QString> &) { todos.reload(); });
    watcher.start();

    PressLog presses;
    app.installEventFilter(&presses);

    QString editing;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &card, [&card, &editing] {
        for (const TodoRow *row : card.rows()) {
            if (row->isEditing() && row->item().title != editing) {
                editing = row->item().title;
                say(QStringLiteral("editing ") + editing);
            }
        }
    });
    poll.start(20);

    QTimer::singleShot(300, &card, [&card] { reportRows(card, now()); });
    return app.exec();
}
