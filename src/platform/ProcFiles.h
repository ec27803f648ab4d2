#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What /proc tells of a process, read from its files: `dir` is "/proc/<pid>".
namespace ProcFiles {

struct Stat
{
    QString name;               // the command name between the parentheses
    QList<QByteArray> fields;   // the fields after it, the state (field 3) first
};

// A file of /proc, read up to a bound that none of them reaches; none when it cannot be read.
std::optional<QByteArray> read(const QString &path);
// /proc/<pid>/stat, split past the last ")": the name may hold spaces and parentheses.
std::optional<Stat> stat(const QString &dir);
// The words of /proc/<pid>/cmdline: each ends in a NUL and may hold spaces.
QStringList arguments(const QString &dir);
// The variables of /proc/<pid>/environ, "NAME=value" each, as the process started with them.
QStringList environment(const QString &dir);
// The executable /proc/<pid>/exe names, the one replaced since it started included (its
// " (deleted)" cut); empty when unknown.
QString executable(const QString &dir);

} // namespace ProcFiles
