/*
 * Turns archived to-dos and reminders into spreadsheet text and writes it to a folder.
 * exportArchive drives the rest: it collects the records, has them sorted, escaped and encoded,
 * checks the folder, derives a file name from the workspace title and writes the file in one go.
 * The separator is picked once and passed along, so cells are joined and quoted by the same
 * character. On failure the caller's error text is set and no path is returned.
 */
#include "store/ArchiveExport.h"

#include "store/LocaleDates.h"
#include "platform/Clock.h"
#include "platform/Paths.h"
#include "store/DataFiles.h"
#include "store/ReminderStore.h"
#include "store/TodoStore.h"
#include "store/TrayStore.h"
#include "store/Workspace.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTimeZone>

#include <algorithm>

namespace {

// A file name has at most 255 bytes; keep room for " 9999" from the free-name rule.
constexpr qsizetype kMaxFileNameBytes = 255 - 5;

// Times are shown in local time, but the C locale keeps digits and layout the same whatever the
// person's settings.
QString posixStamp(const QDateTime &date, const char *pattern)
{
    return QLocale::c().toString(date.toLocalTime(), QString::fromLatin1(pattern));
}

bool startsLikeFormula(const QString &text)
{
    if (text.isEmpty())
        return false;
    switch (text.at(0).unicode()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
        return true;
    default:
        return false;
    }
}

} // namespace

QString weekLabel(const QDateTime &date)
{
    if (!date.isValid())
        return QString();
    const DateInterval week = calendarWeekContaining(date);
    const DateInterval current = calendarWeekContaining(Clock::instance().now());
    if (!week.start.isValid() || !current.start.isValid())
        return QString();
    if (week.start == current.start)
        return QStringLiteral("This week");
    // Steps back seven calendar days instead of 7 × 24 hours, since a week with a clock change
    // lasts 167 or 169 hours and its start would not match.
    if (current.start.date().addDays(-7).startOfDay() == week.start)
        return QStringLiteral("Last week");
    // The end is the moment the week is over, so one second earlier falls on its last day: an end
    // of Mar 10 00:00 gives Mar 9.
    return dayRangeText(week.start.date(), week.end.addSecs(-1).date());
}

QDateTime distantPast()
{
    // Year 1 sorts after real completion dates when the newest come first, so undated to-dos end
    // up at the bottom.
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc());
}

QChar archiveSeparator()
{
    // Where 3.5 is written "3,5", a comma between cells would clash with the decimal comma.
    return QLocale::system().decimalPoint() == QLatin1String(",") ? QLatin1Char(';') : QLatin1Char(',');
}

QString archiveCell(const QString &text, QChar separator)
{
    // A leading apostrophe keeps a spreadsheet from running the cell as a formula.
    const QString cell = startsLikeFormula(text) ? QLatin1Char('\'') + text : text;
    if (!cell.contains(separator) && !cell.contains(QLatin1Char('"')) && !cell.contains(QLatin1Char('\n'))
        && !cell.contains(QLatin1Char('\r')))
        return cell;
    // Inner quotes are doubled before the outer pair goes on, so say "hi" becomes "say ""hi""".
    // The other order would double the outer quotes too.
    QString quoted = cell;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray archiveSpreadsheetBytes(QList<ArchiveRecord> records, QChar separator)
{
    // Sorts the function's own copy of the list. Being stable, it keeps records of the same moment
    // in the order given, which for exportArchive means to-dos before reminders.
    std::stable_sort(records.begin(), records.end(),
                     [](const ArchiveRecord &a, const ArchiveRecord &b) { return a.date > b.date; });
    const QStringList header{QStringLiteral("Type"), QStringLiteral("Title"), QStringLiteral("Finished"),
                             QStringLiteral("Week"), QStringLiteral("Was due")};
    QStringList lines;
    lines.reserve(records.size() + 1);
    const auto line = [separator](const QStringList &fields) {
        QStringList cells;
        for (const QString &field : fields)
            cells.append(archiveCell(field, separator));
        return cells.join(separator);
    };
    lines.append(line(header));
    for (const ArchiveRecord &record : records)
        lines.append(line(record.fields));
    // The byte order mark lets spreadsheet programs recognise UTF-8. The join puts line ends only
    // between rows, so the last one is added by hand.
    return QByteArray("\xEF\xBB\xBF") + lines.join(QLatin1String("\r\n")).toUtf8() + "\r\n";
}

QString archiveFileName(const QString &workspaceTitle, const QDate &day)
{
    // The title is the person's text: keep it, but let it never leave the folder or hide the
    // file. Slashes, NUL and other control characters become "-", and ".." cannot survive.
    QString title;
    title.reserve(workspaceTitle.size());
    for (const QChar c : workspaceTitle) {
        if (c == QLatin1Char('/') || c == QChar(0) || c.category() == QChar::Other_Control)
            title.append(QLatin1Char('-'));
        else
            title.append(c);
    }
    // One pass is not enough, because replacing can leave a new pair: "...." becomes ".." and only
    // then ".".
    while (title.contains(QLatin1String("..")))
        title.replace(QLatin1String(".."), QLatin1String("."));

    const QString prefix = QStringLiteral("Ombrel Archive ");
    const QString suffix = QLatin1Char(' ') + QLocale::c().toString(day, QStringLiteral("yyyy-MM-dd"))
        + QStringLiteral(".csv");
    // The limit counts UTF-8 bytes, not characters. Prefix and suffix take 15 bytes each, which
    // leaves 250 - 30 = 220 for the title, so 100 characters of three bytes each are cut to 73
    // (219 bytes).
    const qsizetype room = kMaxFileNameBytes - prefix.toUtf8().size() - suffix.toUtf8().size();
    while (title.toUtf8().size() > room) {
        // Chopping removes one UTF-16 unit. An emoji takes two, so once its second half is gone,
        // the first half has to go as well or it would be left as a broken character.
        title.chop(1);
        if (!title.isEmpty() && title.back().isHighSurrogate())
            title.chop(1);
    }
    return prefix + title + suffix;
}

QList<ArchiveEntry> archivedTodoEntries(const TodoStore &todos)
{
    QList<ArchiveEntry> entries;
    for (const TodoItem &item : todos.archived())
        entries.append({item.id, item.title, item.doneAt.value_or(distantPast())});
    return entries;
}

QList<ArchiveEntry> archivedReminderEntries(const ReminderStore &reminders)
{
    QList<ArchiveEntry> entries;
    for (const Reminder &reminder : reminders.archived())
        entries.append({reminder.id, reminder.title, reminder.completionDate()});
    return entries;
}

std::optional<QString> exportArchive(const TodoStore &todos, const ReminderStore &reminders,
                                     const Workspace &workspace, const std::optional<QString> &folder,
                                     QString &error)
{
    const QChar separator = archiveSeparator();
    QList<ArchiveRecord> records;
    for (const ArchiveEntry &entry : archivedTodoEntries(todos))
        records.append({entry.finishedAt,
                        {QStringLiteral("To-do"), entry.title, posixStamp(entry.finishedAt, "yyyy-MM-dd HH:mm"),
                         weekLabel(entry.finishedAt), QString()}});
    // Reads the reminders from the store instead of using archivedReminderEntries, because the
    // last column needs dueAt, which an ArchiveEntry does not carry.
    for (const Reminder &reminder : reminders.archived()) {
        const QDateTime date = reminder.completionDate();
        records.append({date,
                        {QStringLiteral("Reminder"), reminder.title, posixStamp(date, "yyyy-MM-dd HH:mm"),
                         weekLabel(date), posixStamp(reminder.dueAt, "yyyy-MM-dd HH:mm")}});
    }
    const QByteArray bytes = archiveSpreadsheetBytes(records, separator);

    // Made absolute and cleaned here so that it can be compared as text with the folder of the
    // final path further down.
    const QString place = QDir::cleanPath(QDir(folder.value_or(downloadsDir())).absolutePath());
    const QFileInfo placeInfo(place);
    if (!placeInfo.exists()) {
        error = QStringLiteral("The folder \"%1\" doesn't exist.").arg(place);
        return std::nullopt;
    }
    if (!placeInfo.isDir()) {
        error = QStringLiteral("\"%1\" is not a folder.").arg(place);
        return std::nullopt;
    }

    const QString name = archiveFileName(workspace.title, Clock::instance().now().toLocalTime().date());
    const QString path = uniqueFilePath(place, name);
    // The name is built to stay one file name; make sure of it before writing.
    if (QDir::cleanPath(QFileInfo(path).absolutePath()) != place) {
        error = QStringLiteral("The file name \"%1\" is not usable.").arg(name);
        return std::nullopt;
    }
    QString writeError;
    if (!writeFileAtomically(path, bytes, &writeError)) {
        error = QStringLiteral("Can't write \"%1\" (%2).").arg(path, writeError);
        return std::nullopt;
    }
    return path;
}
