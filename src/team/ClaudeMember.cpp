#include "team/ClaudeMember.h"

#include "assistant/AgentChat.h"
#include "assistant/AgentExecutables.h"
#include "assistant/AgentProcess.h"
#include "command/NotchToolServer.h"
#include "platform/Clock.h"
#include "team/ScreenTools.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <algorithm>

namespace {

const QStringList kDenied{
    QStringLiteral(">"),          QStringLiteral("`"),           QStringLiteral("$("),
    QStringLiteral("<("),         QStringLiteral("sudo"),        QStringLiteral(" rm "),
    QStringLiteral("rm -"),       QStringLiteral("-delete"),     QStringLiteral("-exec"),
    QStringLiteral("-ok "),       QStringLiteral("-okdir"),      QStringLiteral("-fprint"),
    QStringLiteral("-fls"),       QStringLiteral("sort -o"),     QStringLiteral("xxd -r"),
    QStringLiteral("tree -o"),    QStringLiteral("--output"),    QStringLiteral("sed -i"),
    QStringLiteral("curl"),       QStringLiteral("wget"),        QStringLiteral("ssh"),
    QStringLiteral("scp"),        QStringLiteral("git push"),    QStringLiteral("git reset"),
    QStringLiteral("git checkout"), QStringLiteral("git clean"), QStringLiteral("git restore"),
    QStringLiteral("git commit"), QStringLiteral("git rebase"),  QStringLiteral("chmod"),
    QStringLiteral("chown"),      QStringLiteral("kill")};

const QStringList kReadOnly{
    QStringLiteral("ls"),   QStringLiteral("cat"),  QStringLiteral("head"),   QStringLiteral("tail"),
    QStringLiteral("wc"),   QStringLiteral("grep"), QStringLiteral("rg"),     QStringLiteral("find"),
    QStringLiteral("pwd"),  QStringLiteral("echo"), QStringLiteral("file"),   QStringLiteral("which"),
    QStringLiteral("tree"), QStringLiteral("du"),   QStringLiteral("stat"),   QStringLiteral("sort"),
    QStringLiteral("uniq"), QStringLiteral("jq"),   QStringLiteral("diff"),   QStringLiteral("sed -n"),
    QStringLiteral("cd"),   QStringLiteral("git status"), QStringLiteral("git diff"), QStringLiteral("git log"),
    QStringLiteral("git show"), QStringLiteral("git branch"), QStringLiteral("git rev-parse"),
    QStringLiteral("git ls-files")};

const QStringList kBuildAndTest{
    QStringLiteral("swift build"),  QStringLiteral("swift test"),  QStringLiteral("xcodebuild"),
    QStringLiteral("npm test"),     QStringLiteral("npm run build"), QStringLiteral("npm run lint"),
    QStringLiteral("npm run test"), QStringLiteral("pnpm test"),   QStringLiteral("pnpm build"),
    QStringLiteral("yarn test"),    QStringLiteral("yarn build"),  QStringLiteral("pytest"),
    QStringLiteral("python3 -m pytest"), QStringLiteral("cargo build"), QStringLiteral("cargo test"),
    QStringLiteral("cargo check"),  QStringLiteral("go build"),    QStringLiteral("go test"),
    QStringLiteral("go vet"),       QStringLiteral("tsc"),         QStringLiteral("eslint"),
    QStringLiteral("swiftlint")};

QString fileName(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

std::optional<QString> stringValue(const QJsonObject &input, const char *key)
{
    const QJsonValue value = input.value(QLatin1String(key));
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// Shell words of one piece: quotes and backslashes taken away, as the shell would.
QStringList shellWords(const QString &piece)
{
    QStringList words;
    QString word;
    bool inWord = false;
    QChar quote;
    for (qsizetype i = 0; i < piece.size(); ++i) {
        const QChar c = piece.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else if (c == QLatin1Char('\\') && quote == QLatin1Char('"') && i + 1 < piece.size())
                word += piece.at(++i);
            else
                word += c;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            inWord = true;
        } else if (c == QLatin1Char('\\') && i + 1 < piece.size()) {
            word += piece.at(++i);
            inWord = true;
        } else if (c.isSpace()) {
            if (inWord)
                words.append(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.append(word);
    return words;
}

// A sed script that only prints: addresses with p, P, =, l, q, Q, d, n, or s/// without the
// flags that write (w) or run (e) anything.
bool sedScriptOnlyPrints(const QString &script)
{
    static const QRegularExpression command(QStringLiteral(
        R"(^\s*((\d+(~\d+)?|\$|/(?:[^/\\]|\\.)*/I?)(\s*,\s*(\d+|\$|\+\d+|/(?:[^/\\]|\\.)*/I?))?\s*!?\s*)?)"
        R"(([pP=lqQdn]|s/(?:[^/\\]|\\.)*/(?:[^/\\]|\\.)*/[gpiImM0-9]*)\s*$)"));
    const QStringList parts = script.split(QLatin1Char(';'));
    return std::all_of(parts.begin(), parts.end(), [](const QString &part) {
        return command.match(part).hasMatch();
    });
}

bool sedIsSafe(const QStringList &words)
{
    static const QSet<QString> plain{QStringLiteral("-n"), QStringLiteral("--quiet"), QStringLiteral("--silent"),
                                     QStringLiteral("-E"), QStringLiteral("-r"), QStringLiteral("--regexp-extended"),
                                     QStringLiteral("-s"), QStringLiteral("--separate"), QStringLiteral("-z"),
                                     QStringLiteral("--null-data"), QStringLiteral("-u"), QStringLiteral("--posix")};
    QStringList scripts;
    bool quiet = false;
    bool scriptGiven = false;
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString &w = words.at(i);
        if (w == QStringLiteral("-e") || w == QStringLiteral("--expression")) {
            if (i + 1 >= words.size())
                return false;
            scripts.append(words.at(++i));
            scriptGiven = true;
        } else if (w.startsWith(QStringLiteral("--expression="))) {
            scripts.append(w.mid(13));
            scriptGiven = true;
        } else if (w.startsWith(QLatin1Char('-')) && w.size() > 1) {
            // Short clusters such as "-nE" are taken letter by letter; -i (in place), -f (a
            // script file) and anything unknown ask.
            if (plain.contains(w)) {
                quiet = quiet || w == QStringLiteral("-n") || w == QStringLiteral("--quiet") || w == QStringLiteral("--silent");
                continue;
            }
            if (w.startsWith(QStringLiteral("--")))
                return false;
            for (qsizetype k = 1; k < w.size(); ++k) {
                const QString letter = QStringLiteral("-") + w.at(k);
                if (!plain.contains(letter))
                    return false;
                quiet = quiet || letter == QStringLiteral("-n");
            }
        } else if (!scriptGiven) {
            scripts.append(w);
            scriptGiven = true;
        }
    }
    return quiet && !scripts.isEmpty()
        && std::all_of(scripts.begin(), scripts.end(), sedScriptOnlyPrints);
}

// The operands of a command whose options in `withValue` take the next word.
int operandCount(const QStringList &words, qsizetype from, const QSet<QString> &withValue)
{
    int count = 0;
    for (qsizetype i = from; i < words.size(); ++i) {
        const QString &w = words.at(i);
        if (w == QStringLiteral("--")) {
            count += int(words.size() - i - 1);
            break;
        }
        if (w.startsWith(QLatin1Char('-')) && w.size() > 1) {
            if (withValue.contains(w))
                ++i;
            continue;
        }
        ++count;
    }
    return count;
}

bool gitBranchIsSafe(const QStringList &words)
{
    static const QSet<QString> listing{QStringLiteral("-a"), QStringLiteral("--all"), QStringLiteral("-r"),
                                       QStringLiteral("--remotes"), QStringLiteral("-v"), QStringLiteral("-vv"),
                                       QStringLiteral("--verbose"), QStringLiteral("--show-current"),
                                       QStringLiteral("--no-color"), QStringLiteral("--color"),
                                       QStringLiteral("--no-column"), QStringLiteral("-i"),
                                       QStringLiteral("--ignore-case")};
    static const QSet<QString> takesPattern{QStringLiteral("-l"), QStringLiteral("--list"),
                                            QStringLiteral("--contains"), QStringLiteral("--no-contains"),
                                            QStringLiteral("--merged"), QStringLiteral("--no-merged"),
                                            QStringLiteral("--points-at"), QStringLiteral("--sort"),
                                            QStringLiteral("--format")};
    bool listMode = false;
    for (qsizetype i = 2; i < words.size(); ++i) {
        const QString &w = words.at(i);
        const QString option = w.section(QLatin1Char('='), 0, 0);
        if (takesPattern.contains(option)) {
            listMode = true;
            continue;
        }
        if (listing.contains(w))
            continue;
        // Creating, deleting, renaming, copying or re-tracking a branch asks; so does a bare
        // name, which creates one.
        if (!listMode || w.startsWith(QLatin1Char('-')))
            return false;
    }
    return true;
}

bool optionsAreSafe(const QString &piece)
{
    const QStringList words = shellWords(piece);
    if (words.isEmpty())
        return false;
    const QString &first = words.first();
    auto any = [&](auto test) { return std::any_of(words.begin() + 1, words.end(), test); };
    if (first == QStringLiteral("sed"))
        return sedIsSafe(words);
    if (first == QStringLiteral("rg"))
        return !any([](const QString &w) { return w.startsWith(QStringLiteral("--pre")); });
    if (first == QStringLiteral("sort"))
        return !any([](const QString &w) {
            if (w.startsWith(QStringLiteral("--")))
                return w.startsWith(QStringLiteral("--output")) || w.startsWith(QStringLiteral("--compress-program"));
            return w.startsWith(QLatin1Char('-')) && w.contains(QLatin1Char('o'));
        });
    if (first == QStringLiteral("uniq"))
        return operandCount(words, 1, {QStringLiteral("-f"), QStringLiteral("-s"), QStringLiteral("-w")}) <= 1;
    if (first == QStringLiteral("xxd"))
        return operandCount(words, 1, {QStringLiteral("-c"), QStringLiteral("-g"), QStringLiteral("-l"),
                                       QStringLiteral("-o"), QStringLiteral("-s"), QStringLiteral("-n"),
                                       QStringLiteral("-cols"), QStringLiteral("-len"), QStringLiteral("-seek")}) <= 1;
    if (first == QStringLiteral("tail"))
        // Following a file never ends: the turn would hang on it.
        return !any([](const QString &w) {
            if (w.startsWith(QStringLiteral("--")))
                return w.startsWith(QStringLiteral("--follow")) || w == QStringLiteral("--retry")
                    || w.startsWith(QStringLiteral("--pid"));
            return w.startsWith(QLatin1Char('-')) && (w.contains(QLatin1Char('f')) || w.contains(QLatin1Char('F')));
        });
    if (first == QStringLiteral("file"))
        return !any([](const QString &w) { return w == QStringLiteral("-C") || w == QStringLiteral("--compile"); });
    if (first == QStringLiteral("date"))
        return !any([](const QString &w) { return w.startsWith(QStringLiteral("-s")) || w.startsWith(QStringLiteral("--set")); });
    if (first == QStringLiteral("ps"))
        // BSD-style letters with "e" print every process's environment.
        return !any([](const QString &w) { return !w.startsWith(QLatin1Char('-')) && w.contains(QLatin1Char('e')); });
    if (first == QStringLiteral("git") && words.size() > 1) {
        if (words.at(1) == QStringLiteral("branch"))
            return gitBranchIsSafe(words);
        return !any([](const QString &w) { return w == QStringLiteral("--ext-diff"); });
    }
    return true;
}

} // namespace

QString ClaudeMember::activityLabel(const std::optional<QString> &tool)
{
    if (!tool)
        return QStringLiteral("Working");
    const QString &t = *tool;
    if (t == QStringLiteral("WebSearch"))
        return QStringLiteral("Searching the web");
    if (t == QStringLiteral("WebFetch"))
        return QStringLiteral("Reading a page");
    if (t == QStringLiteral("Read"))
        return QStringLiteral("Reading files");
    if (t == QStringLiteral("Edit") || t == QStringLiteral("Write") || t == QStringLiteral("MultiEdit")
        || t == QStringLiteral("NotebookEdit"))
        return QStringLiteral("Editing files");
    if (t == QStringLiteral("Bash"))
        return QStringLiteral("Running a command");
    if (t == QStringLiteral("Grep") || t == QStringLiteral("Glob"))
        return QStringLiteral("Searching files");
    if (t == QStringLiteral("Task") || t == QStringLiteral("Agent"))
        return QStringLiteral("Working on it");
    if (t == QStringLiteral("mcp__team__ask"))
        return QStringLiteral("Handing over a task");
    if (t == QStringLiteral("mcp__team__wait_for"))
        return QStringLiteral("Waiting for a teammate");
    return QStringLiteral("Working");
}

QString ClaudeMember::shorten(const QString &text, int limit)
{
    const QString joined = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).join(QLatin1Char(' '));
    if (joined.size() <= limit)
        return joined;
    return joined.left(limit) + QStringLiteral("…");
}

QString ClaudeMember::describeTool(const QString &tool, const QJsonObject &input)
{
    std::optional<QString> path;
    for (const char *key : {"file_path", "notebook_path", "path"}) {
        if (input.contains(QLatin1String(key))) {
            path = stringValue(input, key);
            break;
        }
    }
    const qsizetype cut = tool.lastIndexOf(QStringLiteral("__"));
    const QString name = cut < 0 ? tool : tool.mid(cut + 2);
    const auto pattern = stringValue(input, "pattern");
    if (name == QStringLiteral("Read"))
        return path ? QStringLiteral("Reading ") + fileName(*path) : QStringLiteral("Reading files");
    if (name == QStringLiteral("Edit") || name == QStringLiteral("MultiEdit") || name == QStringLiteral("NotebookEdit"))
        return path ? QStringLiteral("Editing ") + fileName(*path) : QStringLiteral("Editing files");
    if (name == QStringLiteral("Write"))
        return path ? QStringLiteral("Writing ") + fileName(*path) : QStringLiteral("Writing a file");
    if (name == QStringLiteral("Grep"))
        return pattern ? QStringLiteral("Searching for “") + shorten(*pattern, 40) + QStringLiteral("”")
                       : QStringLiteral("Searching files");
    if (name == QStringLiteral("Glob"))
        return pattern ? QStringLiteral("Looking for ") + shorten(*pattern, 40) : QStringLiteral("Looking for files");
    if (name == QStringLiteral("Bash")) {
        const auto command = stringValue(input, "command");
        return command ? QStringLiteral("Running ") + shorten(*command, 60) : QStringLiteral("Running a command");
    }
    if (name == QStringLiteral("WebSearch")) {
        const auto query = stringValue(input, "query");
        return query ? QStringLiteral("Searching the web for “") + shorten(*query, 40) + QStringLiteral("”")
                     : QStringLiteral("Searching the web");
    }
    if (name == QStringLiteral("WebFetch")) {
        if (const auto url = stringValue(input, "url")) {
            const QString host = QUrl(*url).host();
            if (!host.isEmpty())
                return QStringLiteral("Reading ") + host;
        }
        return QStringLiteral("Reading a page");
    }
    if (name == QStringLiteral("Task") || name == QStringLiteral("Agent"))
        return QStringLiteral("Working with a helper");
    if (name == QStringLiteral("TodoWrite"))
        return QStringLiteral("Planning");
    if (name == QStringLiteral("ask")) {
        const auto teammate = stringValue(input, "teammate");
        return teammate ? QStringLiteral("Handing a task to ") + *teammate : QStringLiteral("Handing over a task");
    }
    if (name == QStringLiteral("wait_for")) {
        const auto teammate = stringValue(input, "teammate");
        return teammate ? QStringLiteral("Waiting for ") + *teammate : QStringLiteral("Waiting for a teammate");
    }
    if (name == QStringLiteral("start_chat"))
        return QStringLiteral("Opening a side chat");
    if (name == QStringLiteral("notch"))
        return QStringLiteral("Using your notch");
    if (name.startsWith(QStringLiteral("browser_")))
        return QStringLiteral("Using the browser");
    if (name.startsWith(QStringLiteral("screen_")))
        return QStringLiteral("Using your screen");
    return activityLabel(tool);
}

bool ClaudeMember::namesSecretPlace(const QString &text)
{
    static const QRegularExpression secret(QStringLiteral(
        R"((^|[\s/'"=:~])\.(ssh|gnupg|aws)(/|$|[\s'"])|)"
        R"(keyrings?(/|$|[\s'"])|)"
        R"(\.mozilla|\.config/(google-chrome|chromium|BraveSoftware|vivaldi|opera|microsoft-edge)|snap/firefox|)"
        R"(\.password-store|(^|[\s/'"=])\.env(\.[\w.-]+)?($|[\s'"])|)"
        R"(/proc/[^/\s]+/environ)"));
    return secret.match(text).hasMatch();
}

bool ClaudeMember::isSafeCommand(const QString &command, const QStringList &extraPrefixes, bool allowsBuildAndTest)
{
    static const QRegularExpression timeout(QStringLiteral(R"((^|[;&|]\s*)timeout\s+\d+[smh]?\s+)"));
    QString text = command;
    text.replace(QStringLiteral("2>/dev/null"), QString());
    text.replace(QStringLiteral("2>&1"), QString());
    text.replace(timeout, QStringLiteral("\\1"));
    const QString padded = QLatin1Char(' ') + text + QLatin1Char(' ');
    for (const QString &denied : kDenied) {
        if (padded.contains(denied))
            return false;
    }
    if (namesSecretPlace(text))
        return false;
    QStringList allowed = kReadOnly;
    if (allowsBuildAndTest)
        allowed += kBuildAndTest;
    allowed += extraPrefixes;
    static const QRegularExpression separators(QStringLiteral("[&;|\\n\\r]"));
    QStringList pieces;
    for (const QString &piece : text.split(separators)) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            pieces.append(trimmed);
    }
    if (pieces.isEmpty())
        return false;
    return std::all_of(pieces.begin(), pieces.end(), [&](const QString &piece) {
        const bool listed = std::any_of(allowed.begin(), allowed.end(), [&](const QString &prefix) {
            return piece == prefix || piece.startsWith(prefix + QLatin1Char(' '));
        });
        return listed && optionsAreSafe(piece);
    });
}


// --- The driver -------------------------------------------------------------------------------

namespace {

QString compactJson(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

std::optional<QString> firstString(const QJsonObject &input, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const QJsonValue value = input.value(QLatin1String(key));
        if (value.isString())
            return value.toString();
    }
    return std::nullopt;
}

} // namespace

QJsonValue ClaudeMember::messageContent(const QString &text)
{
    static const QString opening = QStringLiteral("[The person attached: ");
    static const QString closing = QStringLiteral(" — open them to see.]");
    const qsizetype start = text.lastIndexOf(opening);
    if (start < 0)
        return text;
    const qsizetype end = text.indexOf(closing, start + opening.size());
    if (end < 0)
        return text;
    const QStringList pieces = text.mid(start + opening.size(), end - start - opening.size()).split(QStringLiteral(", /"));
    QStringList paths;
    for (qsizetype i = 0; i < pieces.size(); ++i)
        paths.append(i == 0 ? pieces.at(i) : QLatin1Char('/') + pieces.at(i));
    static const QMap<QString, QString> types{{QStringLiteral("png"), QStringLiteral("image/png")},
                                              {QStringLiteral("jpg"), QStringLiteral("image/jpeg")},
                                              {QStringLiteral("jpeg"), QStringLiteral("image/jpeg")},
                                              {QStringLiteral("gif"), QStringLiteral("image/gif")},
                                              {QStringLiteral("webp"), QStringLiteral("image/webp")}};
    QJsonArray images;
    for (const QString &path : paths) {
        if (images.size() > 5)
            break;
        const QString type = types.value(QFileInfo(path).suffix().toLower());
        if (type.isEmpty())
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || file.size() > 4999999)
            continue;
        const QByteArray bytes = file.readAll();
        images.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("image")},
                                  {QStringLiteral("source"),
                                   QJsonObject{{QStringLiteral("type"), QStringLiteral("base64")},
                                               {QStringLiteral("media_type"), type},
                                               {QStringLiteral("data"), QString::fromLatin1(bytes.toBase64())}}}});
    }
    if (images.isEmpty())
        return text;
    QJsonArray content{QJsonObject{{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), text}}};
    for (const QJsonValue &image : images)
        content.append(image);
    return content;
}

QString ClaudeMember::mcpConfig()
{
    const NotchServerCommand server = notchServerCommand();
    return compactJson(QJsonObject{
        {QStringLiteral("mcpServers"),
         QJsonObject{{QStringLiteral("Ombrel"),
                      QJsonObject{{QStringLiteral("command"), server.command},
                                  {QStringLiteral("args"), QJsonArray::fromStringList(server.arguments)}}},
                     {QStringLiteral("team"),
                      QJsonObject{{QStringLiteral("type"), QStringLiteral("sdk")}, {QStringLiteral("name"), QStringLiteral("team")}}}}}});
}

QStringList ClaudeMember::launchArguments(const QString &systemPrompt, const std::optional<QString> &sessionID,
                                          const std::optional<QString> &forkFrom)
{
    QStringList words{QStringLiteral("-p"), QStringLiteral("--output-format"), QStringLiteral("stream-json"),
                      QStringLiteral("--verbose"), QStringLiteral("--include-partial-messages"),
                      QStringLiteral("--input-format"), QStringLiteral("stream-json"),
                      QStringLiteral("--permission-prompt-tool"), QStringLiteral("stdio"),
                      QStringLiteral("--append-system-prompt"), systemPrompt};
    if (sessionID)
        words << QStringLiteral("--resume") << *sessionID;
    else if (forkFrom)
        words << QStringLiteral("--resume") << *forkFrom << QStringLiteral("--fork-session");
    words += AgentModels::modelArguments(ChatProvider::claude);
    words << QStringLiteral("--autocompact") << QStringLiteral("200k");
    words << QStringLiteral("--mcp-config") << mcpConfig() << QStringLiteral("--strict-mcp-config")
          << QStringLiteral("--disable-slash-commands") << QStringLiteral("--permission-mode") << QStringLiteral("acceptEdits")
          << QStringLiteral("--allowedTools")
          << QStringLiteral("mcp__team__ask,mcp__team__wait_for,mcp__team__start_chat,mcp__Ombrel__notch");
    return words;
}

ClaudeMember::ClaudeMember(const QString &id, QObject *parent)
    : QObject(parent)
    , m_id(id)
{
}

ClaudeMember::~ClaudeMember()
{
    if (m_process) {
        m_process->disconnect(this);
        delete m_process.data();
    }
}

void ClaudeMember::setStatus(const std::optional<QString> &status)
{
    if (m_status == status)
        return;
    m_status = status;
    Q_EMIT changed();
}

bool ClaudeMember::inputOpen() const
{
    return m_process && m_process->inputOpen();
}

bool ClaudeMember::launch(const QString &prompt, const QString &folder, const std::optional<QString> &sessionID,
                          const std::optional<QString> &forkFrom, const QString &systemPrompt,
                          const QMap<QString, QString> &environment)
{
    if (m_process)
        return false;
    const auto executable = AgentExecutables::executable(ChatProvider::claude);
    if (!executable)
        return false;
    m_folder = folder;
    QMap<QString, QString> env = environment;
    env.insert(QStringLiteral("MCP_TOOL_TIMEOUT"), QStringLiteral("900000"));
    AgentProcess *process = startRun(this, *executable, launchArguments(systemPrompt, sessionID, forkFrom), folder, env,
                                     {[this] { return m_process.data(); }, [this](const QByteArray &line) { handleLine(line); },
                                      [this](const QString &text) { errorText(text); },
                                      [this](AgentProcess *ended) { processEnded(ended); }});
    if (!process)
        return false;
    m_process = process;
    writeLine(QJsonObject{{QStringLiteral("type"), QStringLiteral("control_request")},
                          {QStringLiteral("request_id"), QStringLiteral("init")},
                          {QStringLiteral("request"),
                           QJsonObject{{QStringLiteral("subtype"), QStringLiteral("initialize")},
                                       {QStringLiteral("sdkMcpServers"), QJsonArray{QStringLiteral("team")}}}}});
    beginTurn();
    send(prompt);
    return true;
}

void ClaudeMember::writeLine(const QJsonObject &object)
{
    if (!m_process)
        return;
    m_process->write(QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n');
}

void ClaudeMember::beginTurn()
{
    m_working = true;
    m_streamed = false;
    m_status = QStringLiteral("Thinking");
    const QDateTime now = Clock::instance().now();
    m_heardAt = now;
    if (!m_startedAt)
        m_startedAt = now;
    Q_EMIT changed();
    if (onTurnBegin)
        onTurnBegin();
}

void ClaudeMember::send(const QString &text)
{
    if (!inputOpen())
        return;
    if (!m_working)
        beginTurn();
    writeLine(QJsonObject{{QStringLiteral("type"), QStringLiteral("user")},
                          {QStringLiteral("message"),
                           QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                       {QStringLiteral("content"), messageContent(text)}}},
                          {QStringLiteral("parent_tool_use_id"), QJsonValue::Null},
                          {QStringLiteral("session_id"), QStringLiteral("default")}});
}

void ClaudeMember::allow(const QString &requestID, const QJsonObject &input)
{
    writeLine(QJsonObject{
        {QStringLiteral("type"), QStringLiteral("control_response")},
        {QStringLiteral("response"),
         QJsonObject{{QStringLiteral("subtype"), QStringLiteral("success")},
                     {QStringLiteral("request_id"), requestID},
                     {QStringLiteral("response"),
                      QJsonObject{{QStringLiteral("behavior"), QStringLiteral("allow")}, {QStringLiteral("updatedInput"), input}}}}}});
}

void ClaudeMember::answer(bool allowed)
{
    if (!m_approval)
        return;
    const ChatApproval approval = *m_approval;
    const QJsonObject input = QJsonDocument::fromJson(approval.input).object();
    if (allowed) {
        if (browserAllowed && approval.tool.startsWith(QStringLiteral("mcp__")) && approval.tool.contains(QStringLiteral("browser_")))
            browserAllowed(approval.tool, input);
        allow(approval.id, input);
    } else {
        writeLine(QJsonObject{
            {QStringLiteral("type"), QStringLiteral("control_response")},
            {QStringLiteral("response"),
             QJsonObject{{QStringLiteral("subtype"), QStringLiteral("success")},
                         {QStringLiteral("request_id"), approval.id},
                         {QStringLiteral("response"),
                          QJsonObject{{QStringLiteral("behavior"), QStringLiteral("deny")},
                                      {QStringLiteral("message"), QStringLiteral("The person said no.")}}}}}});
    }
    m_approval.reset();
    m_status = allowed ? activityLabel(approval.tool) : QStringLiteral("Thinking");
    Q_EMIT changed();
    showNextApproval();
}

void ClaudeMember::showNextApproval()
{
    if (m_approval || m_waitingApprovals.isEmpty())
        return;
    m_approval = m_waitingApprovals.takeFirst();
    m_status = QStringLiteral("Waiting for you");
    Q_EMIT changed();
    if (onApproval)
        onApproval();
}

void ClaudeMember::replyTool(const QString &requestID, const std::optional<QJsonValue> &id, const QJsonObject &result)
{
    writeLine(QJsonObject{
        {QStringLiteral("type"), QStringLiteral("control_response")},
        {QStringLiteral("response"),
         QJsonObject{{QStringLiteral("subtype"), QStringLiteral("success")},
                     {QStringLiteral("request_id"), requestID},
                     {QStringLiteral("response"),
                      QJsonObject{{QStringLiteral("mcp_response"),
                                   QJsonObject{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                                               {QStringLiteral("id"), id.value_or(QJsonValue(0))},
                                               {QStringLiteral("result"), result}}}}}}}});
}

void ClaudeMember::closeInput()
{
    if (m_process)
        m_process->closeInput();
}

void ClaudeMember::stop(AgentProcess *process)
{
    if (!process || process != m_process || !process->isRunning() || m_working)
        return;
    process->terminate();
}

void ClaudeMember::terminate()
{
    if (m_process)
        m_process->terminate();
}

void ClaudeMember::errorText(const QString &text)
{
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        m_errorLines.append(line);
    while (m_errorLines.size() > 6)
        m_errorLines.removeFirst();
}

void ClaudeMember::permissionRequest(const QString &requestID, const QJsonObject &request)
{
    const QString tool = stringValue(request, "tool_name").value_or(QStringLiteral("a tool"));
    const QJsonObject input = request.value(QStringLiteral("input")).toObject();
    const bool browser = tool.startsWith(QStringLiteral("mcp__")) && tool.contains(QStringLiteral("browser_"));
    const auto screen = screenToolName(tool);
    bool allowed = false;
    if (tool == QStringLiteral("Bash")) {
        const QJsonValue command = input.value(QStringLiteral("command"));
        allowed = command.isString() && isSafeCommand(command.toString(), {}, true);
    } else if (browser) {
        allowed = browserCanRun && browserCanRun(tool, input, m_folder);
    } else if (screen) {
        allowed = autoAllow && autoAllow(tool);
    }
    if (allowed) {
        allow(requestID, input);
        return;
    }
    ChatApproval approval;
    approval.id = requestID;
    approval.tool = tool;
    approval.detail = firstString(input, {"command", "file_path", "url", "pattern", "query", "code", "text", "keys", "target"});
    approval.title = stringValue(request, "description")
                         .value_or(stringValue(input, "description").value_or(QStringLiteral("Use ") + tool));
    if (screen)
        approval.title = screenApprovalText(tool, input);
    if (browser && browserQuestion)
        approval.title = browserQuestion(tool, input);
    approval.input = QJsonDocument(input).toJson(QJsonDocument::Compact);
    // One question at a time: a later request waits behind the one the person sees.
    m_waitingApprovals.append(approval);
    showNextApproval();
}

void ClaudeMember::handleLine(const QByteArray &line)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (!document.isObject())
        return;
    const QJsonObject object = document.object();
    const auto type = stringValue(object, "type");
    if (!type)
        return;
    if (const auto session = stringValue(object, "session_id"); session && onSession)
        onSession(*session);
    if (m_working) {
        m_heardAt = Clock::instance().now();
        Q_EMIT changed();
    }
    if (*type == QLatin1String("stream_event")) {
        const QJsonValue eventValue = object.value(QStringLiteral("event"));
        if (!eventValue.isObject())
            return;
        if (!m_working)
            beginTurn();
        const QJsonObject event = eventValue.toObject();
        const QString kind = stringValue(event, "type").value_or(QString());
        if (kind == QLatin1String("content_block_delta")) {
            const QJsonObject delta = event.value(QStringLiteral("delta")).toObject();
            const auto text = stringValue(delta, "text");
            if (stringValue(delta, "type") == QStringLiteral("text_delta") && text) {
                m_streamed = true;
                if (onText)
                    onText(*text, false);
            }
        } else if (kind == QLatin1String("content_block_start")) {
            const QJsonObject block = event.value(QStringLiteral("content_block")).toObject();
            const QString blockType = stringValue(block, "type").value_or(QString());
            if (blockType == QLatin1String("text")) {
                setStatus(std::nullopt);
                if (onText)
                    onText(QString(), true);
            } else if (blockType == QLatin1String("tool_use")) {
                setStatus(activityLabel(stringValue(block, "name")));
            } else if (blockType == QLatin1String("thinking")) {
                setStatus(QStringLiteral("Thinking"));
            }
        }
        return;
    }
    if (*type == QLatin1String("control_request")) {
        const auto requestID = stringValue(object, "request_id");
        const QJsonValue requestValue = object.value(QStringLiteral("request"));
        if (!requestID || !requestValue.isObject())
            return;
        const QJsonObject request = requestValue.toObject();
        const auto subtype = stringValue(request, "subtype");
        if (subtype == QStringLiteral("mcp_message")) {
            const QJsonValue message = request.value(QStringLiteral("message"));
            if (stringValue(request, "server_name") == QStringLiteral("team") && message.isObject() && onTool)
                onTool(*requestID, message.toObject());
        } else if (subtype == QStringLiteral("can_use_tool")) {
            permissionRequest(*requestID, request);
        }
        return;
    }
    if (*type == QLatin1String("rate_limit_event")) {
        if (const auto usage = AgentModels::claudeUsage(object, Clock::instance().now()); usage && onUsage)
            onUsage(*usage);
        return;
    }
    if (*type == QLatin1String("system")) {
        const auto subtype = stringValue(object, "subtype");
        if (!subtype)
            return;
        if (subtype->contains(QStringLiteral("compact"))
            || stringValue(object, "status").value_or(QString()).contains(QStringLiteral("compact")))
            setStatus(QStringLiteral("Tidying up its memory"));
        return;
    }
    if (*type == QLatin1String("assistant")) {
        const QJsonObject message = object.value(QStringLiteral("message")).toObject();
        if (message.value(QStringLiteral("usage")).isObject()) {
            const QJsonObject usage = message.value(QStringLiteral("usage")).toObject();
            const qint64 sum = usage.value(QStringLiteral("input_tokens")).toInteger()
                + usage.value(QStringLiteral("cache_read_input_tokens")).toInteger()
                + usage.value(QStringLiteral("cache_creation_input_tokens")).toInteger();
            if (sum >= 1)
                m_lastContext = int(sum);
        }
        QList<QJsonObject> content;
        for (const QJsonValue &item : message.value(QStringLiteral("content")).toArray()) {
            if (item.isObject())
                content.append(item.toObject());
        }
        if (!m_approval && !content.isEmpty() && stringValue(content.last(), "type") == QStringLiteral("tool_use"))
            setStatus(describeTool(stringValue(content.last(), "name").value_or(QString()),
                                   content.last().value(QStringLiteral("input")).toObject()));
        static const QStringList editors{QStringLiteral("Edit"), QStringLiteral("Write"), QStringLiteral("MultiEdit"),
                                         QStringLiteral("NotebookEdit")};
        QStringList texts;
        for (const QJsonObject &item : content) {
            const QString itemType = stringValue(item, "type").value_or(QString());
            if (itemType == QLatin1String("tool_use") && editors.contains(stringValue(item, "name").value_or(QString()))) {
                const QJsonObject input = item.value(QStringLiteral("input")).toObject();
                const QJsonValue path = input.contains(QStringLiteral("file_path")) ? input.value(QStringLiteral("file_path"))
                                                                                     : input.value(QStringLiteral("notebook_path"));
                if (path.isString() && onEdit)
                    onEdit(path.toString());
            } else if (itemType == QLatin1String("text")) {
                if (const auto text = stringValue(item, "text"))
                    texts.append(*text);
            }
        }
        if (!m_streamed) {
            const QString joined = texts.join(QStringLiteral("\n\n"));
            if (!joined.isEmpty() && onText) {
                onText(QString(), true);
                onText(joined, false);
            }
        }
        return;
    }
    if (*type == QLatin1String("user")) {
        const QJsonArray content = object.value(QStringLiteral("message")).toObject().value(QStringLiteral("content")).toArray();
        if (!m_approval && AgentChat::hasToolResult(content))
            setStatus(QStringLiteral("Thinking"));
        return;
    }
    if (*type == QLatin1String("result")) {
        m_working = false;
        m_status.reset();
        m_approval.reset();
        m_waitingApprovals.clear();
        m_startedAt.reset();
        m_heardAt.reset();
        Q_EMIT changed();
        if (m_lastContext > 0 && onContext) {
            qint64 window = 200000;
            const QJsonObject models = object.value(QStringLiteral("modelUsage")).toObject();
            if (!models.isEmpty()) {
                const QJsonValue context = models.begin().value().toObject().value(QStringLiteral("contextWindow"));
                if (context.isDouble() && context.toInteger() > 0)
                    window = context.toInteger();
            }
            onContext(std::min(1.0, double(m_lastContext) / double(std::min<qint64>(window, 200000))));
        }
        if (onTurnEnd)
            onTurnEnd(stringValue(object, "result").value_or(QString()), object.value(QStringLiteral("is_error")).toBool(false));
    }
}

void ClaudeMember::processEnded(AgentProcess *process)
{
    if (!m_process || m_process != process)
        return;
    const bool wasWorking = m_working;
    m_process = nullptr;
    process->deleteLater();
    m_working = false;
    m_status.reset();
    m_approval.reset();
    m_waitingApprovals.clear();
    m_startedAt.reset();
    m_heardAt.reset();
    Q_EMIT changed();
    std::optional<QString> lastError;
    for (auto it = m_errorLines.crbegin(); it != m_errorLines.crend(); ++it) {
        if (!it->trimmed().isEmpty()) {
            lastError = *it;
            break;
        }
    }
    if (onExit)
        onExit(wasWorking, lastError);
}
