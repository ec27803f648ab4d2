#include "command/SecretPlaces.h"

#include "command/HomeView.h"
#include "command/SecretScan.h"
#include "platform/PlacePaths.h"

#include "platform/Defaults.h"
#include "platform/Paths.h"
#include "store/DataFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <sys/stat.h>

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

// Names that hold secrets wherever they are, as patterns in lower case whose "*" stands for any
// run of characters. A name is matched in any letter case and with a copy's suffix taken off.
const char *const kSecretNames[] = {
    // Folders and files of keys, sign-ins and passwords.
    ".ssh", ".gnupg", ".aws", ".azure", ".kube", ".password-store", "keyrings", ".mozilla", ".netrc", "_netrc",
    ".git-credentials", ".pgpass", ".npmrc", ".yarnrc.yml", ".pypirc", ".vault-token", ".my.cnf", ".mylogin.cnf",
    ".s3cfg", ".boto", ".htpasswd", "htpasswd", ".xauthority", ".iceauthority", "credentials.tfrc.json",
    // Environment files, of a project or of a tool.
    ".env", ".env.*", "*.env", ".envrc",
    // Shell and tool histories.
    "*_history", ".*history", ".histfile", ".lesshst", "fish_history", ".viminfo",
    // Infrastructure state and variables.
    "*.tfstate", "*.tfstate.backup", "*.tfvars", "*.auto.tfvars.json",
    // Private keys, certificates with keys, key stores, wallets, password databases.
    "id_rsa", "id_dsa", "id_ecdsa", "id_ed25519", "id_ecdsa_sk", "id_ed25519_sk", "*_rsa", "*_dsa", "*_ecdsa",
    "*_ed25519", "*_key", "*.pem", "*.key", "*.p12",
    "*.pfx", "*.ppk", "*.jks", "*.keystore", "*.keytab", "*.p8", "*.jwk", "*.kdbx", "*.kdb", "*.keychain",
    "*.keychain-db", "wallet.dat", "*.wallet", "keystore", "utc--*",
    // What people download credentials under: cluster configs and VPN profiles.
    "kubeconfig", "kubeconfig*", "*.kubeconfig", "k3s.yaml", "rke2.yaml", "talosconfig", "*.ovpn",
    "*.nmconnection", "wg*.conf", "*.wireguard", "rootkey.csv", "rclone.conf",
    // Keys, codes and kits downloaded from a service: admin-SDK and service-account keys, private
    // keys by name, recovery and backup codes, a key saved as text, password managers' kits.
    "*adminsdk*", "*service-account*", "*service_account*", "*serviceaccount*", "private-key*", "private_key*",
    "privatekey*", "*recovery*code*", "*recovery*key*", "*backup*code*", "*.key.*", "*emergency*kit*",
    "*emergency*sheet*",
    // Configuration that names a database's password.
    "database.yml", "database.yaml", "master.key", "credentials.yml.enc"};

// Words that make a data file a secret (a service-account key, an access-key file, a secrets
// file), in a name that ends in one of the data extensions below (a folder "auth" or
// "credentials" of a program's sources is no secret).
const char *const kSecretWords[] = {"secret", "credential", "password", "passwd", "token", "apikey", "api_key",
                                    "api-key", "accesskey", "access_key", "access-key", "service-account",
                                    "service_account", "serviceaccount", "private-key", "private_key", "privatekey",
                                    "oauth", "auth"};
const char *const kDataExtensions[] = {"json", "yml", "yaml", "toml", "ini", "txt", "xml", "enc", "conf", "cfg",
                                       "csv", "properties", "plist", "dat", "asc", "gpg", "pgp", "pdf"};

// The suffixes people give copies.
const char *const kCopySuffixes[] = {"~", ".bak", ".orig", ".old", ".backup", ".save", ".swp"};

// One pattern split at its stars: the name starts with the first piece, ends with the last and
// holds the others in order between them.
struct NamePattern final
{
    QStringList pieces;

    bool matches(QStringView name) const
    {
        if (pieces.size() == 1)
            return name == pieces.first();
        const QString &first = pieces.first();
        const QString &last = pieces.last();
        if (name.size() <= first.size() + last.size() - 1 || !name.startsWith(first) || !name.endsWith(last))
            return false;
        qsizetype at = first.size();
        const qsizetype end = name.size() - last.size();
        for (qsizetype i = 1; i + 1 < pieces.size(); ++i) {
            const qsizetype found = name.mid(at, end - at).indexOf(pieces.at(i));
            if (found < 0)
                return false;
            at += found + pieces.at(i).size();
        }
        return at <= end;
    }
};

// A data file named with a secret word: "client_secret_123.json", "prod-credentials.yml",
// "alice_accessKeys.csv", "token".
bool hasSecretWord(QStringView name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QStringView extension = dot > 0 ? name.mid(dot + 1) : QStringView();
    const QStringView stem = dot > 0 ? name.left(dot) : name;
    const bool dataFile = std::any_of(std::begin(kDataExtensions), std::end(kDataExtensions),
                                      [&](const char *known) { return extension == QLatin1String(known); });
    if (!dataFile)
        return false;
    return std::any_of(std::begin(kSecretWords), std::end(kSecretWords), [&](const char *word) {
        // "auth" alone, or as a word of the name, not inside "author".
        if (qstrcmp(word, "auth") == 0)
            return stem == QLatin1String("auth") || stem.endsWith(QLatin1String("_auth")) || stem.endsWith(QLatin1String("-auth"));
        // A model's tokenizer files name no secret.
        if (qstrcmp(word, "token") == 0 && (stem.contains(QLatin1String("tokeniz")) || stem.contains(QLatin1String("tokens_map"))))
            return false;
        return stem.contains(QLatin1String(word));
    });
}

using PlacePaths::inside;

// The path with its deepest existing folder made canonical, so that a place reached through a
// linked home folder is named as the system finds it. `folders` holds the folders made canonical
// so far, which most places share (the home, its .config).
QString throughLinks(const QString &path, QHash<QString, QString> &folders)
{
    const QFileInfo info(path);
    if (info.exists() && !info.canonicalFilePath().isEmpty())
        return info.canonicalFilePath();
    QString rest;
    QString current = QDir::cleanPath(path);
    while (current != QStringLiteral("/") && !current.isEmpty()) {
        if (const auto known = folders.constFind(current); known != folders.constEnd())
            return known->isEmpty() ? path : *known + rest;
        const QFileInfo here(current);
        if (here.exists()) {
            const QString canonical = here.canonicalFilePath();
            folders.insert(current, canonical);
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
    places.append(HomeView::cacheFolder());
    QStringList all;
    QHash<QString, QString> folders;
    for (const QString &place : std::as_const(places))
        all << QDir::cleanPath(place) << throughLinks(place, folders);
    all.removeDuplicates();
    return all;
}

bool isSecretName(const QString &name)
{
    struct Names
    {
        QSet<QString> whole;
        QList<NamePattern> patterns;
    };
    static const Names names = [] {
        Names table;
        for (const char *glob : kSecretNames) {
            const QString pattern = QLatin1String(glob);
            if (pattern.contains(QLatin1Char('*')))
                table.patterns.append(NamePattern{pattern.split(QLatin1Char('*'))});
            else
                table.whole.insert(pattern);
        }
        return table;
    }();
    if (name.isEmpty())
        return false;
    QString lower = name.toLower();
    // "id_rsa.bak", ".env~", "server.pem.orig.old" are the same secrets.
    for (bool stripped = true; stripped;) {
        stripped = false;
        for (const char *suffix : kCopySuffixes) {
            const QLatin1String end(suffix);
            if (lower.size() > end.size() && lower.endsWith(end)) {
                lower.chop(end.size());
                stripped = true;
            }
        }
    }
    if (names.whole.contains(lower) || hasSecretWord(lower))
        return true;
    return std::any_of(names.patterns.begin(), names.patterns.end(), [&](const NamePattern &p) { return p.matches(lower); });
}

bool isToolchainSetting(const QString &name, bool folder)
{
    const QString lower = name.toLower();
    if (folder)
        return lower == QStringLiteral("etc");
    return lower == QStringLiteral("config") || (lower.size() > 2 && lower.endsWith(QStringLiteral("rc")))
        || lower.endsWith(QStringLiteral(".conf")) || lower.endsWith(QStringLiteral(".toml"));
}

bool isChannel(unsigned int mode)
{
    return S_ISSOCK(mode) || S_ISFIFO(mode);
}

bool coveredWhenMade(const QByteArray &path, const QByteArray &name, const struct stat &info)
{
    if (isChannel(info.st_mode) || isSecretName(QFile::decodeName(name)) || (S_ISREG(info.st_mode) && info.st_nlink > 1))
        return true;
    if (!isToolchainSetting(QFile::decodeName(name), S_ISDIR(info.st_mode)))
        return false;
    const QString at = QFile::decodeName(path);
    const QString home = PlacePaths::resolved(homeDir());
    const QStringList &toolchains = HomeView::toolchainPlaces();
    return std::any_of(toolchains.begin(), toolchains.end(),
                       [&](const QString &place) { return inside(at, QDir::cleanPath(home + QLatin1Char('/') + place)); });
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
        for (const char *suffix : kCopySuffixes)
            add(QStringLiteral("//**/") + QLatin1String(name) + QLatin1String(suffix));
    }
    for (const char *word : kSecretWords)
        add(QStringLiteral("//**/*") + QLatin1String(word) + QStringLiteral("*.*"));
    rules += HomeView::readDenyRules();
    rules.removeDuplicates();
    return rules;
}

QStringList scanRoots(const QStringList &folders)
{
    QStringList scanned;
    for (const QString &folder : folders) {
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (!canonical.isEmpty() && QFileInfo(canonical).isDir())
            scanned.append(canonical);
    }
    return scanned;
}

QString scanCache()
{
    return HomeView::cacheFolder() + QStringLiteral("/scan");
}

Present present(const SecretScan::Found &found, const QStringList &secretRoots)
{
    QStringList places;
    for (const QString &root : secretRoots) {
        const QFileInfo info(root);
        if (info.exists() || info.isSymLink()) {
            const QString canonical = info.canonicalFilePath();
            if (!canonical.isEmpty())
                places.append(canonical);
        }
    }
    places += found.folders;
    places += found.files;
    // Outermost first; a place inside another is covered already.
    std::sort(places.begin(), places.end());
    places.removeDuplicates();
    Present hidden;
    hidden.walked = found.walked;
    QStringList kept;
    for (const QString &place : std::as_const(places)) {
        if (std::any_of(kept.begin(), kept.end(), [&](const QString &outer) { return inside(place, outer); }))
            continue;
        // A kept scan may name what is gone since: nothing to cover there, and nothing to bind onto.
        const QFileInfo info(place);
        if (!info.exists() && !info.isSymLink())
            continue;
        kept.append(place);
        (info.isDir() && !info.isSymLink() ? hidden.folders : hidden.files).append(place);
    }
    for (const QString &settings : found.gitConfigs) {
        if (!std::any_of(kept.begin(), kept.end(), [&](const QString &outer) { return inside(settings, outer); }))
            hidden.gitSettings.append(settings);
    }
    return hidden;
}

} // namespace SecretPlaces
