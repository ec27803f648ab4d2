/*
 * Decides which names and places a build's output may not touch. One half judges single names:
 * repository folders, tool settings and dependency folders. The other half, namedInside, finds the
 * repositories above and inside a folder, reads their git settings and the person's own, follows
 * includes, and collects every path inside the folder that a value mentions. It leans towards
 * naming too much: a relative value is tried against several folders, and conditions on includes
 * are not evaluated. Nothing is cached, so each call reads the disk afresh.
 */
#include "command/BuildRules.h"

#include "platform/Paths.h"

#include <QDir>
#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

namespace BuildRules {

namespace {

// The three helpers compare bytes exactly, so callers pass a lower-cased name and the lists must
// be in lower case too.
bool is(const QByteArray &lower, std::initializer_list<const char *> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char *name) { return lower == name; });
}

bool startsWithAny(const QByteArray &lower, std::initializer_list<const char *> prefixes)
{
    return std::any_of(prefixes.begin(), prefixes.end(), [&](const char *prefix) { return lower.startsWith(prefix); });
}

bool endsWithAny(const QByteArray &lower, std::initializer_list<const char *> suffixes)
{
    return std::any_of(suffixes.begin(), suffixes.end(), [&](const char *suffix) { return lower.endsWith(suffix); });
}

// `path` with "." and ".." folded and doubled slashes dropped, as bytes (names need not be UTF-8).
QByteArray cleaned(const QByteArray &path)
{
    // Works on the text alone and follows no links: "/a/./b//../c" becomes "/a/c", and a ".." at
    // the root is dropped. The result starts with a slash whatever came in, so a relative path has
    // to be joined to its base first.
    QList<QByteArray> parts;
    for (const QByteArray &part : path.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..") {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    return '/' + parts.join('/');
}

QByteArray readSmall(const QByteArray &path)
{
    // O_NONBLOCK keeps the open from hanging on a named pipe. Only regular files of up to 1 MiB (1
    // << 20 bytes) are read; anything else gives the same empty text as a missing file.
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return {};
    struct stat info{};
    QByteArray text;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= (1 << 20)) {
        text.resize(qsizetype(info.st_size));
        const ssize_t got = ::read(fd, text.data(), size_t(text.size()));
        text.resize(got < 0 ? 0 : qsizetype(got));
    }
    ::close(fd);
    return text;
}

// A settings file and the folders its relative values are read against.
struct Settings final
{
    QByteArray path;
    QList<QByteArray> bases;
};

// Where a repository's own folder (a ".git" folder, the target of a "gitdir:" file, or a bare
// layout) keeps its settings: its config files, and those of the folder it shares ("commondir").
QList<QByteArray> configsOf(const QByteArray &gitDir)
{
    // A linked worktree keeps little of its own and names the shared folder in "commondir". For
    // "/r/.git/worktrees/w" with "../..", the shared settings become
    // "/r/.git/worktrees/w/../../config", which namedInside folds to "/r/.git/config" before
    // reading.
    QList<QByteArray> configs{gitDir + "/config", gitDir + "/config.worktree"};
    const QByteArray common = readSmall(gitDir + "/commondir").trimmed();
    if (!common.isEmpty()) {
        const QByteArray shared = common.startsWith('/') ? common : gitDir + '/' + common;
        configs << shared + "/config" << shared + "/config.worktree";
    }
    return configs;
}

// The repository folder a ".git" entry at `dotGit` stands for.
QByteArray gitDirOf(const QByteArray &dotGit)
{
    struct stat info{};
    if (::lstat(dotGit.constData(), &info) != 0)
        return {};
    // A ".git" folder is the repository's own folder. Otherwise the first line has to read
    // "gitdir: <path>", where a relative path counts from the folder that holds the ".git" file:
    // "gitdir: ../x" in "/r/sub" gives "/r/sub/../x".
    if (S_ISDIR(info.st_mode))
        return dotGit;
    const QByteArray line = readSmall(dotGit).split('\n').value(0).trimmed();
    if (!line.startsWith("gitdir:"))
        return {};
    const QByteArray target = line.mid(7).trimmed();
    const QByteArray top = dotGit.left(dotGit.lastIndexOf('/'));
    return target.startsWith('/') ? target : top + '/' + target;
}

// Every repository inside `folder` at any depth: its top (the folder its git commands run in)
// and its own folder. Links are not followed; a repository's own folder is not walked.
void findRepositories(const QByteArray &folder, QList<std::pair<QByteArray, QByteArray>> &found)
{
    // Takes over `fd`: closedir closes it, or the explicit close when fdopendir fails. The lambda
    // refers to itself by reference, so it can be used only within this function.
    std::function<void(int, const QByteArray &)> walk = [&](int fd, const QByteArray &path) {
        DIR *dir = ::fdopendir(fd);
        if (!dir) {
            ::close(fd);
            return;
        }
        // Subfolders are remembered and entered only after the whole listing, because only then is
        // it known whether this folder is a bare repository, which is not walked.
        QList<QByteArray> folders;
        bool head = false, objects = false, refs = false, commondir = false;
        bool dotGit = false;
        QByteArray dotGitName;
        while (const dirent *entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name == "." || name == "..")
                continue;
            switch (repositoryPart(name)) {
            case 1: head = true; break;
            case 2: objects = true; break;
            case 3: refs = true; break;
            case 4: commondir = true; break;
            default: break;
            }
            // Skipping the rest of the loop keeps a ".git" folder out of `folders`, so the walk
            // does not enter it.
            if (isRepositoryName(name)) {
                dotGit = true;
                dotGitName = name;
                continue;
            }
            unsigned char type = entry->d_type;
            // Some file systems don't fill in the entry's type, so it is looked up. Only folder or
            // not matters here, so DT_REG stands for everything else.
            if (type == DT_UNKNOWN) {
                struct stat info{};
                if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0)
                    type = S_ISDIR(info.st_mode) ? DT_DIR : DT_REG;
            }
            if (type == DT_DIR)
                folders.append(name);
        }
        if (makesRepository(head, objects, refs, commondir)) {
            // A bare layout: git run here, or in the folder its settings name, reads it.
            found.append({path, path});
            ::closedir(dir);
            return;
        }
        if (dotGit) {
            // A folder with a ".git" entry is recorded and still walked, so repositories nested in
            // its work tree are found as well.
            const QByteArray gitDir = gitDirOf(path + '/' + dotGitName);
            if (!gitDir.isEmpty())
                found.append({path, gitDir});
        }
        for (const QByteArray &name : std::as_const(folders)) {
            // O_NOFOLLOW covers the case that the folder has been replaced by a link since it was
            // listed.
            const int child = ::openat(::dirfd(dir), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child >= 0)
                walk(child, path + '/' + name);
        }
        ::closedir(dir);
    };
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
        walk(fd, folder);
}

// The repository that holds `folder` from above, as git finds it walking up.
std::optional<std::pair<QByteArray, QByteArray>> repositoryAbove(const QByteArray &folder)
{
    // Starts at the parent, since findRepositories looks at the folder itself. For "/a/b/c" it
    // tries "/a/b" and then "/a", and the nearest repository wins. At each level a ".git" entry is
    // tried before the bare layout.
    QByteArray at = folder;
    while (at.lastIndexOf('/') > 0) {
        at = at.left(at.lastIndexOf('/'));
        const QByteArray gitDir = gitDirOf(at + "/.git");
        if (!gitDir.isEmpty())
            return std::pair{at, gitDir};
        struct stat info{};
        const auto has = [&](const char *name) { return ::lstat((at + '/' + name).constData(), &info) == 0; };
        if (makesRepository(has("HEAD"), has("objects"), has("refs"), has("commondir")))
            return std::pair{at, at};
    }
    return std::nullopt;
}

QByteArray expandHome(const QByteArray &word)
{
    // Only the person's own home is expanded: "~/x" becomes the home folder plus "/x", while a
    // form such as "~other/x" stays as it is.
    if (word == "~" || word.startsWith("~/"))
        return QFile::encodeName(homeDir()) + word.mid(1);
    return word;
}

} // namespace

bool isRepositoryName(const QByteArray &name)
{
    // Case is ignored, because on a case-insensitive file system ".GIT" opens the same folder.
    return name.toLower() == ".git";
}

bool makesRepository(bool head, bool objects, bool refs, bool commondir)
{
    // HEAD alone is not enough, and neither are the others without it: a project may well have a
    // folder called "objects" or "refs".
    return head && (objects || refs || commondir);
}

int repositoryPart(const QByteArray &name)
{
    const QByteArray lower = name.toLower();
    // The numbers are used as array indexes and in the switch of findRepositories, and BuildLayer
    // lists the names in the same order. Changing one means changing all of them.
    return lower == "head" ? 1 : lower == "objects" ? 2 : lower == "refs" ? 3 : lower == "commondir" ? 4 : 0;
}

bool isToolSettings(const QByteArray &name)
{
    // Judges the bare name, without its path. The names without a leading dot are settled first,
    // then the dotted ones from specific to general, so an early return decides before the broad
    // tests further down.
    const QByteArray lower = name.toLower();
    if (lower.isEmpty())
        return false;
    // The coding agents' instructions and settings, which they follow without asking.
    if (is(lower, {"claude.md", "claude.local.md", "agents.md", "agent.md", "gemini.md", "qwen.md", "crush.md",
                   "opencode.json", "opencode.jsonc", "crush.json", "mcp.json"}))
        return true;
    // Editors' projects and workspaces, which run their tasks when they are opened.
    if (endsWithAny(lower, {".code-workspace", ".sublime-project", ".sublime-workspace", ".kateproject"}))
        return true;
    // Hook managers and package managers whose settings have no leading dot.
    if (startsWithAny(lower, {"lefthook", "pnpm-workspace.", "bunfig.", "rust-toolchain", "mise.", "pip.conf", "pip.ini",
                              "poetry.toml", "devenv.", "nuget.config"}))
        return true;
    if (!lower.startsWith('.'))
        return false;
    // git's own files and those of the services that run a repository's workflows; what
    // git ignores or keeps says nothing it runs.
    if (lower.startsWith(".git"))
        return !is(lower, {".gitignore", ".gitkeep"});
    // The environment loaders: what they read sets the environment of everything run later.
    if (lower == ".env" || lower.startsWith(".env.") || lower.startsWith(".envrc") || lower == ".direnv" || lower == ".flox"
        || lower == ".devenv" || lower == ".tool-versions" || lower == ".sdkmanrc")
        return true;
    // A dotfile or dotfolder named for settings: "…rc" files, configuration, hooks, project and
    // workspace files, editor scripts.
    const qsizetype dot = lower.indexOf('.', 1);
    // The stem is the part between the first dot and the second: ".eslintrc.json" gives
    // "eslintrc", which ends in "rc" and counts. ".prettierrc" has no second dot, so all after the
    // first is the stem.
    const QByteArray stem = dot < 0 ? lower.mid(1) : lower.mid(1, dot - 1);
    if (stem.endsWith("rc") || lower.contains("conf") || lower.contains("setting") || lower.contains("hook")
        || lower.contains("project") || lower.contains("workspace") || lower.contains("rules") || lower.contains("hints")
        || endsWithAny(lower, {".lua", ".vim", ".el", ".nvim"}))
        return true;
    // The folders that hold only a tool's project settings: package managers, editors and
    // coding agents.
    return is(lower, {".husky", ".yarn", ".pnpmfile.cjs", ".pnpmfile.js", ".pnpmfile.mjs", ".cargo", ".mvn", ".bundle", ".pip",
                      ".nuget", ".mise", ".vscode", ".idea", ".fleet", ".zed", ".helix", ".nova", ".vs", ".theia", ".vim",
                      ".emacs.d", ".devcontainer", ".devcontainer.json", ".settings", ".claude", ".mcp.json", ".codex",
                      ".gemini", ".cursor", ".cursorignore", ".continue", ".windsurf", ".cline", ".roo", ".roomodes",
                      ".kilocode", ".kiro", ".goose", ".junie", ".qwen", ".opencode", ".crush", ".amazonq", ".augment",
                      ".amp", ".agent", ".agents", ".openhands", ".tabnine", ".codeium", ".copilot", ".aider",
                      ".trae", ".ombrel", ".tolvane"})
        || lower.startsWith(".aider");
}

bool holdsDependencies(const QByteArray &name)
{
    // Unlike the other name tests this one is case-sensitive. It loosens the rules for what lies
    // below, so it matches just the exact name.
    return name == "node_modules";
}

bool isPathKey(const QByteArray &key)
{
    // Expects the last part of a key in lower case, as settingsValues gives it. Matching the
    // ending covers whole families: "sshcommand" ends in "command", "hookspath" in "path",
    // "excludesfile" in "file".
    return endsWithAny(key, {"path", "file", "dir", "program", "command", "cmd", "editor", "pager", "helper", "driver",
                             "hook", "textconv", "clean", "smudge", "process", "external", "askpass", "proxy",
                             "fsmonitor", "browser", "template", "templatedir", "exec", "tool"});
}

QList<QByteArray> pathWords(const QByteArray &value, bool pathKey)
{
    QList<QByteArray> words;
    QByteArray word;
    QList<QByteArray> all;
    char quote = 0;
    // The added space ends the last word, so it needs no handling of its own after the loop.
    // Blanks and shell separators inside quotes stay part of the word.
    for (const char c : value + ' ') {
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                word += c;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == ' ' || c == '\t' || c == ';' || c == '|' || c == '&' || c == '(' || c == ')' || c == '`') {
            if (!word.isEmpty())
                all.append(word);
            word.clear();
        } else {
            word += c;
        }
    }
    for (int i = 0; i < all.size(); ++i) {
        QByteArray w = all.at(i);
        // Git marks an alias that is a shell command with a leading "!". It is stripped so that
        // the path behind it is recognised.
        while (w.startsWith('!'))
            w = w.mid(1);
        // VAR=path, --option=path
        if (const qsizetype equals = w.indexOf('='); equals >= 0)
            w = w.mid(equals + 1);
        if (w.isEmpty())
            continue;
        // Keeps the words that look like paths, and for a path key the first word as well. "sh
        // hooks/run.sh" gives "sh" and "hooks/run.sh" under a path key, but only "hooks/run.sh"
        // under any other.
        if (w.contains('/') || w.startsWith('.') || w.startsWith('~') || (pathKey && i == 0))
            words.append(w);
    }
    return words;
}

QList<QPair<QByteArray, QByteArray>> settingsValues(const QByteArray &text)
{
    // Reads git's settings format in one pass, with `i` as the shared position. Subsections are
    // dropped from the key: "textconv" under [diff "x"] comes out as "diff.textconv". A repeated
    // key gives one pair each time, so no value hides another.
    QList<QPair<QByteArray, QByteArray>> values;
    QByteArray section;
    const qsizetype size = text.size();
    qsizetype i = 0;
    const auto skipLine = [&] {
        while (i < size && text.at(i) != '\n')
            ++i;
    };
    while (i < size) {
        while (i < size && (text.at(i) == ' ' || text.at(i) == '\t' || text.at(i) == '\r' || text.at(i) == '\n'))
            ++i;
        if (i >= size)
            break;
        const char c = text.at(i);
        if (c == '#' || c == ';') {
            skipLine();
            continue;
        }
        if (c == '[') {
            // A header that is never closed ends the reading; the pairs found so far are still
            // returned.
            const qsizetype end = text.indexOf(']', i);
            if (end < 0)
                break;
            QByteArray header = text.mid(i + 1, end - i - 1).trimmed();
            // [section "sub"] and [section.sub]: the section is what counts.
            const qsizetype space = header.indexOf(' ');
            if (space >= 0)
                header = header.left(space);
            const qsizetype dot = header.indexOf('.');
            section = (dot >= 0 ? header.left(dot) : header).toLower();
            // Reading goes on right after the bracket, not on the next line, because git allows a
            // key on the same line as its header.
            i = end + 1;
            continue;
        }
        qsizetype keyEnd = i;
        while (keyEnd < size && (std::isalnum(static_cast<unsigned char>(text.at(keyEnd))) || text.at(keyEnd) == '-'))
            ++keyEnd;
        // A line that starts with none of the characters a key may have is skipped, which also
        // makes sure that the loop moves forward.
        if (keyEnd == i) {
            skipLine();
            continue;
        }
        const QByteArray key = section + '.' + text.mid(i, keyEnd - i).toLower();
        i = keyEnd;
        while (i < size && (text.at(i) == ' ' || text.at(i) == '\t'))
            ++i;
        QByteArray value;
        // A key without "=" is valid in git and is returned with an empty value, from which
        // pathWords gets no words.
        if (i < size && text.at(i) == '=') {
            ++i;
            bool quoted = false;
            // Blanks outside quotes wait here until another character follows. In "x  y  # note"
            // the two blanks after x are added together with y, while those after y are dropped
            // with the comment, leaving "x  y".
            QByteArray pending;
            while (i < size) {
                const char v = text.at(i);
                if (v == '\n' && !quoted)
                    break;
                if (!quoted && (v == '#' || v == ';')) {
                    skipLine();
                    break;
                }
                if (v == '"') {
                    quoted = !quoted;
                } else if (v == '\\' && i + 1 < size) {
                    // A backslash before a line break joins the next line to the value. Before a
                    // character other than n or t it yields that character itself, so an escaped
                    // quote does not open or close quoting.
                    const char next = text.at(++i);
                    if (next == '\n')
                        ;
                    else if (next == 'n')
                        value += pending + '\n', pending.clear();
                    else if (next == 't')
                        value += pending + '\t', pending.clear();
                    else
                        value += pending + next, pending.clear();
                } else if ((v == ' ' || v == '\t') && !quoted) {
                    if (!value.isEmpty())
                        pending += v;
                } else if (v != '\r') {
                    value += pending + v;
                    pending.clear();
                }
                ++i;
            }
        }
        values.append({key, value});
        skipLine();
    }
    return values;
}

bool lies(const QByteArray &path, const QList<QByteArray> &places)
{
    // The slash after the prefix matters: with the place "/a/b", both "/a/b" and "/a/b/c" lie in
    // it, but "/a/bc" does not. The size test keeps the index in range.
    return std::any_of(places.begin(), places.end(), [&](const QByteArray &place) {
        return path == place || (path.startsWith(place) && path.size() > place.size() && path.at(place.size()) == '/');
    });
}

QList<QByteArray> namedInside(const QByteArray &folder)
{
    QList<std::pair<QByteArray, QByteArray>> repositories;
    if (const auto above = repositoryAbove(folder))
        repositories.append(*above);
    findRepositories(folder, repositories);

    // `tops` serves twice: as the bases for relative values in the person's own settings, and
    // below as the folders that are never named whole.
    QList<QByteArray> tops{folder};
    QList<Settings> pending;
    for (const auto &[top, gitDir] : std::as_const(repositories)) {
        tops.append(top);
        for (const QByteArray &config : configsOf(gitDir))
            pending.append({config, {top, gitDir}});
    }
    // The person's own settings apply in every repository.
    const QByteArray home = QFile::encodeName(homeDir());
    // These settings are queued with every top as a base, so they must come after the loop that
    // fills `tops`. A relative XDG_CONFIG_HOME is ignored in favour of ".config" in the home
    // folder.
    QByteArray global = qgetenv("GIT_CONFIG_GLOBAL");
    QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
    if (xdg.isEmpty() || !xdg.startsWith('/'))
        xdg = home + "/.config";
    QByteArray system = qgetenv("GIT_CONFIG_SYSTEM");
    for (const QByteArray &path : {global.isEmpty() ? home + "/.gitconfig" : global, xdg + "/git/config",
                                   system.isEmpty() ? QByteArray("/etc/gitconfig") : system})
        pending.append({path, tops});

    QList<QByteArray> named;
    QList<QByteArray> read;
    // Included files join the end of the queue. The list of paths already read ends include
    // cycles, and the limit of 256 files bounds the work however many are named.
    while (!pending.isEmpty() && read.size() < 256) {
        const Settings settings = pending.takeFirst();
        const QByteArray path = cleaned(expandHome(settings.path));
        if (read.contains(path))
            continue;
        read.append(path);
        const QByteArray text = readSmall(path);
        const QByteArray here = path.left(path.lastIndexOf('/'));
        for (const auto &[key, value] : settingsValues(text)) {
            const QByteArray last = key.mid(key.lastIndexOf('.') + 1);
            // The condition of an "includeIf" was dropped with its subsection, so such a file is
            // read whether or not the condition holds.
            const bool include = (key.startsWith("include.") || key.startsWith("includeif.")) && last == "path";
            // The folder a repository's files are checked out in is its work, not a file it runs.
            if (key == "core.worktree")
                continue;
            for (const QByteArray &word : pathWords(value, isPathKey(last))) {
                const QByteArray expanded = expandHome(word);
                QList<QByteArray> places;
                if (expanded.startsWith('/'))
                    places.append(cleaned(expanded));
                else
                    for (const QByteArray &base : settings.bases + QList<QByteArray>{here})
                        places.append(cleaned(base + '/' + expanded));
                for (const QByteArray &place : std::as_const(places)) {
                    // An included file is queued wherever it lies. If it is inside the folder it
                    // is also named itself, since changing it would change the settings.
                    if (include)
                        pending.append({place, settings.bases});
                    // A value that names the folder or a repository's top whole names no file.
                    if (lies(place, {folder}) && place != folder && !tops.contains(place) && !named.contains(place))
                        named.append(place);
                }
            }
        }
    }
    return named;
}

} // namespace BuildRules
