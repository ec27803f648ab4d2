/*
 * Filters a settings file down to an allow-list and stores the result as a copy. The path picks
 * the rule set, then the text is walked line by line, each entry's name being tested against the
 * tables before its value is searched for credentials. What passes goes to a file named after a
 * hash of the source path. A git setting that no row names is dropped, so a new one stays out
 * until it is added to a table.
 */
#include "command/GitSettingsCopy.h"

#include "platform/PlainFiles.h"
#include "command/SecretShapes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QRegularExpression>

namespace GitSettingsCopy {

namespace {

// One named setting: its section, whether that may have a subsection ("*" for any), and its key
// ("*" for any), all in lower case as git compares them.
struct Named final
{
    const char *section;
    const char *subsection;
    const char *key;
};

// These rows hold for a repository's file too; the second table is only ever added to them, and
// only for a repository.
const Named kAnyones[] = {
    {"user", "", "*"},        {"author", "", "*"},     {"committer", "", "*"},
    {"core", "", "excludesfile"}, {"core", "", "attributesfile"}, {"init", "", "defaultbranch"},
    {"color", "*", "*"},      {"log", "", "*"},        {"diff", "*", "*"},
    {"format", "", "*"},      {"pretty", "", "*"},     {"alias", "", "*"},
};

// What git needs to read a repository and follow its branches.
const Named kRepositorys[] = {
    {"core", "", "repositoryformatversion"}, {"core", "", "filemode"},     {"core", "", "bare"},
    {"core", "", "logallrefupdates"},        {"core", "", "ignorecase"},   {"core", "", "precomposeunicode"},
    {"core", "", "symlinks"},                {"core", "", "worktree"},     {"core", "", "sparsecheckout"},
    {"core", "", "sparsecheckoutcone"},      {"core", "", "autocrlf"},     {"core", "", "eol"},
    {"extensions", "", "*"},                 {"lfs", "", "repositoryformatversion"},
    {"remote", "*", "url"},                  {"remote", "*", "pushurl"},   {"remote", "*", "fetch"},
    {"remote", "*", "push"},                 {"remote", "*", "tagopt"},    {"remote", "*", "mirror"},
    {"remote", "*", "promisor"},             {"remote", "*", "partialclonefilter"},
    {"branch", "*", "remote"},               {"branch", "*", "merge"},     {"branch", "*", "rebase"},
    {"branch", "*", "pushremote"},           {"branch", "*", "description"},
    {"submodule", "*", "url"},               {"submodule", "*", "path"},   {"submodule", "*", "active"},
    {"submodule", "*", "branch"},            {"submodule", "*", "update"},
};

bool matches(const Named &named, const QByteArray &section, const QByteArray &subsection, const QByteArray &key)
{
    if (section != named.section)
        return false;
    // A row's subsection text is never compared: it is either "*" or means none. The "user" row
    // therefore takes [user] but not [user "work"], and a row naming one particular subsection
    // would need a new test here.
    const bool anySubsection = qstrcmp(named.subsection, "*") == 0;
    if (!anySubsection && !subsection.isEmpty())
        return false;
    if (qstrcmp(named.key, "*") == 0)
        return true;
    return key == named.key;
}

bool isNamed(const QByteArray &section, const QByteArray &subsection, const QByteArray &key, Whose whose)
{
    const auto among = [&](const auto &table) {
        return std::any_of(std::begin(table), std::end(table), [&](const Named &n) { return matches(n, section, subsection, key); });
    };
    return among(kAnyones) || (whose == Whose::repository && among(kRepositorys));
}

// "Authorization: Bearer …", "PRIVATE-TOKEN: …".
bool carriesHeader(const QString &value)
{
    // The colon must be followed by a space, so "PRIVATE-TOKEN: x" matches while the scheme of a
    // URL does not. Harmless text of the same shape, such as "Date: %ad", is dropped as well.
    static const QRegularExpression header(QStringLiteral(R"((^|[\s'"=])[A-Za-z][A-Za-z0-9-]*:\s+\S)"));
    return value.contains(QStringLiteral("header"), Qt::CaseInsensitive) || header.match(value).hasMatch();
}

bool plainAlias(const QString &value)
{
    QString command = value.trimmed();
    // Opening quotes come off first, otherwise "!sh -c x" written in quotes would not be seen to
    // begin with an exclamation mark.
    while (command.startsWith(QLatin1Char('"')) || command.startsWith(QLatin1Char('\'')))
        command = command.mid(1).trimmed();
    if (command.startsWith(QLatin1Char('!')))
        return false;
    // Parts of words are enough, in either case: "passw" finds both password and passwd. An alias
    // that merely mentions "tokenize" is lost too.
    for (const char *word : {"token", "passw", "secret", "bearer", "authoriz", "cookie", "credential", "apikey", "api_key",
                             "api-key"}) {
        if (command.contains(QLatin1String(word), Qt::CaseInsensitive))
            return false;
    }
    return true;
}

bool keepsValue(const QByteArray &section, const QByteArray &valueBytes)
{
    const QString value = QString::fromUtf8(valueBytes);
    // Entries are judged one at a time, so a remote can lose its url line over a user in it and
    // still keep its fetch line.
    if (SecretShapes::hasUserInUrl(value) || SecretShapes::looksLikeToken(value) || carriesHeader(value))
        return false;
    return section != "alias" || plainAlias(value);
}

// A section header's name and subsection: `[remote "origin"]`, or the older `[remote.origin]`.
void readHeader(const QByteArray &inside, QByteArray &section, QByteArray &subsection)
{
    const qsizetype quote = inside.indexOf('"');
    if (quote >= 0) {
        section = inside.left(quote).trimmed().toLower();
        subsection = inside.mid(quote + 1);
        subsection.chop(subsection.endsWith('"') ? 1 : 0);
        // An empty quoted subsection is not the same as none. The two quote characters stand in
        // for it, so [core ""] is not taken for [core] and only "*" rows can match it.
        if (subsection.isEmpty())
            subsection = "\"\"";
        return;
    }
    const qsizetype dot = inside.indexOf('.');
    // The split is at the first dot: [remote.a.b] gives section "remote" and subsection "a.b".
    section = (dot < 0 ? inside : inside.left(dot)).trimmed().toLower();
    subsection = dot < 0 ? QByteArray() : inside.mid(dot + 1).trimmed();
}

// Its top-level names whose values are shaped like a version or a toolchain's name.
QByteArray toolchainsKept(const QByteArray &text)
{
    // The whole line must fit, so profile = "minimal" passes, while a slash in the value or a
    // comment after it drops the line.
    static const QRegularExpression named(QStringLiteral(R"re(^(version|default_toolchain|profile)\s*=\s*"[A-Za-z0-9._+-]{1,64}"\s*$)re"));
    QByteArray copy;
    for (const QByteArray &line : text.split('\n')) {
        // In TOML, keys after a table header belong to that table, so the top level ends here.
        if (line.trimmed().startsWith('['))
            break;
        if (named.match(QString::fromUtf8(line.trimmed())).hasMatch() && !SecretShapes::looksLikeToken(QString::fromUtf8(line)))
            copy += line.trimmed() + '\n';
    }
    return copy;
}

} // namespace

QByteArray kept(const QByteArray &text, Whose whose)
{
    if (whose == Whose::toolchains)
        return toolchainsKept(text);
    QList<QByteArray> out;
    QByteArray section;
    QByteArray subsection;
    QByteArray header;     // the current section's header, not written yet
    bool headerWritten = false;
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty()) {
            // Text ending in a newline splits into a last empty piece. It is skipped because that
            // newline is put back after the join.
            if (i + 1 < lines.size())
                out.append(line);
            continue;
        }
        if (trimmed.startsWith('#') || trimmed.startsWith(';'))
            continue;
        if (trimmed.startsWith('[')) {
            const qsizetype close = trimmed.indexOf(']');
            // For "[core]" the bracket is at 5, so 4 characters are taken: "core". Without a
            // closing bracket, -1 takes the rest of the line.
            readHeader(trimmed.mid(1, close < 0 ? -1 : close - 1), section, subsection);
            header = close < 0 ? trimmed : trimmed.left(close + 1);
            headerWritten = false;
            // A key may follow the header on its line.
            trimmed = close < 0 ? QByteArray() : trimmed.mid(close + 1).trimmed();
            if (trimmed.isEmpty() || trimmed.startsWith('#') || trimmed.startsWith(';'))
                continue;
            // The entry gets a line of its own because the header is written separately: "[core]
            // bare = true" becomes "[core]" and a tabbed "bare = true".
            line = '\t' + trimmed;
        }
        // The entry with the lines that continue it.
        QList<QByteArray> entry{line};
        // Moving the outer index along keeps continuation lines from being read again as entries
        // of their own.
        while (entry.last().trimmed().endsWith('\\') && i + 1 < lines.size())
            entry.append(lines.at(++i));
        const qsizetype equals = trimmed.indexOf('=');
        // A key without "=" is git's short form for true; the whole line is then the key and the
        // value stays empty.
        const QByteArray key = (equals < 0 ? trimmed : trimmed.left(equals)).trimmed().toLower();
        QByteArray value = equals < 0 ? QByteArray() : trimmed.mid(equals + 1);
        // Joined for the checks only, so that text on a continuation line is judged too; the lines
        // written out are the original ones.
        for (qsizetype j = 1; j < entry.size(); ++j)
            value += ' ' + entry.at(j).trimmed();
        if (!isNamed(section, subsection.toLower(), key, whose) || !keepsValue(section, value))
            continue;
        // Waiting for a kept entry means a section that loses everything leaves no header, and so
        // no subsection name, behind.
        if (!headerWritten) {
            out.append(header);
            headerWritten = true;
        }
        out += entry;
    }
    QByteArray copy = out.join('\n');
    if (!copy.isEmpty() && text.endsWith('\n'))
        copy += '\n';
    return copy;
}

Whose whoseAt(const QString &path)
{
    const QFileInfo file(path);
    const QDir folder = file.dir();
    if (file.fileName() == QStringLiteral("settings.toml") && folder.dirName() == QStringLiteral(".rustup"))
        return Whose::toolchains;
    // A bare repository or a submodule's git folder is not called ".git", so HEAD and objects
    // beside the file identify it.
    const bool repository = file.fileName() == QStringLiteral("config")
        && (folder.dirName() == QStringLiteral(".git") || (folder.exists(QStringLiteral("HEAD")) && folder.exists(QStringLiteral("objects"))));
    return repository ? Whose::repository : Whose::person;
}

Copy copyOf(const QString &path, const QString &folder)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    // At most 4 << 20 = 4,194,304 bytes are read; what lies beyond never reaches the copy.
    const QByteArray copy = kept(in.read(4 << 20), whoseAt(path));
    // Only the path is hashed, not the content, so a source keeps its copy's name when it changes,
    // and two files both called "config" do not collide.
    const QString name = folder + QLatin1Char('/')
        + QString::fromLatin1(QCryptographicHash::hash(QFile::encodeName(path), QCryptographicHash::Sha1).toHex());
    QFile existing(name);
    // The open must succeed as well: with an empty result and no copy yet, the file is still
    // written.
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == copy)
        return {name, {}};
    existing.close();
    if (!QDir().mkpath(folder))
        return {{}, QStringLiteral("%1 could not be made").arg(folder)};
    QString error;
    // The problem must not be empty here, since a Copy with both fields empty means the source
    // could not be read.
    if (!writeFileAtomically(name, copy, &error, true))
        return {{}, error.isEmpty() ? QStringLiteral("%1 could not be written").arg(name) : error};
    return {name, {}};
}

} // namespace GitSettingsCopy
