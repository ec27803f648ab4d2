/*
 * Runs a Codex member's turns, one child process at a time, and turns its output into callbacks.
 * start clears the last turn's state, empties the inbox file, launches the process and hands it
 * the prompt. handleLine then reads the event stream for status, messages and edits, while
 * readInbox serves the requests the team tools append to the inbox and writes reply files beside
 * it. The turn is settled in processEnded, when the process is gone: it either starts again with
 * an interrupting note or gives onDone the outcome.
 */
#include "team/Teammate.h"

#include "agents/AgentExecutables.h"
#include "agents/AgentModels.h"
#include "agents/AgentProcess.h"
#include "agents/CodexStream.h"
#include "command/NotchToolServer.h"
#include "platform/Clock.h"
#include "platform/FileEvents.h"
#include "team/TeamFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

namespace {

// A value that isn't an array is written as an object, so a bare string would come out as {}.
// Callers wrap strings in an array for that reason.
QString compact(const QJsonValue &value)
{
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
}

// A missing value and one of another type both give the fallback; numbers aren't converted.
QString stringOf(const QJsonObject &object, const char *key, const QString &fallback = QString())
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : fallback;
}

// Reduces a name written in prose to a path relative to the project. With folder /p, "-
// `/p/src/a.cpp`" becomes "src/a.cpp".
QString cleanName(QString name, const QString &folder)
{
    static const QString trimmed = QStringLiteral(" `*-\t");
    while (!name.isEmpty() && trimmed.contains(name.front()))
        name.remove(0, 1);
    while (!name.isEmpty() && trimmed.contains(name.back()))
        name.chop(1);
    // Dots are cut from the end alone, so a sentence's full stop goes while ".gitignore" keeps its
    // first character.
    while (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    // The closing slash keeps folder /p from matching a path such as /project/a.cpp.
    const QString root = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    if (name.startsWith(root))
        name = name.mid(root.size());
    return name;
}

} // namespace

Teammate::Teammate(const QString &id, const QString &chatFolder, QObject *parent)
    : QObject(parent)
    , bridgeExecutable(runningExecutablePath())
    , m_id(id)
    , m_chatFolder(chatFolder)
{
}

Teammate::~Teammate()
{
    stopWatching();
    if (m_process) {
        // Disconnected before the delete, so signals sent while the process goes down don't reach
        // an object that is being destroyed.
        m_process->disconnect(this);
        delete m_process.data();
    }
}

// The `Files:` line asked for here is what outcomeFiles looks for in the last message, so the two
// must change together.
QString Teammate::teamPrompt(const QString &folder, const QString &name, const QList<TeamMember> &others)
{
    return QStringLiteral("You're ") + name
        + QStringLiteral(", one of the coding agents in a group chat in the person's notch. You all work in this project (")
        + folder
        + QStringLiteral(") at the same time, each on the person's own subscription; the person watches and may chime in.\nIn the chat with you: ")
        + TeamMember::describe(others)
        + QStringLiteral(".\nMessages are labelled with who they're from ([The person], [Name], [Name asks you], [Name finished …]).\n"
                         "Split the work by who's better at it, and work in parallel where you won't touch the same files. "
                         "Your strengths include generating images and visual assets (your imagegen skill: save them into the "
                         "project where asked, at the sizes and formats asked) and fast, self-contained coding: scripts, tests, "
                         "terminal work. Claude Code is strong at careful design and UI work, writing and copy, reviewing, and "
                         "coordinating bigger changes. If part of your work is better done by one of them, or can run alongside "
                         "you in other files, hand it over with the ask tool (it returns at once; their result comes back to you "
                         "later as a message). Don't hand trivial things over, and don't bounce work back and forth. When a big "
                         "job splits into independent parts and everyone is busy, you may bring someone new in: ask with teammate \"")
        + QStringLiteral("new Claude Code") + QStringLiteral("\" or \"") + QStringLiteral("new Codex")
        + QStringLiteral("\" adds them to the chat and hands them that part (only when it truly saves time).\n"
                         "To show the person a picture (one you made, found or screenshotted), put it in your message as "
                         "Markdown: ![short description](<absolute path or https URL>); it appears in the chat.\n"
                         "Stay inside your task: change only the files it needs; don't reformat or rewrite anything else. When "
                         "you finish a task, reply with a short report, then a line starting with `Files:` listing every file you "
                         "created or changed (paths relative to the project, comma-separated).\n"
                         "The person may react to a message: 👍 yes / go on, 👎 no / not that, ❤️ love it, 😂 funny, ‼️ "
                         "important, ❓ explain. Take it into account without making a fuss about it.\n\n");
}

// Keeps letters, digits and hyphens of the id, so a slash in it can't point the file into another
// folder: "m/1" gives team-inbox-m1.jsonl. It also makes the chat folder, so the path can be
// written to straight away.
QString Teammate::inboxPath(const QString &chatFolder, const QString &memberID)
{
    QString kept;
    for (const QChar c : memberID) {
        if (c.isLetterOrNumber() || c == QLatin1Char('-'))
            kept += c;
    }
    TeamFiles::makePrivateFolder(chatFolder);
    return chatFolder + QStringLiteral("/team-inbox-") + kept + QStringLiteral(".jsonl");
}

QString Teammate::inbox() const
{
    return inboxPath(m_chatFolder, m_id);
}

// Builds the command line for a new, resumed or forked thread; resume wins when both ids are
// given. The subcommand comes first, the thread id follows the options, and the last "-" tells
// Codex to read the prompt from standard input, where start writes it.
QStringList Teammate::arguments(const std::optional<QString> &resume, const std::optional<QString> &fork,
                                const QString &bridge, const QString &inbox, const QStringList &teammates)
{
    QStringList words{QStringLiteral("exec")};
    if (resume)
        words << QStringLiteral("resume");
    else if (fork)
        words << QStringLiteral("fork");
    words << QStringLiteral("--json") << QStringLiteral("--skip-git-repo-check") << QStringLiteral("-c")
          << QStringLiteral("sandbox_mode=\"workspace-write\"");
    words += AgentModels::modelArguments(ChatProvider::chatGPT);
    words << QStringLiteral("-c") << QStringLiteral("model_auto_compact_token_limit=200000");
    // The path is encoded as a one-element array and the brackets are cut off below, which leaves
    // a quoted and escaped string that the -c option can read as a value.
    const QString command = compact(QJsonArray{bridge});
    // The teammates travel as a single argument, their names joined by commas.
    const QString args = compact(QJsonArray{QStringLiteral("team-mcp"), inbox, teammates.join(QLatin1Char(','))});
    words << QStringLiteral("-c") << QStringLiteral("mcp_servers.team.command=") + command.mid(1, command.size() - 2)
          << QStringLiteral("-c") << QStringLiteral("mcp_servers.team.args=") + args
          << QStringLiteral("-c") << QStringLiteral("mcp_servers.team.default_tools_approval_mode=\"approve\"");
    if (resume)
        words << *resume;
    else if (fork)
        words << *fork;
    words << QStringLiteral("-");
    return words;
}

// Gathers names from three sources in order of preference: the `Files:` lines, the changes the run
// reported, then names quoted in backticks. The order matters because the list stops at 12 and the
// first mention of a name keeps its place.
QStringList Teammate::outcomeFiles(const QString &lastMessage, const QStringList &changed, const QString &folder)
{
    QStringList names;
    for (const QString &raw : lastMessage.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QString line = raw;
        while (!line.isEmpty() && (line.front() == QLatin1Char(' ') || line.front() == QLatin1Char('\t')))
            line.remove(0, 1);
        while (!line.isEmpty() && (line.back() == QLatin1Char(' ') || line.back() == QLatin1Char('\t')))
            line.chop(1);
        if (!line.toLower().startsWith(QStringLiteral("files:")))
            continue;
        // 6 is the length of "files:", matched above in any case.
        for (const QString &piece : line.mid(6).split(QLatin1Char(','), Qt::SkipEmptyParts))
            names.append(cleanName(piece, folder));
    }
    names += changed;
    const QStringList quoted = lastMessage.split(QLatin1Char('`'));
    // Splitting at backticks puts the quoted parts at the odd indexes: "See `a.cpp` and `b.cpp`"
    // has them at 1 and 3.
    for (qsizetype i = 1; i < quoted.size(); i += 2) {
        const QString name = cleanName(quoted.at(i), folder);
        // Backticks also hold commands and identifiers, so a quoted part counts when it has a dot,
        // no space, and exists in the project.
        if (name.contains(QLatin1Char('.')) && !name.contains(QLatin1Char(' ')) && QFileInfo::exists(QDir(folder).filePath(name)))
            names.append(name);
    }
    QStringList files;
    for (const QString &name : names) {
        // "Files: none" is an answer and not a file; any name that begins with "none" is dropped
        // by this test.
        if (name.isEmpty() || name.toLower().startsWith(QStringLiteral("none")) || files.contains(name))
            continue;
        files.append(name);
        if (files.size() == 12)
            break;
    }
    return files;
}

void Teammate::setStatus(const std::optional<QString> &status)
{
    if (m_status == status)
        return;
    m_status = status;
    Q_EMIT changed();
}

// Returns false, with the earlier state untouched, when a run is still going or no executable is
// found. On true, the outcome comes later through onDone.
bool Teammate::start(const QString &prompt, const QString &folder, const std::optional<QString> &resume,
                     const std::optional<QString> &fork, const std::optional<QUuid> &handoffID,
                     const QStringList &teammates, const QMap<QString, QString> &environment)
{
    if (m_process)
        return false;
    const auto executable = AgentExecutables::executable(ChatProvider::chatGPT);
    if (!executable)
        return false;
    m_teammates = teammates;
    m_prompt = prompt;
    m_folder = folder;
    // For a fresh or forked run this is empty until the stream reports the thread's id.
    m_thread = resume;
    m_handoffID = handoffID;
    m_environment = environment;
    m_lastMessage.clear();
    m_changed.clear();
    m_failure.reset();
    m_completed = false;
    m_stopped = false;
    m_interruptNote.reset();
    m_errorLines.clear();
    m_status = QStringLiteral("Reading");
    const QDateTime now = Clock::instance().now();
    m_heardAt = now;
    // Still set when processEnded starts again after an interrupt, so the time counts from the
    // turn's first run.
    if (!m_startedAt)
        m_startedAt = now;
    Q_EMIT changed();

    const QString inboxFile = inbox();
    // Emptied before the process starts and read from offset 0, so requests left from an earlier
    // run aren't carried out again.
    TeamFiles::writePrivateFile(inboxFile, {});
    m_inboxRead = 0;
    watchInbox();

    AgentProcess *process = startRun(this, *executable, arguments(resume, fork, bridgeExecutable, inboxFile, teammates),
                                     folder, environment,
                                     {[this] { return m_process.data(); }, [this](const QByteArray &line) { handleLine(line); },
                                      [this](const QString &text) { errorText(text); },
                                      [this](AgentProcess *ended) { processEnded(ended); }});
    if (!process) {
        // Undoes what was announced above, so listeners don't go on showing a turn that never ran.
        stopWatching();
        m_status.reset();
        m_startedAt.reset();
        Q_EMIT changed();
        return false;
    }
    m_process = process;
    process->write(prompt.toUtf8());
    // Closing the input marks the end of the prompt; the run takes nothing more after it, which is
    // why interrupt has to start a new one.
    process->closeInput();
    return true;
}

// The note can't be given to the running process, so it is kept and the process is interrupted;
// processEnded then resumes the thread with it. Notes that come before that are joined with a
// blank line, so none replaces another.
void Teammate::interrupt(const QString &note)
{
    if (!m_process)
        return;
    m_interruptNote = m_interruptNote ? *m_interruptNote + QStringLiteral("\n\n") + note : note;
    setStatus(QStringLiteral("Reading a new message"));
    m_process->interrupt();
}

// Marks the end as wanted and drops any pending note, so that processEnded reports the turn
// instead of starting it again. The outcome still goes through onDone once the process has ended.
void Teammate::terminate()
{
    if (!m_process)
        return;
    m_stopped = true;
    m_interruptNote.reset();
    m_process->terminate();
}

void Teammate::errorText(const QString &text)
{
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        m_errorLines.append(line);
    // Keeps the last six lines, from which processEnded may pick a reason for the failure.
    while (m_errorLines.size() > 6)
        m_errorLines.removeFirst();
}

// Lines that CodexStream can't read are skipped and don't count as a sign of life. The others
// update m_heardAt before their kind is looked at.
void Teammate::handleLine(const QByteArray &line)
{
    const auto event = CodexStream::read(line);
    if (!event)
        return;
    m_heardAt = Clock::instance().now();
    Q_EMIT changed();
    // Gives the process ten seconds to exit by itself after its turn has ended, since the outcome
    // waits for that exit. The check against m_process keeps a late timer from ending a newer run,
    // and the weak pointers cover either object being deleted first.
    const auto armKill = [this] {
        QPointer<Teammate> self(this);
        QPointer<AgentProcess> process(m_process);
        Clock::instance().schedule(10000, [self, process] {
            if (self && process && self->m_process == process && process->isRunning())
                process->terminate();
        });
    };
    if (const auto *thread = std::get_if<CodexStream::ThreadStarted>(&event->body)) {
        if (thread->threadID) {
            // Kept so that an interrupted run can be resumed; onThread passes the id on to the
            // owner.
            m_thread = thread->threadID;
            if (onThread)
                onThread(*m_thread);
        }
    } else if (const auto *started = std::get_if<CodexStream::ItemStarted>(&event->body)) {
        const CodexStream::Item &item = started->item;
        const QString command = stringOf(item.item, "command");
        // Tested before the general activity text, which would otherwise describe an image command
        // like any other command.
        if (item.itemType == QLatin1String("command_execution")
            && (command.contains(QStringLiteral("imagegen")) || command.contains(QStringLiteral("generated_images"))))
            setStatus(QStringLiteral("Making an image"));
        else if (item.itemType == QLatin1String("agent_message"))
            setStatus(QStringLiteral("Writing"));
        else if (const auto activity = CodexStream::itemActivity(item))
            setStatus(*activity);
    } else if (const auto *done = std::get_if<CodexStream::ItemCompleted>(&event->body)) {
        const QJsonObject &item = done->item.item;
        const QString &itemType = done->item.itemType;
        if (itemType == QLatin1String("agent_message")) {
            const QString text = stringOf(item, "text").trimmed();
            if (!text.isEmpty()) {
                // Overwritten by each later message, so the last one becomes the report.
                m_lastMessage = text;
                setStatus(QStringLiteral("Working"));
                // Once a note is pending the old run's messages are still kept, but no longer
                // passed to onMessage.
                if (!m_interruptNote && onMessage)
                    onMessage(text);
            }
        } else if (itemType == QLatin1String("file_change")) {
            const QString root = m_folder.endsWith(QLatin1Char('/')) ? m_folder : m_folder + QLatin1Char('/');
            for (const QJsonValue &change : item.value(QStringLiteral("changes")).toArray()) {
                const QJsonValue path = change.toObject().value(QStringLiteral("path"));
                if (!path.isString())
                    continue;
                const QString p = path.toString();
                // The report gets the path relative to the project, while onEdit gets it as the
                // event gave it. With folder /p, "/p/src/a.cpp" is listed as "src/a.cpp".
                m_changed.append(p.startsWith(root) ? p.mid(root.size()) : p);
                if (onEdit)
                    onEdit(p);
            }
        }
    } else if (std::holds_alternative<CodexStream::TurnCompleted>(event->body)) {
        // This just records the result; the outcome is delivered when the process ends.
        m_completed = true;
        armKill();
    } else if (const auto *failed = std::get_if<CodexStream::TurnFailed>(&event->body)) {
        m_failure = failed->message.value_or(QStringLiteral("Codex couldn't finish."));
        armKill();
    } else if (const auto *error = std::get_if<CodexStream::Error>(&event->body)) {
        // An error event doesn't fail the turn by itself. Its message serves as a possible reason
        // if the process ends without completing.
        if (error->message)
            m_errorLines.append(*error->message);
    }
}

void Teammate::processEnded(AgentProcess *process)
{
    // An end reported for a process that is no longer the current one is ignored.
    if (!m_process || m_process != process)
        return;
    // Cleared first, because start refuses to run while it is set. The object is deleted later, as
    // this call may come from the process itself.
    m_process = nullptr;
    process->deleteLater();
    // A last read catches requests written just before the exit. It must come before the restart
    // below, which empties the file.
    readInbox();
    stopWatching();
    if (m_interruptNote && !m_stopped) {
        // Before its thread exists the run has nothing to resume: the first prompt (the team
        // intro and the task) goes again, ahead of the note.
        const QString note = m_thread ? *m_interruptNote : m_prompt + QStringLiteral("\n\n") + *m_interruptNote;
        m_interruptNote.reset();
        // start clears the list, so the edits made before the interrupt are put back for the final
        // report.
        const QStringList kept = m_changed;
        if (start(note, m_folder, m_thread, std::nullopt, m_handoffID, m_teammates, m_environment)) {
            m_changed = kept;
            return;
        }
    }
    m_status.reset();
    m_startedAt.reset();
    m_heardAt.reset();
    Q_EMIT changed();
    Outcome outcome;
    // Empty parts are left out, so a turn without a message doesn't report a leading blank line.
    const auto joined = [](const QStringList &parts) {
        QStringList kept;
        for (const QString &part : parts) {
            if (!part.isEmpty())
                kept.append(part);
        }
        return kept.join(QStringLiteral("\n\n"));
    };
    // The order decides what is reported: a stop by terminate outranks a failure, and a failure
    // outranks a completed turn. The last branch covers a process that ended without saying how
    // its turn went.
    if (m_stopped) {
        outcome.report = m_lastMessage.isEmpty() ? QStringLiteral("Stopped.") : m_lastMessage;
        outcome.failed = true;
    } else if (m_failure) {
        outcome.report = joined({m_lastMessage, QStringLiteral("Codex couldn't finish: ") + *m_failure});
        outcome.failed = true;
    } else if (m_completed) {
        outcome.report = m_lastMessage;
    } else {
        QString reason = QStringLiteral("Codex stopped before it finished.");
        // Goes from the newest line back, past blank ones and "ERROR rmcp" ones. After "quota
        // reached" and then an rmcp line, the report says "Codex couldn't finish: quota reached".
        for (auto it = m_errorLines.crbegin(); it != m_errorLines.crend(); ++it) {
            QString bare = *it;
            bare.remove(QLatin1Char(' ')).remove(QLatin1Char('\t'));
            if (!it->contains(QStringLiteral("ERROR rmcp")) && !bare.isEmpty()) {
                reason = QStringLiteral("Codex couldn't finish: ") + *it;
                break;
            }
        }
        outcome.report = joined({m_lastMessage, reason});
        outcome.failed = true;
    }
    // Takes the member's own last message and not the report, so the texts added above aren't
    // searched for file names.
    outcome.files = outcomeFiles(m_lastMessage, m_changed, m_folder);
    outcome.handoffID = m_handoffID;
    m_handoffID.reset();
    // Called last, with the process and the turn's handoff already cleared, so the receiver can
    // start the next turn from inside it.
    if (onDone)
        onDone(outcome);
}

// --- The app's side of the inbox ------------------------------------------------------------------

void Teammate::watchInbox()
{
    stopWatching();
    const QString file = inbox();
    // The folder is watched and not the file itself. If watching can't start, the inbox is still
    // read when the process ends.
    m_inbox = std::make_unique<FileEvents>(QStringList{QFileInfo(file).absolutePath()});
    if (!m_inbox->start()) {
        m_inbox.reset();
        return;
    }
    connect(m_inbox.get(), &FileEvents::pathsChanged, this, [this, file](const QSet<QString> &paths) {
        // The change may be reported for the file or for its folder, so either one leads to a
        // read.
        if (paths.contains(file) || paths.contains(QFileInfo(file).absolutePath()))
            readInbox();
    });
}

void Teammate::stopWatching()
{
    if (m_inbox) {
        m_inbox->stop();
        m_inbox.reset();
    }
}

// Handles the complete lines added since the last read, so extra calls do no harm: with nothing
// new it returns early.
void Teammate::readInbox()
{
    const QString file = inbox();
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return;
    in.seek(qint64(m_inboxRead));
    const QByteArray bytes = in.readAll();
    in.close();
    // A line may still be half written. With a 40-byte line, its newline and a started second
    // line, `last` is 40 and the offset moves to 41; the unfinished part is read again next time.
    const qsizetype last = bytes.lastIndexOf('\n');
    if (last < 0)
        return;
    // Moved on before the callbacks run, so a read started from inside one doesn't hand out the
    // same lines twice.
    m_inboxRead += quint64(last + 1);
    for (const QByteArray &line : bytes.left(last).split('\n')) {
        if (line.isEmpty())
            continue;
        const QJsonDocument document = QJsonDocument::fromJson(line);
        if (!document.isObject())
            continue;
        const QJsonObject request = document.object();
        const QJsonValue task = request.value(QStringLiteral("task"));
        if (!task.isString())
            continue;
        // Goes out as an error when the callback for this kind of request isn't set.
        Answer answer{QStringLiteral("The chat is no longer listening."), true};
        if (stringOf(request, "kind") == QLatin1String("start_chat")) {
            QStringList people;
            for (const QJsonValue &person : request.value(QStringLiteral("people")).toArray()) {
                if (person.isString())
                    people.append(person.toString());
            }
            if (onStartChat)
                answer = onStartChat(stringOf(request, "title"), people, task.toString());
        } else if (onAsk) {
            // A request of any other kind counts as an ask, titled "A task" when it brings no
            // title.
            answer = onAsk(stringOf(request, "to"), stringOf(request, "title", QStringLiteral("A task")), task.toString());
        }
        const QString id = stringOf(request, "id");
        // The id names the answer file: nothing but a well-formed UUID.
        static const QRegularExpression uuid(QStringLiteral("^[0-9A-Fa-f]{8}(-[0-9A-Fa-f]{4}){3}-[0-9A-Fa-f]{12}$"));
        if (!uuid.match(id).hasMatch())
            continue;
        // The id ties the reply to its request, and the content is the answer's text and error
        // flag in the form of a tool result.
        TeamFiles::writePrivateFile(file + QStringLiteral(".reply-") + id,
                                    QJsonDocument(mcpToolResult(answer.first, answer.second)).toJson(QJsonDocument::Compact));
    }
}
