#include "store/TodoStore.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QThread>

#include "XvfbChildTest.h"

#include <X11/extensions/XTest.h>

namespace {

// One row as the card reports it: its to-do and where its parts stand on the screen.
struct ShownRow
{
    QString title;
    bool done = false;
    QPoint tick;
    QPoint title_;
    QPoint cross;
};

struct ShownList
{
    qint64 at = 0;
    QList<ShownRow> rows;

    QStringList titles() const
    {
        QStringList list;
        for (const ShownRow &row : rows)
            list.append(row.title + (row.done ? QStringLiteral("(done)") : QString()));
        return list;
    }
    const ShownRow *row(const QString &title) const
    {
        for (const ShownRow &row : rows)
            if (row.title == title)
                return &row;
        return nullptr;
    }
};

QPoint pointOf(const QString &text)
{
    const QStringList xy = text.split(QLatin1Char(','));
    return xy.size() == 2 ? QPoint(xy[0].toInt(), xy[1].toInt()) : QPoint();
}

ShownList parseRows(const QString &line)
{
    ShownList list;
    const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() < 2)
        return list;
    list.at = words[1].toLongLong();
    for (qsizetype i = 2; i < words.size(); ++i) {
        const QStringList parts = words[i].split(QLatin1Char(':'));
        if (parts.size() != 5)
            continue;
        list.rows.append({parts[0], parts[1] == QLatin1String("d"), pointOf(parts[2]), pointOf(parts[3]),
                          pointOf(parts[4])});
    }
    return list;
}

// The part of a row the person clicks: the cross, the done circle, or the title (a double click).
enum class Part { cross, tick, title };

// A person rests the pointer on a to-do while another process ticks it off: the to-do moves
// below the open ones and the next one slides under the pointer. A click that comes before the
// person could see the new row does nothing; a click once it has shown a moment acts on it.
class TodoRowsXvfbTest : public XvfbChildTest
{
protected:
    QString folder() const { return dataDir() + QStringLiteral("/Workspaces/Personal"); }

    void SetUp() override
    {
        XvfbChildTest::SetUp();
        QDir().mkpath(folder());
        TodoStore todos(SaveContext::command(), folder());
        for (const char *title : {"Apples", "Bread", "Cheese", "Dates", "Eggs"})
            todos.add(QString::fromLatin1(title));
        todos.flush();
    }

    // The next reported list that passes `wanted`.
    std::optional<ShownList> shown(const std::function<bool(const ShownList &)> &wanted, int ms = kScreenWaitMs)
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            const auto reported = line(QStringLiteral("rows "), int(std::max<qint64>(1, deadline.remainingTime())));
            if (!reported)
                return std::nullopt;
            const ShownList list = parseRows(*reported);
            if (wanted(list))
                return list;
        }
        return std::nullopt;
    }

    void moveTo(QPoint at)
    {
        XTestFakeMotionEvent(m_x, -1, at.x(), at.y(), 0);
        XSync(m_x, False);
    }

    // Presses where the pointer rests: once, or twice quickly for a double click.
    void pressHere(bool twice)
    {
        for (int i = 0; i < (twice ? 2 : 1); ++i) {
            XTestFakeButtonEvent(m_x, 1, True, 0);
            XTestFakeButtonEvent(m_x, 1, False, 20);
            XSync(m_x, False);
            if (twice && i == 0)
                QThread::msleep(60);
        }
    }

    static QPoint partOf(const ShownRow &row, Part part)
    {
        return part == Part::cross ? row.cross : part == Part::tick ? row.tick : row.title_;
    }

    // Whether the child shows the click having acted on `title` within `ms`.
    bool actedOn(const QString &title, Part part, int ms)
    {
        if (part == Part::title)
            return line(QStringLiteral("editing ") + title, ms).has_value();
        return shown(
                   [&](const ShownList &list) {
                       const ShownRow *row = list.row(title);
                       return part == Part::cross ? row == nullptr : row && row->done;
                   },
                   ms)
            .has_value();
    }

    void tickOffElsewhere(const QString &title)
    {
        QProcess command;
        command.setEnvironment(childEnvironment(homeDir()));
        command.setStandardInputFile(QProcess::nullDevice());
        command.start(ombrelExecutable(), {"-NotchDataDir", dataDir(), "-NotchDefaultsSuite", "OmbrelTests", "todo",
                                           "done", title});
        ASSERT_TRUE(command.waitForFinished(30000));
        ASSERT_EQ(command.exitCode(), 0) << command.readAllStandardError().toStdString();
    }
};

class TodoRowsXvfbParts : public TodoRowsXvfbTest, public ::testing::WithParamInterface<Part>
{
};

TEST_P(TodoRowsXvfbParts, AClickOnARowThatJustSlidUnderThePointerWaitsUntilItHasShown)
{
    const Part part = GetParam();
    startChild(QStringLiteral("todo_rows_child"), {folder()});
    const auto before = shown([](const ShownList &list) { return list.rows.size() == 5; });
    ASSERT_TRUE(before) << seen();
    moveTo(partOf(*before->row("Cheese"), part));
    QThread::msleep(300);

    tickOffElsewhere(QStringLiteral("Cheese"));
    const auto after = shown([](const ShownList &list) {
        return list.titles() == QStringList{"Apples", "Bread", "Dates", "Eggs", "Cheese(done)"};
    });
    ASSERT_TRUE(after) << seen();
    // Dates now lies where Cheese lay, under the resting pointer.
    ASSERT_EQ(partOf(*after->row("Dates"), part), partOf(*before->row("Cheese"), part));
    pressHere(part == Part::title);
    const auto pressed = line(QStringLiteral("press "));
    ASSERT_TRUE(pressed) << seen();
    const qint64 late = pressed->section(QLatin1Char(' '), 1).toLongLong() - after->at;
    ASSERT_LT(late, 400) << "the press came too late to tell; the machine is very busy";

    EXPECT_FALSE(actedOn(QStringLiteral("Dates"), part, 1000)) << seen();
    const QString name = part == Part::cross ? QStringLiteral("cross") : part == Part::tick ? QStringLiteral("tick")
                                                                                           : QStringLiteral("title");
    if (const QString dir = qEnvironmentVariable("OMBREL_SHOTS_DIR"); !dir.isEmpty())
        grabWhen(QRect(100, 100, 340, 300), [](const QImage &shot) { return inkedPixels(shot) > 100; }).save(QStringLiteral("%1/todo-rows-%2.png").arg(dir, name));

    // Once the row has shown a moment, a click is the person's on what they see.
    pressHere(part == Part::title);
    if (part == Part::title) {
        EXPECT_TRUE(line(QStringLiteral("editing Dates"), kScreenWaitMs)) << seen();
        return;
    }
    const QStringList expected = part == Part::cross
        ? QStringList{"Apples", "Bread", "Eggs", "Cheese(done)"}
        : QStringList{"Apples", "Bread", "Eggs", "Dates(done)", "Cheese(done)"};
    const auto acted = shown([](const ShownList &list) { return list.rows.size() != 5 || list.row("Dates")->done; });
    ASSERT_TRUE(acted) << seen();
    QStringList open = acted->titles();
    QStringList wanted = expected;
    open.sort();
    wanted.sort();
    EXPECT_EQ(open, wanted) << seen();
}

INSTANTIATE_TEST_SUITE_P(Parts, TodoRowsXvfbParts,
                         ::testing::Values(Part::cross, Part::tick,
                                           Part::title));

} // namespace
