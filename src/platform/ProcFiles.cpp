/*
 * Reads a process's files under its /proc folder and splits them into fields or words. A file that
 * cannot be read, as when the process has ended, gives an empty result.
 */
#include "platform/ProcFiles.h"

#include <QFile>

#include <unistd.h>

std::optional<QByteArray> ProcFiles::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.read(64 * 1024);
}

std::optional<ProcFiles::Stat> ProcFiles::stat(const QString &dir)
{
    const auto bytes = read(dir + QStringLiteral("/stat"));
    if (!bytes)
        return std::nullopt;
    const qsizetype open = bytes->indexOf('(');
    const qsizetype close = bytes->lastIndexOf(')');
    if (open < 0 || close < open)
        return std::nullopt;
    // Skipping two characters passes the ")" and the space after it. From "7 (a) b) S 1 7" the
    // name is "a) b" and the fields are "S", "1", "7".
    return Stat{QString::fromUtf8(bytes->mid(open + 1, close - open - 1)), bytes->mid(close + 2).trimmed().split(' ')};
}

namespace {

// A file of NUL-ended words (cmdline, environ).
QStringList words(const QString &path)
{
    QByteArray bytes = ProcFiles::read(path).value_or(QByteArray());
    // The last NUL ends a word; left in place, it would make split add an empty word. Empty words
    // in the middle are kept.
    if (bytes.endsWith('\0'))
        bytes.chop(1);
    QStringList out;
    if (bytes.isEmpty())
        return out;
    for (const QByteArray &word : bytes.split('\0'))
        out.append(QFile::decodeName(word));
    return out;
}

} // namespace

QStringList ProcFiles::arguments(const QString &dir)
{
    return words(dir + QStringLiteral("/cmdline"));
}

QStringList ProcFiles::environment(const QString &dir)
{
    return words(dir + QStringLiteral("/environ"));
}

QString ProcFiles::executable(const QString &dir)
{
    QByteArray buffer(4096, Qt::Uninitialized);
    const ssize_t n = ::readlink(QFile::encodeName(dir + QStringLiteral("/exe")).constData(), buffer.data(), buffer.size());
    if (n <= 0)
        return QString();
    // readlink writes no ending NUL, so its count alone marks where the path stops.
    buffer.truncate(n);
    QString target = QFile::decodeName(buffer);
    if (target.endsWith(QLatin1String(" (deleted)")))
        target.chop(10);
    return target;
}
