/*
 * Finds the applications installed on the desktop by reading the .desktop files in the XDG data
 * folders. readDesktopEntries walks the folders in order of precedence and hands each file's bytes
 * to parseDesktopEntry, which picks out the known keys and resolves the programs the entry starts.
 * desktopIdForPath builds ids by the same rule as that walk, so an id from a path can be matched
 * with an entry that was read. Nothing is cached, so each call looks at the disk and the
 * environment again.
 */
#include "platform/DesktopEntries.h"

#include "platform/Paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The string escapes of a desktop-entry value.
QString unescapeValue(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash at the very end has nothing to escape and is kept.
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out.append(c);
            continue;
        }
        const QChar next = value.at(++i);
        switch (next.unicode()) {
        case 's': out.append(QLatin1Char(' ')); break;
        case 'n': out.append(QLatin1Char('\n')); break;
        case 't': out.append(QLatin1Char('\t')); break;
        case 'r': out.append(QLatin1Char('\r')); break;
        case '\\': out.append(QLatin1Char('\\')); break;
        // An unknown escape keeps its backslash, so a \" in an Exec line is still there for
        // execProgram to undo.
        default: out.append(QLatin1Char('\\')).append(next); break;
        }
    }
    return out;
}

// An absolute program path with its links resolved; a bare name is looked up on PATH.
QString resolveProgram(const QString &program)
{
    if (program.isEmpty())
        return {};
    QString path = program;
    if (!QDir::isAbsolutePath(path)) {
        path = QStandardPaths::findExecutable(program);
        if (path.isEmpty())
            return {};
    }
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // The canonical path is empty when the file does not exist. The tidied path is then used, so
    // an absolute program that is missing still has a name to compare.
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

// The order is the precedence: the folder from applicationSupportDir comes first, then those of
// XDG_DATA_DIRS as listed, or the two usual ones when it is unset or blank.
QStringList dataFolders()
{
    QStringList folders{applicationSupportDir()};
    QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dirs.trimmed().isEmpty())
        dirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString &dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        folders.append(dir);
    return folders;
}

} // namespace

// Gives the first word of a command line without its arguments: "/opt/My App/run" in quotes
// followed by %U gives /opt/My App/run. Inside the quotes a backslash makes the next character
// literal; outside them it is an ordinary character.
QString execProgram(const QString &exec)
{
    const QString line = exec.trimmed();
    QString word;
    if (line.startsWith(QLatin1Char('"'))) {
        for (qsizetype i = 1; i < line.size(); ++i) {
            const QChar c = line.at(i);
            if (c == QLatin1Char('"'))
                return word;
            if (c == QLatin1Char('\\') && i + 1 < line.size())
                word.append(line.at(++i));
            else
                word.append(c);
        }
        return {};  // an unclosed quote: no program
    }
    for (const QChar c : line) {
        if (c.isSpace())
            break;
        word.append(c);
    }
    return word;
}

// Gives nothing for an entry that is hidden, not an application or without a [Desktop Entry]
// section. A key given twice keeps its last value, except that categories add up. Keys are matched
// whole, so a translated "Name[de]" does not replace the name.
std::optional<DesktopEntry> parseDesktopEntry(const QByteArray &bytes, const QString &id)
{
    DesktopEntry entry;
    entry.id = id;
    bool inEntry = false;
    bool sawEntry = false;
    QString type;
    QString exec;
    QString tryExec;
    bool hidden = false;
    for (const QByteArray &rawLine : bytes.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // Each section header sets this afresh, so the Name and Exec of a later section, such
            // as an action's, do not overwrite the application's own.
            inEntry = line == QLatin1String("[Desktop Entry]");
            sawEntry = sawEntry || inEntry;
            continue;
        }
        if (!inEntry)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        // Trimmed before unescaping, so a space written as \s at either end of the value survives.
        const QString value = unescapeValue(line.mid(eq + 1).trimmed());
        if (key == QLatin1String("Type"))
            type = value;
        else if (key == QLatin1String("Exec"))
            exec = value;
        else if (key == QLatin1String("TryExec"))
            tryExec = value;
        else if (key == QLatin1String("Path"))
            entry.workingDirectory = value.isEmpty() ? QString() : QDir::cleanPath(value);
        else if (key == QLatin1String("Name"))
            entry.name = value;
        else if (key == QLatin1String("Icon"))
            entry.icon = value;
        else if (key == QLatin1String("NoDisplay"))
            entry.noDisplay = value == QLatin1String("true");
        else if (key == QLatin1String("StartupWMClass"))
            entry.startupWMClass = value;
        else if (key == QLatin1String("Categories")) {
            for (const QString &category : value.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                if (!category.trimmed().isEmpty())
                    entry.categories.append(category.trimmed());
            }
        } else if (key == QLatin1String("Hidden"))
            hidden = value == QLatin1String("true");
    }
    // A missing Type is accepted as an application.
    if (!sawEntry || hidden || (!type.isEmpty() && type != QLatin1String("Application")))
        return std::nullopt;
    // Exec's program comes before TryExec's. Links are already resolved, so two names for one file
    // are listed once. An entry whose programs cannot be found is still returned, with an empty
    // list.
    for (const QString &program : {resolveProgram(execProgram(exec)), resolveProgram(tryExec)}) {
        if (!program.isEmpty() && !entry.programs.contains(program))
            entry.programs.append(program);
    }
    return entry;
}

QStringList applicationFolders()
{
    QStringList folders;
    // Cleaned of doubled and trailing slashes, because desktopIdForPath compares these as prefixes
    // of a cleaned path.
    for (const QString &folder : dataFolders())
        folders.append(QDir::cleanPath(folder + QStringLiteral("/applications")));
    return folders;
}

// For example /usr/share/applications/kde/foo.desktop gives kde-foo.desktop when /usr/share is a
// data folder. The file itself need not exist.
std::optional<QString> desktopIdForPath(const QString &path)
{
    if (!path.endsWith(QLatin1String(".desktop")))
        return std::nullopt;
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    for (const QString &folder : applicationFolders()) {
        // The added slash keeps a folder such as applications-old from matching.
        if (!clean.startsWith(folder + QLatin1Char('/')))
            continue;
        QString id = clean.mid(folder.size() + 1);
        id.replace(QLatin1Char('/'), QLatin1Char('-'));
        return id;
    }
    return std::nullopt;
}

QList<DesktopEntry> readDesktopEntries()
{
    QList<DesktopEntry> entries;
    QSet<QString> seen;
    for (const QString &applications : applicationFolders()) {
        QDirIterator it(applications, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QString id = QDir(applications).relativeFilePath(path);
            id.replace(QLatin1Char('/'), QLatin1Char('-'));
            if (seen.contains(id))
                continue;
            // Marked before the file is opened or parsed, so a hidden or unreadable entry in an
            // earlier folder also masks the entry with the same id in a later one.
            seen.insert(id);
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            // Reads at most 1 << 20 bytes (1 MiB), so an oversized file cannot fill the memory;
            // what lies beyond is ignored.
            if (auto entry = parseDesktopEntry(file.read(1 << 20), id)) {
                entry->path = path;
                entries.append(*entry);
            }
        }
    }
    return entries;
}
