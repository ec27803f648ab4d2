/*
 * Links three AI clients to one `notch` shell script under the AI home: a JSON entry for the
 * Claude app, a marked text block for Claude Code, and both a TOML table and a block for Codex.
 * Static functions compute a file's new text from its old one; the setters around them read,
 * compare and write. Connecting and disconnecting clear the last problem, refresh the cached
 * statuses, change the files, then refresh again so the cache and its signals follow the disk. The
 * cached statuses and command flag change only in refresh, so they are as old as the last one. A
 * client file that can't be read stays untouched and the setter reports why.
 */
#include "command/AIConnect.h"

#include "command/NotchCommand.h"
#include "command/NotchToolServer.h"
#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/LaunchHooks.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "store/DataFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringDecoder>

#include <filesystem>
#include <system_error>

namespace {

// Blocks already in people's files are recognised by these exact markers. With another marker text
// such a block would no longer be found, and because it contains `notch show` it would pass for
// the person's own writing.
const QString kBegin = QString::fromLatin1(kTolvaneBeginMarker);
const QString kEnd = QString::fromLatin1(kTolvaneEndMarker);
// Outside a marked block, this phrase is the sign that the person wrote about the command
// themselves. It gives Status::byHand and keeps both the file and the script from being removed.
const QString kHandWritten = QStringLiteral("notch show");
const QString kCodexHeader = QStringLiteral("[mcp_servers.Ombrel]");
// Still recognised and removed under this header, but not written any more; the same goes for
// kLegacyEntryName in the Claude app's JSON.
const QString kCodexLegacyHeader = QStringLiteral("[mcp_servers.Tolvane]");
const QString kEntryName = QStringLiteral("Ombrel");
const QString kLegacyEntryName = QStringLiteral("Tolvane");
const QString kFallbackExecutable = QStringLiteral("/usr/bin/ombrel");

// scriptExecutable compares this header letter for letter. After a change here, scripts written
// with the former header count as foreign, and installCommand refuses to replace them.
const QString kScriptHeader = QStringLiteral(
    "#!/bin/sh\n"
    "# The `notch` command: Ombrel's note, to-dos, routines, reminders and timers for Claude,\n"
    "# ChatGPT (Codex) and you. Written by Ombrel › Settings › AI; Disconnect there removes it.\n");

const QString kForeignCommand =
    QStringLiteral("Another `notch` command is already in ~/.local/bin, so it was left as it is.");
const QString kClaudeConfigUnreadable =
    QStringLiteral("The Claude app's settings file couldn't be read, so it was left as it is.");
const QString kCodexConfigUnreadable =
    QStringLiteral("Codex's settings file couldn't be read, so it was left as it is.");
const QString kTranslocated = QStringLiteral("Move Ombrel to your Applications folder first, then connect.");
const QString kAnnouncement = QStringLiteral("Claude & ChatGPT can now use your notch · Settings › AI");

enum class ReadState { missing, text, unreadable };

struct TextFile
{
    ReadState state = ReadState::missing;
    QString text;
};

// QFileInfo::exists follows links and is false for a dangling one, so the link itself is tested
// too. A broken link therefore counts as occupying the path, not as a free place to write.
bool pathExists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// A file that exists but cannot be read, or is not UTF-8, is the person's and must not be
// replaced by what we would write into an empty one.
TextFile readTextFile(const QString &path)
{
    if (!pathExists(path))
        return {ReadState::missing, {}};
    const auto bytes = readFileBytes(path);
    if (!bytes)
        return {ReadState::unreadable, {}};
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(*bytes);
    // Bad bytes don't stop the decoder, so the flag is asked only after the whole text has been
    // converted.
    if (decoder.hasError())
        return {ReadState::unreadable, {}};
    return {ReadState::text, text};
}

// For the tests on the files: an unreadable file counts as empty.
QString textOrEmpty(const QString &path)
{
    // Both the missing and the unreadable state carry an empty text, so callers that must tell
    // them apart use readTextFile.
    return readTextFile(path).text;
}

QString tildePath(const QString &path)
{
    const QString home = AIConnect::home();
    // The slash keeps a sibling folder out: with home /home/me, /home/me/.codex/AGENTS.md becomes
    // ~/.codex/AGENTS.md, while /home/mexico/a stays as it is.
    if (path.startsWith(home + QLatin1Char('/')))
        return QStringLiteral("~") + path.mid(home.size());
    return path;
}

QString unreadableMessage(const QString &path)
{
    return QStringLiteral("%1 couldn't be read, so it was left as it is.").arg(tildePath(path));
}

bool isWhiteSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

QString trimmedEnd(const QString &text)
{
    qsizetype end = text.size();
    while (end > 0 && isWhiteSpace(text.at(end - 1)))
        --end;
    return text.left(end);
}

QString trimmedStart(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && isWhiteSpace(text.at(start)))
        ++start;
    return text.mid(start);
}

QString trimmedSpacesAndTabs(const QString &line)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(line.at(start)))
        ++start;
    while (end > start && blank(line.at(end - 1)))
        --end;
    return line.mid(start, end - start);
}

// Each end marker belongs to the nearest begin marker before it, so a begin marker whose end
// the person deleted never pulls their text into a replacement.
std::optional<std::pair<qsizetype, qsizetype>> findMarkedBlock(const QString &text)
{
    // With begin markers at 0 and 100 and an end marker at 200, the search back from 200 finds
    // 100, so the block runs from 100 to just past the end marker, and the stray marker at 0 stays
    // in the text.
    qsizetype end = text.indexOf(kEnd);
    while (end >= 0) {
        // A negative start would make lastIndexOf count from the end of the text and could find a
        // begin marker behind this end marker. Fewer characters than a begin marker needs means
        // there is none before it anyway.
        if (end >= kBegin.size()) {
            const qsizetype begin = text.lastIndexOf(kBegin, end - kBegin.size());
            if (begin >= 0)
                return std::make_pair(begin, end + kEnd.size());
        }
        // An end marker without a begin marker before it is skipped, and the next one is tried.
        end = text.indexOf(kEnd, end + kEnd.size());
    }
    return std::nullopt;
}

bool writeText(const QString &path, const QString &text, QString *error)
{
    QString reason;
    if (writeFileAtomically(path, text.toUtf8(), &reason))
        return true;
    if (error)
        *error = reason;
    return false;
}

bool removeFile(const QString &path, QString *error)
{
    QFile file(path);
    if (file.remove())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

// The whole trimmed line must equal the header, so a commented-out header or a mention inside a
// value doesn't count.
bool codexHasHeader(const QString &header)
{
    const QStringList lines = textOrEmpty(AIConnect::codexConfigPath()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (trimmedSpacesAndTabs(line) == header)
            return true;
    }
    return false;
}

} // namespace

// connect and disconnect work through the clients in this order and stop at the first failure, so
// it decides which ones are already changed by then.
const QList<AIConnect::Target> &AIConnect::targets()
{
    static const QList<Target> all{Target::claudeApp, Target::claudeCode, Target::codex};
    return all;
}

QString AIConnect::rawValue(Target target)
{
    switch (target) {
    case Target::claudeApp:
        return QStringLiteral("claudeApp");
    case Target::claudeCode:
        return QStringLiteral("claudeCode");
    case Target::codex:
        return QStringLiteral("codex");
    }
    return {};
}

// The year 1 gives lastRefresh a valid date before the first refresh, so the figures look very old
// instead of having no date.
AIConnect::AIConnect(QObject *parent)
    : QObject(parent)
    , m_lastRefresh(QDate(1, 1, 1), QTime(0, 0), Qt::UTC)
{
}

bool AIConnect::isConnected() const
{
    // A client entry without our script has nothing to run, so it doesn't count as a connection.
    if (!m_hasCommand)
        return false;
    for (Target target : targets()) {
        const Status s = status(target);
        if (s == Status::on || s == Status::byHand)
            return true;
    }
    return false;
}

bool AIConnect::anyClientFound() const
{
    for (Target target : targets()) {
        if (status(target) != Status::missing)
            return true;
    }
    return false;
}

// Paths

QString AIConnect::home()
{
    // The cleaned path has no trailing slash, which lets the functions below append their own and
    // lets tildePath compare prefixes.
    if (const auto given = LaunchHooks::aiHome())
        return QDir::cleanPath(QDir(expandTilde(*given)).absolutePath());
    return homeDir();
}

QString AIConnect::scriptPath()
{
    return home() + QStringLiteral("/.local/bin/notch");
}

QString AIConnect::claudeConfigPath()
{
    return clientFolder(Target::claudeApp) + QStringLiteral("/claude_desktop_config.json");
}

QString AIConnect::codexConfigPath()
{
    return clientFolder(Target::codex) + QStringLiteral("/config.toml");
}

QString AIConnect::clientFolder(Target target)
{
    switch (target) {
    case Target::claudeApp:
        return home() + QStringLiteral("/.config/Claude");
    case Target::claudeCode:
        return home() + QStringLiteral("/.claude");
    case Target::codex:
        return home() + QStringLiteral("/.codex");
    }
    return {};
}

// Gives a plain path, not a URL. For Codex it is the instruction file; its tool server table lives
// in codexConfigPath instead.
QString AIConnect::fileURL(Target target)
{
    switch (target) {
    case Target::claudeApp:
        return claudeConfigPath();
    case Target::claudeCode:
        return clientFolder(target) + QStringLiteral("/CLAUDE.md");
    case Target::codex:
        return clientFolder(target) + QStringLiteral("/AGENTS.md");
    }
    return {};
}

// Texts

QString AIConnect::executablePath() const
{
    // A path that was set wins over the running program, and the fixed path serves only when the
    // running one is unknown.
    if (!m_executablePath.isEmpty())
        return m_executablePath;
    const QString running = runningExecutablePath();
    return running.isEmpty() ? kFallbackExecutable : running;
}

QString AIConnect::shellQuoted(const QString &text)
{
    QString quoted = text;
    // Nothing can be escaped inside single quotes, so each quote closes the string, adds an
    // escaped quote and opens it again: /opt/it's/app becomes '/opt/it'\''s/app'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString AIConnect::scriptText(const QString &executablePath)
{
    // With exec the program takes the shell's place, so its exit code and streams reach the caller
    // directly. The quoted "$@" keeps arguments with spaces whole.
    return kScriptHeader + QStringLiteral("exec ") + shellQuoted(executablePath) + QStringLiteral(" \"$@\"\n");
}

std::optional<QString> AIConnect::scriptExecutable(const QString &text)
{
    const QString prefix = kScriptHeader + QStringLiteral("exec '");
    const QString suffix = QStringLiteral("' \"$@\"\n");
    // The prefix ends in a quote and the suffix begins with one, so a text with an empty path and
    // a single shared quote would match both. The length test rejects it before the subtraction
    // below goes negative.
    if (!text.startsWith(prefix) || !text.endsWith(suffix) || text.size() < prefix.size() + suffix.size())
        return std::nullopt;
    // Undoes shellQuoted, then the comparison below writes the script anew. For `exec 'a' 'b'
    // "$@"` the path reads as a' 'b, whose quoted form differs from the text, so the script isn't
    // taken as ours.
    QString path = text.mid(prefix.size(), text.size() - prefix.size() - suffix.size());
    path.replace(QStringLiteral("'\\''"), QStringLiteral("'"));
    // Only what we would write for that very path is ours.
    if (scriptText(path) != text)
        return std::nullopt;
    return path;
}

QString AIConnect::tomlBasicString(const QString &text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('"'))
            out += QStringLiteral("\\\"");
        else if (u == '\n')
            out += QStringLiteral("\\n");
        else if (u == '\r')
            out += QStringLiteral("\\r");
        else if (u == '\t')
            out += QStringLiteral("\\t");
        else if (u < 0x20 || u == 0x7f)
            out += QStringLiteral("\\u") + QString::number(u, 16).toUpper().rightJustified(4, QLatin1Char('0'));
        else
            out += c;
    }
    return out + QLatin1Char('"');
}

QString AIConnect::codexSection(const QString &scriptFile)
{
    // Ends without a line break; editCodexConfig adds the final one.
    return kCodexHeader + QStringLiteral("\ncommand = ") + tomlBasicString(scriptFile)
        + QStringLiteral("\nargs = [\"mcp\"]");
}

QString AIConnect::instructionText()
{
    return QStringLiteral(
               "## Ombrel (the notch on this computer)\n"
               "The person uses Ombrel: their computer's notch holds a quick note, this week's to-dos, monthly "
               "routines, reminders, timers and a file tray. When they talk about any of these (\"add … to my "
               "to-dos\", \"what's on my notch?\", \"remind me tomorrow at 9 to …\", \"start a 25 minute timer\", "
               "\"do the to-dos in my notch\"), read and change them with the `notch` command, run as "
               "`~/.local/bin/notch`. Changes show in the notch right away.\n"
               "\n"
               "- Run `~/.local/bin/notch show` first: it numbers everything.\n"
               "- Mark a to-do done only when it is really done.\n"
               "- `note set` replaces the whole note: only when asked; otherwise `note append`.\n"
               "- Don't edit Ombrel's files directly.\n"
               "\n"
               "```\n")
        + usageText() + QStringLiteral("\n```");
}

QString AIConnect::blockText()
{
    return kBegin + QStringLiteral("\n<!-- Added by Ombrel › Settings › AI. Disconnect there takes it out. -->\n")
        + instructionText() + QLatin1Char('\n') + kEnd;
}

// Sets the marked block when one is given and takes it out when there is none. Only the first
// complete block is touched.
QString AIConnect::writeBlock(const QString &text, const std::optional<QString> &block)
{
    const auto found = findMarkedBlock(text);
    if (found) {
        const auto [begin, end] = *found;
        // Replacing in place keeps the text on both sides as it is, so writing the same block
        // again gives an equal text and callers can skip the write.
        if (block)
            return text.left(begin) + *block + text.mid(end);
        // The white space around the block goes with it, leaving one blank line between the
        // remaining parts: "A", block, "B" becomes "A\n\nB". A file that held only the block
        // becomes empty.
        const QString before = trimmedEnd(text.left(begin));
        const QString after = trimmedStart(text.mid(end));
        if (before.isEmpty())
            return after;
        if (after.isEmpty())
            return before + QLatin1Char('\n');
        return before + QStringLiteral("\n\n") + after;
    }
    if (!block)
        return text;
    // A new block goes to the end after one blank line: "A\n\n\n" becomes "A\n\n", the block and a
    // line break.
    const QString trimmed = trimmedEnd(text);
    if (trimmed.isEmpty())
        return *block + QLatin1Char('\n');
    return trimmed + QStringLiteral("\n\n") + *block + QLatin1Char('\n');
}

bool AIConnect::hasMarkedBlock(const QString &text)
{
    return findMarkedBlock(text).has_value();
}

// Takes our table out under both names and, when on, appends a new one at the end. Removing first
// matters, since TOML doesn't allow the same table twice. A second run with the same path gives
// the same text.
QString AIConnect::editCodexConfig(const QString &text, bool on, const QString &scriptFile)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &header : {kCodexHeader, kCodexLegacyHeader}) {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (trimmedSpacesAndTabs(lines.at(i)) != header)
                continue;
            // The table reaches to the next line that begins with a bracket, or to the end of the
            // file; keys, comments and blank lines in between are removed with it.
            qsizetype end = i + 1;
            while (end < lines.size() && !trimmedSpacesAndTabs(lines.at(end)).startsWith(QLatin1Char('[')))
                ++end;
            lines.remove(i, end - i);
            break;
        }
    }
    QString result = trimmedEnd(lines.join(QLatin1Char('\n')));
    if (on) {
        if (!result.isEmpty())
            result += QStringLiteral("\n\n");
        result += codexSection(scriptFile);
    }
    if (!result.isEmpty())
        result += QLatin1Char('\n');
    return result;
}

// Tests on the files

std::optional<QJsonObject> AIConnect::readClaudeConfig()
{
    // A missing, unreadable or malformed file and a root that isn't an object give the same empty
    // answer. That is enough for a status, but setClaudeAppEntry parses for itself because it must
    // tell a missing file from a broken one.
    const auto bytes = readFileBytes(claudeConfigPath());
    if (!bytes)
        return std::nullopt;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(*bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

bool AIConnect::commandIsOurs() const
{
    const QFileInfo info(scriptPath());
    // isFile follows links, so links are refused first: a link at this path is someone else's even
    // when it leads to a script of ours.
    if (info.isSymLink() || !info.isFile())
        return false;
    const TextFile file = readTextFile(scriptPath());
    return file.state == ReadState::text && scriptExecutable(file.text).has_value();
}

bool AIConnect::hasCodexEntry()
{
    return codexHasHeader(kCodexHeader) || codexHasHeader(kCodexLegacyHeader);
}

bool AIConnect::hasLegacyEntries()
{
    if (const auto config = readClaudeConfig()) {
        const QJsonValue servers = config->value(QStringLiteral("mcpServers"));
        if (servers.isObject() && servers.toObject().contains(kLegacyEntryName))
            return true;
    }
    return codexHasHeader(kCodexLegacyHeader);
}

// Asked before the script is deleted: text of the person's that still names the command would
// otherwise point at nothing.
bool AIConnect::stillMentioned()
{
    for (Target target : {Target::claudeCode, Target::codex}) {
        const QString text = textOrEmpty(fileURL(target));
        if (!hasMarkedBlock(text) && text.contains(kHandWritten))
            return true;
    }
    return false;
}

AIConnect::Status AIConnect::checkStatus(Target target) const
{
    // The client's own folder stands for the client being there; without it connect creates no
    // files for it.
    if (!QFileInfo(clientFolder(target)).isDir())
        return Status::missing;
    if (target == Target::claudeApp) {
        const auto config = readClaudeConfig();
        if (!config)
            return Status::off;
        const QJsonValue servers = config->value(QStringLiteral("mcpServers"));
        if (!servers.isObject())
            return Status::off;
        const QJsonObject entries = servers.toObject();
        // An entry under the former name still counts as on, so disconnect and the repair at
        // launch reach it.
        return entries.contains(kEntryName) || entries.contains(kLegacyEntryName) ? Status::on : Status::off;
    }
    // The table is tested before the text, so Codex is on even when its AGENTS.md was written by
    // hand.
    if (target == Target::codex && hasCodexEntry())
        return Status::on;
    const QString text = textOrEmpty(fileURL(target));
    if (hasMarkedBlock(text))
        return Status::on;
    if (text.contains(kHandWritten))
        return Status::byHand;
    return Status::off;
}

// Writing the files

bool AIConnect::installCommand(QString *error)
{
    const QString path = scriptPath();
    // Only a free path or a script in our exact form may be written over.
    if (pathExists(path) && !commandIsOurs()) {
        if (error)
            *error = kForeignCommand;
        return false;
    }
    std::error_code code;
    // Folders that already exist are no error here.
    std::filesystem::create_directories(QFile::encodeName(QFileInfo(path).absolutePath()).toStdString(), code);
    if (code) {
        if (error)
            *error = QString::fromStdString(code.message());
        return false;
    }
    if (!writeText(path, scriptText(), error))
        return false;
    // This is mode 755: the owner may write, everyone may read and run it. The script can't be
    // called by its path without the execute bits.
    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther;
    QFile script(path);
    if (!script.setPermissions(mode)) {
        if (error)
            *error = script.errorString();
        return false;
    }
    return true;
}

bool AIConnect::setEntry(Target target, bool on, QString *error)
{
    switch (target) {
    case Target::claudeApp:
        return setClaudeAppEntry(on, error);
    case Target::claudeCode:
        return setInstructionFile(target, on, error);
    case Target::codex:
        // The table goes first, and if it fails the instruction file isn't touched.
        return setCodexEntry(on, error) && setInstructionFile(target, on, error);
    }
    return false;
}

bool AIConnect::setInstructionFile(Target target, bool on, QString *error)
{
    const QString path = fileURL(target);
    const TextFile file = readTextFile(path);
    if (file.state == ReadState::unreadable) {
        if (error)
            *error = unreadableMessage(path);
        return false;
    }
    const QString &old = file.text;
    // Instructions written by hand are left alone both when connecting and when disconnecting, and
    // that counts as success.
    if (!hasMarkedBlock(old) && old.contains(kHandWritten))
        return true;
    const QString updated = writeBlock(old, on ? std::optional<QString>(blockText()) : std::nullopt);
    // The file held nothing but our block, so it is deleted rather than left behind empty.
    if (updated.isEmpty() && !old.isEmpty())
        return removeFile(path, error);
    if (updated == old)
        return true;
    return writeText(path, updated, error);
}

bool AIConnect::setClaudeAppEntry(bool on, QString *error)
{
    const QString path = claudeConfigPath();
    const auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return false;
    };

    // A missing or blank file starts from an empty object; one with content that doesn't parse is
    // refused, since writing would replace the person's settings.
    QJsonObject config;
    if (pathExists(path)) {
        const auto bytes = readFileBytes(path);
        if (!bytes)
            return fail(kClaudeConfigUnreadable);
        if (!bytes->trimmed().isEmpty()) {
            QJsonParseError parseError{};
            const QJsonDocument document = QJsonDocument::fromJson(*bytes, &parseError);
            if (parseError.error != QJsonParseError::NoError || !document.isObject())
                return fail(kClaudeConfigUnreadable);
            config = document.object();
        }
    }

    const QJsonValue serversValue = config.value(QStringLiteral("mcpServers"));
    // Another kind of value there is the person's; replacing it would lose it.
    if (!serversValue.isUndefined() && !serversValue.isObject())
        return fail(kClaudeConfigUnreadable);
    // An undefined value gives an empty object, so the first server can be added to a config that
    // had none.
    QJsonObject servers = serversValue.toObject();
    if (on)
        servers.insert(kEntryName, QJsonObject{{QStringLiteral("command"), scriptPath()},
                                               {QStringLiteral("args"), QJsonArray{QStringLiteral("mcp")}}});
    else
        servers.remove(kEntryName);
    // Removed in both directions, so connecting again turns an entry under the former name into
    // one under the present name.
    servers.remove(kLegacyEntryName);
    // Leaves no empty server list behind once ours was the last entry.
    if (servers.isEmpty())
        config.remove(QStringLiteral("mcpServers"));
    else
        config.insert(QStringLiteral("mcpServers"), servers);

    QString reason;
    if (!writeFileAtomically(path, QJsonDocument(config).toJson(QJsonDocument::Indented), &reason))
        return fail(reason);
    return true;
}

bool AIConnect::setCodexEntry(bool on, QString *error)
{
    const QString path = codexConfigPath();
    const TextFile file = readTextFile(path);
    if (file.state == ReadState::unreadable) {
        if (error)
            *error = kCodexConfigUnreadable;
        return false;
    }
    // A missing file has an empty text here, so connecting creates it with just our table.
    const QString updated = editCodexConfig(file.text, on, scriptPath());
    if (updated == file.text)
        return true;
    return writeText(path, updated, error);
}

// The model

void AIConnect::setProblem(const std::optional<QString> &problem)
{
    // The signal goes out only for a real change, so clearing an already empty problem stays
    // silent.
    if (m_problem == problem)
        return;
    m_problem = problem;
    emit problemChanged();
}

void AIConnect::setHasCommand(bool value)
{
    if (m_hasCommand == value)
        return;
    m_hasCommand = value;
    emit hasCommandChanged();
}

void AIConnect::refresh()
{
    m_lastRefresh = Clock::instance().now();
    setHasCommand(commandIsOurs());
    bool changed = false;
    for (Target target : targets()) {
        const Status s = checkStatus(target);
        // The lookup tells a target not refreshed yet from one stored as missing, though status()
        // answers missing for both. The first refresh therefore fills the map and emits the
        // signal.
        const auto it = m_statuses.constFind(target);
        if (it != m_statuses.constEnd() && *it == s)
            continue;
        m_statuses.insert(target, s);
        changed = true;
    }
    // Sent once after the loop, so receivers see the new status of each target together.
    if (changed)
        emit statusesChanged();
}

void AIConnect::connect()
{
    setProblem(std::nullopt);
    // The choices below rest on the cached statuses, so they must be read from disk first.
    refresh();
    const auto fail = [this](const QString &message) {
        setProblem(message);
        refresh();
    };
    QString error;
    // Checked before anything is written, because the script would record this path and stop
    // working once it is gone.
    if (executablePath().contains(QLatin1String("/AppTranslocation/")))
        return fail(kTranslocated);
    if (!installCommand(&error))
        return fail(error);
    for (Target target : targets()) {
        // Targets already on are written again, which brings an outdated block or path up to date.
        // Missing clients and hand-written instructions are passed over.
        const Status s = status(target);
        if (s != Status::off && s != Status::on)
            continue;
        if (!setEntry(target, true, &error))
            return fail(error);
    }
    // The person's own AGENTS.md stays as written; the tool server is added beside it.
    if (status(Target::codex) == Status::byHand && !setCodexEntry(true, &error))
        return fail(error);
    refresh();
}

void AIConnect::disconnect()
{
    setProblem(std::nullopt);
    refresh();
    QString error;
    // For Codex with a table and a hand-written AGENTS.md, the status is on: the table is removed,
    // the text stays, and the check after the loop then keeps the script.
    for (Target target : targets()) {
        if (status(target) != Status::on)
            continue;
        if (!setEntry(target, false, &error)) {
            setProblem(error);
            refresh();
            return;
        }
    }
    // Must follow the loop, since it reads the files as they are after our blocks are gone. A
    // script that isn't ours is left in place.
    if (!stillMentioned() && commandIsOurs() && !removeFile(scriptPath(), &error))
        setProblem(error);
    refresh();
}

void AIConnect::copyInstructions()
{
    setProblem(std::nullopt);
    QString error;
    // A failed install is reported, but the instructions are still copied.
    if (!installCommand(&error))
        setProblem(error);
    // The app gives its clipboard; a process without one only says so.
    if (m_pasteboard)
        m_pasteboard(instructionText());
    else
        logLine(QStringLiteral("no clipboard without the app's window system"));
    refresh();
}

bool AIConnect::isInstalledLocation(const QString &executable)
{
    // Cleaning resolves parent steps first, so /usr/../tmp/app is judged as /tmp/app and doesn't
    // match /usr/.
    const QString path = QDir::cleanPath(executable);
    for (const QString &prefix : {QStringLiteral("/usr/"), QStringLiteral("/opt/"), homeDir() + QStringLiteral("/Applications/")}) {
        if (path.startsWith(prefix))
            return true;
    }
    // A run from the build tree counts as installed.
    return QFileInfo::exists(QFileInfo(path).absolutePath() + QStringLiteral("/CMakeCache.txt"));
}

void AIConnect::repairAtLaunch()
{
    const bool installed = m_isInstalled ? m_isInstalled() : isInstalledLocation(executablePath());
    // Without our script there is nothing to repair, so a person who disconnected isn't connected
    // again at launch.
    if (!installed || !commandIsOurs())
        return;
    QString ignored;
    const TextFile script = readTextFile(scriptPath());
    // The text differs when the program now runs from another path, so the script is pointed at
    // the present one. Errors during the repair are dropped and leave problem() as it was.
    if (script.state != ReadState::text || script.text != scriptText())
        installCommand(&ignored);
    // Only files that already carry a block are updated; a client without one isn't joined here.
    for (Target target : {Target::claudeCode, Target::codex}) {
        const TextFile file = readTextFile(fileURL(target));
        if (file.state != ReadState::text || !hasMarkedBlock(file.text))
            continue;
        if (writeBlock(file.text, blockText()) != file.text)
            setEntry(target, true, &ignored);
    }
    // Setting an entry on also removes the one under the former name, so this moves such entries
    // over. The status is read from disk, as the cache may not be filled yet.
    if (hasLegacyEntries()) {
        for (Target target : {Target::claudeApp, Target::codex}) {
            if (checkStatus(target) == Status::on)
                setEntry(target, true, &ignored);
        }
    }
}

void AIConnect::announceIfNeeded(QObject *model, double delaySeconds, AnnouncementShow show)
{
    static const QString key = QStringLiteral("aiConnectAnnounced");
    // Reads the cached statuses, so a refresh must come first. Before one, no client counts as
    // found and the call returns without using up the single announcement.
    if (Defaults::suite().boolean(key) || !anyClientFound() || isConnected())
        return;
    // Spent as it is scheduled: a quit before the delay ends does not bring it back.
    Defaults::suite().setBoolean(key, true);
    // The callback may run after either object is gone; these pointers then turn null and the
    // notice is dropped.
    QPointer<AIConnect> self(this);
    QPointer<QObject> weakModel(model);
    // The clock takes whole milliseconds, so a delay of 2.5 seconds is passed as 2500.
    Clock::instance().schedule(static_cast<qint64>(delaySeconds * 1000.0), [self, weakModel, show = std::move(show)] {
        if (self && weakModel && show)
            show(kAnnouncement);
    });
}
