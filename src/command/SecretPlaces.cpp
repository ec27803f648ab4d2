#include "command/SecretPlaces.h"

#include "platform/Defaults.h"
#include "platform/Paths.h"
#include "store/DataFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace SecretPlaces {

namespace {

// Below the home folder.
const char *const kHomePlaces[] = {
    // Keys, key rings, password stores.
    ".ssh", ".gnupg", ".pki", ".password-store", ".local/share/keyrings", ".config/keepassxc",
    ".config/op", ".vault-token",
    // Sign-ins of the coding agents themselves.
    ".claude/.credentials.json", ".codex/auth.json", ".gemini/oauth_creds.json", ".config/github-copilot",
    // Version control and its hosts.
    ".git-credentials", ".config/git/credentials", ".config/gh", ".config/glab-cli", ".config/hub",
    ".netrc",
    // Clouds and clusters.
    ".aws", ".azure", ".config/gcloud", ".oci", ".kube", ".minikube", ".config/doctl", ".config/hcloud",
    ".fly", ".config/rclone", ".s3cfg", ".boto",
    // Containers, infrastructure.
    ".docker/config.json", ".config/containers/auth.json", ".terraform.d/credentials.tfrc.json",
    ".terraformrc",
    // Package registries and build tools.
    ".npmrc", ".yarnrc", ".yarnrc.yml", ".pypirc", ".config/pip/pip.conf", ".gem/credentials",
    ".cargo/credentials", ".cargo/credentials.toml", ".m2/settings.xml", ".m2/settings-security.xml",
    ".gradle/gradle.properties", ".nuget/NuGet/NuGet.Config", ".composer/auth.json",
    ".config/composer/auth.json", ".pub-cache/credentials.json",
    // Database clients.
    ".pgpass", ".my.cnf", ".mylogin.cnf", ".local/share/DBeaverData", ".config/dbeaver",
    // Shell and tool histories kept in folders.
    ".local/share/fish/fish_history", ".local/state/nvim/shada", ".viminfo",
    // Browsers, mail, messengers.
    ".mozilla", ".thunderbird", ".config/google-chrome", ".config/chromium", ".config/BraveSoftware",
    ".config/vivaldi", ".config/opera", ".config/microsoft-edge", ".config/Signal", ".config/Slack",
    ".config/discord", ".local/share/TelegramDesktop",
    // Sandboxed apps keep their whole profiles here.
    ".var/app", "snap",
    // This app's own folders.
    ".config/Tolvane", ".local/share/Tolvane"};

// Names that hold secrets wherever they are, as shell patterns.
const char *const kSecretNames[] = {
    ".ssh", ".gnupg", ".aws", ".password-store", "keyrings", ".mozilla", ".netrc", ".git-credentials",
    ".pgpass", ".npmrc", ".pypirc", ".env", ".env.*", "*_history", ".histfile", ".lesshst", "fish_history",
    ".viminfo", ".vault-token", ".my.cnf", ".mylogin.cnf", ".s3cfg", ".boto", "credentials.tfrc.json",
    "*.tfstate", "*.tfstate.backup",
    // Private keys by name.
    "id_rsa", "id_dsa", "id_ecdsa", "id_ed25519", "id_ecdsa_sk", "id_ed25519_sk", "*.pem", "*.key",
    "*.p12", "*.pfx", "*.ppk", "*.jks", "*.keystore", "*.kdbx"};

// Folders a scan does not go into: big, and holding nothing the person keeps secret there.
bool skippedFolder(const QString &name)
{
    return name == QStringLiteral("node_modules") || name == QStringLiteral(".git") || name == QStringLiteral(".cache")
        || name == QStringLiteral(".rustup") || name == QStringLiteral(".nvm") || name == QStringLiteral(".pyenv")
        || name == QStringLiteral(".npm") || name == QStringLiteral("target");
}

bool inside(const QString &path, const QString &place)
{
    return path == place || path.startsWith(place == QStringLiteral("/") ? place : place + QLatin1Char('/'));
}

// The path with its deepest existing folder made canonical, so that a place reached through a
// linked home folder is named as the system finds it.
QString throughLinks(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists() && !info.canonicalFilePath().isEmpty())
        return info.canonicalFilePath();
    QString rest;
    QString current = QDir::cleanPath(path);
    while (current != QStringLiteral("/") && !current.isEmpty()) {
        const QFileInfo here(current);
        if (here.exists()) {
            const QString canonical = here.canonicalFilePath();
            return canonical.isEmpty() ? path : canonical + rest;
        }
        rest = QLatin1Char('/') + here.fileName() + rest;
        current = here.path();
    }
    return path;
}

} // namespace

QStringList roots()
{
    const QString home = homeDir();
    QStringList places;
    for (const char *place : kHomePlaces)
        places.append(home + QLatin1Char('/') + QLatin1String(place));
    places.append(configHome() + QStringLiteral("/Tolvane"));
    places.append(applicationSupportDir() + QStringLiteral("/Tolvane"));
    places.append(DataDirectory::defaultDataFolder());
    // A data folder moved elsewhere is just as private (reading the setting creates nothing).
    places.append(DataDirectory::resolve());
    places.append(defaultsFolder());
    QStringList all;
    for (const QString &place : std::as_const(places))
        all << QDir::cleanPath(place) << throughLinks(place);
    all.removeDuplicates();
    return all;
}

bool isSecretName(const QString &name)
{
    // Each pattern is a whole name, a name's start ("x*") or its end ("*x"): matched without a
    // regular expression, since a confinement asks this of every entry it scans.
    struct Names
    {
        QSet<QString> whole;
        QStringList starts;
        QStringList ends;
    };
    static const Names names = [] {
        Names table;
        for (const char *glob : kSecretNames) {
            const QString pattern = QLatin1String(glob);
            if (pattern.startsWith(QLatin1Char('*')))
                table.ends.append(pattern.mid(1));
            else if (pattern.endsWith(QLatin1Char('*')))
                table.starts.append(pattern.chopped(1));
            else
                table.whole.insert(pattern);
        }
        return table;
    }();
    if (name.isEmpty())
        return false;
    if (names.whole.contains(name))
        return true;
    const auto startsWith = [&](const QString &start) { return name.size() > start.size() && name.startsWith(start); };
    const auto endsWith = [&](const QString &end) { return name.size() > end.size() && name.endsWith(end); };
    return std::any_of(names.starts.begin(), names.starts.end(), startsWith)
        || std::any_of(names.ends.begin(), names.ends.end(), endsWith);
}

QStringList readDenyRules()
{
    QStringList rules;
    const auto add = [&](const QString &pattern) { rules << QStringLiteral("Read(") + pattern + QLatin1Char(')'); };
    for (const QString &root : roots()) {
        // An absolute path is written with two slashes; the second form covers a folder's contents.
        add(QLatin1Char('/') + root);
        add(QLatin1Char('/') + root + QStringLiteral("/**"));
    }
    for (const char *name : kSecretNames) {
        add(QStringLiteral("//**/") + QLatin1String(name));
        add(QStringLiteral("//**/") + QLatin1String(name) + QStringLiteral("/**"));
    }
    rules.removeDuplicates();
    return rules;
}

Present present(const QStringList &folders)
{
    QStringList places;
    for (const QString &root : roots()) {
        const QFileInfo info(root);
        if (info.exists() || info.isSymLink()) {
            const QString canonical = info.canonicalFilePath();
            if (!canonical.isEmpty())
                places.append(canonical);
        }
    }
    const auto hidden = [&](const QString &path) {
        return std::any_of(places.begin(), places.end(), [&](const QString &place) { return inside(path, place); });
    };
    // Breadth first, so that the bound on entries spends itself on the shallow folders first.
    QList<std::pair<QString, int>> queue;
    for (const QString &folder : folders) {
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (!canonical.isEmpty())
            queue.append({canonical, 0});
    }
    int seen = 0;
    QStringList scanned;
    while (!queue.isEmpty() && seen < scanEntries) {
        const auto [folder, depth] = queue.takeFirst();
        if (scanned.contains(folder) || hidden(folder))
            continue;
        scanned.append(folder);
        const QFileInfoList entries = QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo &entry : entries) {
            if (++seen > scanEntries)
                break;
            if (isSecretName(entry.fileName())) {
                const QString canonical = entry.canonicalFilePath();
                if (!canonical.isEmpty())
                    places.append(canonical);
                continue;
            }
            if (entry.isDir() && !entry.isSymLink() && depth + 1 < scanDepth && !skippedFolder(entry.fileName()))
                queue.append({entry.absoluteFilePath(), depth + 1});
        }
    }
    // Outermost first; a place inside another is covered already.
    std::sort(places.begin(), places.end());
    places.removeDuplicates();
    Present found;
    QStringList kept;
    for (const QString &place : std::as_const(places)) {
        if (std::any_of(kept.begin(), kept.end(), [&](const QString &outer) { return inside(place, outer); }))
            continue;
        kept.append(place);
        (QFileInfo(place).isDir() ? found.folders : found.files).append(place);
    }
    return found;
}

} // namespace SecretPlaces
