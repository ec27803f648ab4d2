#pragma once

#include <QByteArray>
#include <QChar>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

class ReminderStore;
class TodoStore;
struct Workspace;

// The short name of the week that holds a date: "This week", "Last week", or the week's first
// and last day ("Mar 3 – 9") in the person's locale.
QString weekLabel(const QDateTime &date);

// The date that stands for "never" (a done to-do without a done time): before every real date.
QDateTime distantPast();

// One finished item as the archive shows it, dated by its sort date.
struct ArchiveEntry
{
    QUuid id;
    QString title;
    QDateTime finishedAt;
};

// The archived to-dos (dated by doneAt, else the distant past) and reminders (doneAt, else
// dueAt), newest first as the stores give them.
QList<ArchiveEntry> archivedTodoEntries(const TodoStore &todos);
QList<ArchiveEntry> archivedReminderEntries(const ReminderStore &reminders);

// The spreadsheet text of the archive, in parts so that each rule can be tested alone.
struct ArchiveRecord
{
    QDateTime date;
    QStringList fields;
};

// ";" when the locale writes decimals with a comma, else ",".
QChar archiveSeparator();
// A cell as a spreadsheet reads it: quoted when it holds the separator, a quote or a line
// break; a cell that a spreadsheet would run as a formula gets a leading apostrophe.
QString archiveCell(const QString &text, QChar separator);
// Byte order mark, header row, records newest first (stable), CR LF after every line.
QByteArray archiveSpreadsheetBytes(QList<ArchiveRecord> records, QChar separator);
// "Ombrel Archive <title> <yyyy-MM-dd>.csv", made one safe file name.
QString archiveFileName(const QString &workspaceTitle, const QDate &day);

// Writes the workspace's whole archive into the folder (the Downloads folder when none is
// given) under a free name. Answers the file's path, or nothing with a description in `error`.
std::optional<QString> exportArchive(const TodoStore &todos, const ReminderStore &reminders,
                                     const Workspace &workspace, const std::optional<QString> &folder,
                                     QString &error);
