#include "command/SystemView.h"

#include "platform/PlacePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace SystemView {

namespace {

using PlacePaths::inside;

// A PATH folder with more programs than this is too big to bind one by one: its programs are left out.
constexpr int programsAtMost = 512;

QString linkText(const QString &path)
{
    char buffer[4096];
    const ssize_t size = ::readlink(QFile::encodeName(path).constData(), buffer, sizeof buffer);
    return size > 0 ? QFile::decodeName(QByteArray(buffer, size)) : QString();
}

bool isProgram(const QString &path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 0111);
}

// mountinfo writes a space, a tab, a newline and a backslash as octal escapes.
QString unescaped(const QByteArray &field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QByteArray digits = field.mid(i + 1, 3);
        bool number = false;
        const int value = digits.size() == 3 ? digits.toInt(&number, 8) : 0;
        if (field.at(i) == '\\' && number) {
            out.append(char(value));
            i += 3;
        } else {
            out.append(field.at(i));
        }
    }
    return QFile::decodeName(out);
}

} // namespace

QList<Place> places()
{
    QStringList names{QStringLiteral("/usr"), QStringLiteral("/bin"), QStringLiteral("/sbin"), QStringLiteral("/etc"),
                      QStringLiteral("/opt"), QStringLiteral("/nix/store"), QStringLiteral("/gnu/store")};
    for (const QString &name : QDir(QStringLiteral("/")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        if (name.startsWith(QStringLiteral("lib")))
            names.append(QLatin1Char('/') + name);
    }
    QList<Place> found;
    for (const QString &path : std::as_const(names)) {
        const QFileInfo info(path);
        const QString target = info.canonicalFilePath();
        if (target.isEmpty() || !QFileInfo(target).isDir())
            continue;
        found.append(Place{path, info.isSymLink() ? linkText(path) : QString(), target});
    }
    return found;
}

bool seen(const QString &path, const QList<Place> &system, const QStringList &kept)
{
    return std::any_of(system.begin(), system.end(), [&](const Place &p) { return inside(path, p.path) || inside(path, p.target); })
        || std::any_of(kept.begin(), kept.end(), [&](const QString &k) { return inside(path, k); });
}

QList<Mount> parseMounts(const QByteArray &text)
{
    QList<Mount> found;
    for (const QByteArray &line : text.split('\n')) {
        // id parent major:minor root point options…
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 5)
            continue;
        found.append(Mount{unescaped(fields.at(4)), QString::fromLatin1(fields.at(2)), unescaped(fields.at(3))});
    }
    return found;
}

QList<Mount> mounts()
{
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return {};
    return parseMounts(table.readAll());
}

QStringList otherPaths(const QList<Mount> &all, const Mount &mount)
{
    QStringList paths;
    for (const Mount &other : all) {
        if (other.device != mount.device || (other.point == mount.point && other.root == mount.root) || !inside(mount.root, other.root))
            continue;
        const QString rest = mount.root.mid(other.root == QStringLiteral("/") ? 0 : other.root.size());
        paths.append(QDir::cleanPath(other.point + QLatin1Char('/') + rest));
    }
    paths.removeDuplicates();
    return paths;
}

QStringList otherPathsOf(const QList<Mount> &all, const QString &path)
{
    // The last mount listed over the deepest point holding it is the one seen there.
    const Mount *holder = nullptr;
    for (const Mount &mount : all) {
        if (inside(path, mount.point) && (!holder || mount.point.size() >= holder->point.size()))
            holder = &mount;
    }
    if (!holder)
        return {};
    const QString rest = path.mid(holder->point == QStringLiteral("/") ? 0 : holder->point.size());
    return otherPaths(all, Mount{path, holder->device, QDir::cleanPath(holder->root + QLatin1Char('/') + rest)});
}

QList<QPair<QString, QString>> programsOf(const QString &folder)
{
    QList<QPair<QString, QString>> alone;
    QList<QPair<QString, QString>> leadTo;
    bool onlyPrograms = true;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        const QString path = entry.absoluteFilePath();
        if (!isProgram(path)) {
            onlyPrograms = false;
            continue;
        }
        if (entry.isSymLink()) {
            const QString target = entry.canonicalFilePath();
            alone.append({target, path});
            leadTo.append({target, target});
        } else {
            alone.append({path, path});
        }
    }
    if (onlyPrograms) {
        leadTo.prepend({folder, folder});
        return leadTo;
    }
    if (alone.size() > programsAtMost)
        return {};
    return alone;
}

const QStringList &freshFolders()
{
    static const QStringList folders{QStringLiteral("/tmp"), QStringLiteral("/var/tmp"), QStringLiteral("/run"),
                                     QStringLiteral("/dev/shm")};
    return folders;
}

const QStringList &ownFolders()
{
    static const QStringList folders{QStringLiteral("/dev"), QStringLiteral("/proc")};
    return folders;
}

} // namespace SystemView
