#include "store/Workspace.h"

#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/Log.h"
#include "store/DataFiles.h"
#include "store/Json.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString kListFile = QStringLiteral("workspaces.json");

QString listPath(const QString &dataFolder)
{
    return dataFolder + QLatin1Char('/') + kListFile;
}

QString workspacesRoot(const QString &dataFolder)
{
    return dataFolder + QStringLiteral("/Workspaces");
}

// A JSON string literal; non-ASCII text stays UTF-8 as the shared encoder writes it.
QByteArray jsonString(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() + 2);
    out += '"';
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
                out += QByteArrayLiteral("\\u00") + QByteArray::number(static_cast<unsigned char>(c), 16).rightJustified(2, '0');
            else
                out += c;
        }
    }
    out += '"';
    return out;
}

} // namespace

bool fromJson(const QJsonValue &value, Workspace &workspace, QString &error)
{
    JsonReader reader(value, error);
    reader.required("id", workspace.id);
    reader.required("title", workspace.title);
    return reader.ok();
}

bool isValidWorkspaceId(const QString &id)
{
    return !id.isEmpty() && !id.contains(QLatin1Char('/')) && !id.contains(QChar(u'\0'))
        && id != QLatin1String(".") && id != QLatin1String("..");
}

QString workspaceFolder(const QString &dataFolder, const QString &id)
{
    if (!isValidWorkspaceId(id))
        return {};
    return workspacesRoot(dataFolder) + QLatin1Char('/') + id;
}

QByteArray encodeWorkspaceList(const QList<Workspace> &list)
{
    if (list.isEmpty())
        return QByteArrayLiteral("[\n]\n");
    QByteArray out = "[\n";
    for (qsizetype i = 0; i < list.size(); ++i) {
        out += "    {\n        \"id\": " + jsonString(list[i].id) + ",\n        \"title\": "
            + jsonString(list[i].title) + "\n    }";
        out += i + 1 < list.size() ? ",\n" : "\n";
    }
    out += "]\n";
    return out;
}

void saveWorkspaceList(const SaveContext &saving, const QString &dataFolder, const QList<Workspace> &list)
{
    const DataFolderLock lock(saving);
    if (!lock.held()) {
        logLine(QStringLiteral("could not save %1: %2").arg(kListFile, lock.failure()));
        return;
    }
    // A list file that is there but cannot be read (a pipe, a folder, no permission) stays.
    if (const QString problem = readDataFile(listPath(dataFolder)).problem; !problem.isEmpty()) {
        logLine(QStringLiteral("could not save %1: %2").arg(kListFile, problem));
        return;
    }
    if (writeDataFile(listPath(dataFolder), encodeWorkspaceList(list)))
        removeStaleTemporaries(listPath(dataFolder));
}

QString workspaceListPath(const QString &dataFolder)
{
    return listPath(dataFolder);
}

SaveJob workspaceListJob(const QString &dataFolder, const QList<Workspace> &list)
{
    SaveJob job;
    job.path = listPath(dataFolder);
    job.bytes = encodeWorkspaceList(list);
    job.overwrites = true;
    return job;
}

namespace {

// The list the workspace folders give, sorted by name; "Personal" alone when there is none.
QList<Workspace> workspacesFromFolders(const QString &dataFolder)
{
    QStringList names;
    // Symbolic links are not folders of their own; a deleted workspace must not reach through one.
    const QFileInfoList entries = QDir(workspacesRoot(dataFolder))
                                      .entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir() && isValidWorkspaceId(entry.fileName()))
            names.append(entry.fileName());
    }
    std::sort(names.begin(), names.end());
    QList<Workspace> list;
    for (const QString &name : names)
        list.append(Workspace{name, name});
    if (list.isEmpty())
        list.append(Workspace{QStringLiteral("Personal"), QStringLiteral("Personal")});
    return list;
}

// The last problem of the list file that was logged, so each is said once and not at every read.
QString g_problemSaid;
// The same for a list cut to maxWorkspaces.
QString g_cutSaid;

// A list file that is there but was not read, or whose bytes could not be kept in a copy, is
// never replaced: the list comes from the folders for this time only.
QList<Workspace> workspacesLeavingTheFile(const QString &dataFolder, const QString &problem)
{
    if (!problem.isEmpty() && problem != g_problemSaid)
        logLine(QStringLiteral("could not read %1: %2").arg(kListFile, problem));
    g_problemSaid = problem;
    return workspacesFromFolders(dataFolder);
}

} // namespace

QList<Workspace> rebuildWorkspaceList(const SaveContext &saving, const QString &dataFolder)
{
    const DataFolderLock lock(saving);
    const QList<Workspace> list = workspacesFromFolders(dataFolder);
    saveWorkspaceList(saving, dataFolder, list);
    return list;
}

namespace {

// The list the file gives, or the one its folders give when the file can't be used. Only with
// `save` is such a rebuilt list written here; else `rebuilt` says it should be.
QList<Workspace> workspaceList(const SaveContext &saving, const QString &dataFolder, bool save, bool *rebuilt)
{
    const auto rebuild = [&] {
        if (save)
            return rebuildWorkspaceList(saving, dataFolder);
        if (rebuilt)
            *rebuilt = true;
        return workspacesFromFolders(dataFolder);
    };
    // A list that can be used as it is needs no lock: the file is replaced whole.
    const QString path = listPath(dataFolder);
    if (const auto bytes = readDataFile(path).bytes) {
        QString error;
        const auto decoded = decodeRecordList<Workspace>(*bytes, error);
        if (decoded && !decoded->isEmpty() && decoded->size() <= maxWorkspaces
            && std::all_of(decoded->cbegin(), decoded->cend(),
                           [](const Workspace &workspace) { return isValidWorkspaceId(workspace.id); })) {
            g_problemSaid.clear();
            return *decoded;
        }
    }
    // Read and a possible rebuild happen under one lock, so a list another process is writing
    // is never replaced by a rebuilt one.
    const DataFolderLock lock(saving);
    const DataFileRead read = readDataFile(path);
    if (!read.problem.isEmpty())
        return workspacesLeavingTheFile(dataFolder, read.problem);
    g_problemSaid.clear();
    if (!read.bytes)
        return rebuild();
    const QByteArray &bytes = *read.bytes;
    QString error;
    const auto decoded = decodeRecordList<Workspace>(bytes, error);
    if (!decoded) {
        if (!keepUnreadableCopy(path, bytes, error))
            return workspacesLeavingTheFile(dataFolder, QString());
        return rebuild();
    }
    if (decoded->isEmpty())
        return rebuild();
    if (decoded->size() > maxWorkspaces) {
        const QString why = QStringLiteral("it holds %1 workspaces; only the first %2 are used, since the app opens "
                                           "the folder and files of every workspace and would stop answering")
                                .arg(decoded->size())
                                .arg(maxWorkspaces);
        // Said and copied once per process; every reader of the list comes here.
        if (why != g_cutSaid && !keepUnreadableCopy(path, bytes, why))
            return workspacesLeavingTheFile(dataFolder, QString());
        g_cutSaid = why;
    }
    QList<Workspace> list;
    for (const Workspace &workspace : decoded->first(std::min(decoded->size(), maxWorkspaces))) {
        if (isValidWorkspaceId(workspace.id))
            list.append(workspace);
        else
            logLine(QStringLiteral("%1: skipped the workspace \"%2\", its id is not a folder name")
                        .arg(kListFile, workspace.title));
    }
    if (list.isEmpty()) {
        if (!keepUnreadableCopy(path, bytes, QStringLiteral("no workspace has an id that is a folder name")))
            return workspacesLeavingTheFile(dataFolder, QString());
        return rebuild();
    }
    return list;
}

} // namespace

QList<Workspace> loadWorkspaceList(const SaveContext &saving, const QString &dataFolder)
{
    return workspaceList(saving, dataFolder, true, nullptr);
}

QList<Workspace> readWorkspaceList(const SaveContext &saving, const QString &dataFolder, bool *rebuilt)
{
    return workspaceList(saving, dataFolder, false, rebuilt);
}

std::optional<Workspace> findWorkspace(const QString &name, const QList<Workspace> &list)
{
    qsizetype from = 0;
    qsizetype to = name.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (from < to && blank(name.at(from)))
        ++from;
    while (to > from && blank(name.at(to - 1)))
        --to;
    const QString wanted = name.mid(from, to - from).toLower();
    for (const Workspace &workspace : list) {
        if (workspace.id.toLower() == wanted)
            return workspace;
    }
    for (const Workspace &workspace : list) {
        if (workspace.title.toLower() == wanted)
            return workspace;
    }
    return std::nullopt;
}

Workspace currentWorkspace(const SaveContext &saving, const QString &dataFolder)
{
    return currentWorkspaceIn(loadWorkspaceList(saving, dataFolder));
}

Workspace currentWorkspaceIn(const QList<Workspace> &list)
{
    if (const auto name = Defaults::standard().string(QStringLiteral("workspace"))) {
        if (const auto found = findWorkspace(*name, list))
            return *found;
    }
    return list.first();
}

std::optional<Workspace> workspaceOwning(const QString &dataFolder, const QString &path,
                                         const QList<Workspace> &list)
{
    const QString cleaned = QDir::cleanPath(path);
    for (const Workspace &workspace : list) {
        const QString folder = workspaceFolder(dataFolder, workspace.id);
        if (!folder.isEmpty() && cleaned.startsWith(folder + QLatin1Char('/')))
            return workspace;
    }
    return std::nullopt;
}

void migrateIntoWorkspaces(const SaveContext &saving, const QString &dataFolder)
{
    static const QStringList legacyFiles{QStringLiteral("note.json"), QStringLiteral("todos.json"),
                                         QStringLiteral("routines.json"), QStringLiteral("reminders.json")};
    const QString &root = dataFolder;
    const auto legacyFound = [&] {
        QStringList found;
        for (const QString &file : legacyFiles) {
            if (QFileInfo(root + QLatin1Char('/') + file).isFile())
                found.append(file);
        }
        return found;
    };
    // Nearly always nothing to move: that is seen without the lock, so no start waits for it.
    if (legacyFound().isEmpty())
        return;
    // The app and the command may both start now; only one of them moves the files.
    const DataFolderLock lock(saving);
    if (!lock.held()) {
        logLine(QStringLiteral("could not move the data into a workspace yet: %1").arg(lock.failure()));
        return;
    }
    const QStringList found = legacyFound();
    if (found.isEmpty())
        return;

    const QList<Workspace> list = loadWorkspaceList(saving, dataFolder);
    const QString target = workspaceFolder(dataFolder, list.first().id);
    if (target.isEmpty())
        return;
    if (!makeDataFolder(target)) {
        logLine(QStringLiteral("could not create the folder of the workspace \"%1\"").arg(list.first().title));
        return;
    }
    const QString stamp = isoDateText(Clock::instance().now()).replace(QLatin1Char(':'), QLatin1Char('-'));
    const QString backup = root + QStringLiteral("/Backups/before-workspaces-") + stamp;
    makeDataFolder(backup);

    for (const QString &file : found) {
        const QString source = root + QLatin1Char('/') + file;
        QFile::copy(source, backup + QLatin1Char('/') + file);
        const QString destination = target + QLatin1Char('/') + file;
        if (QFileInfo::exists(destination))
            continue;
        QFile moving(source);
        if (!moving.rename(destination))
            logLine(QStringLiteral("could not move %1 into a workspace: %2").arg(file, moving.errorString()));
    }
}
