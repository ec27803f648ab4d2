/*
 * Sets up how the Assistant runs its agent, and decides which of the agent's tool uses go ahead
 * unasked. arguments builds the command line from the system prompt, the session to resume, the
 * readable folders and the tool rules. For a tool use, autoAllows gives the yes or no, and
 * describe makes the title for one the person has to approve; both hand calls of the notch tool to
 * helpers that read the same words from lowerArgs. The only lasting state is constant lists and
 * text built once; the rest is worked out on each call.
 */
#include "assistant/OmbrelHelper.h"

#include "agents/AgentModels.h"
#include "platform/Paths.h"
#include "agents/SafeCommands.h"
#include "agents/NotchCalls.h"
#include "command/Confinement.h"
#include "command/SecretPlaces.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <random>

#include <pwd.h>
#include <unistd.h>

namespace OmbrelHelper {

namespace {

// Compared by exact name, case included. Being listed is not enough by itself, since autoAllows
// still turns down a use that reads a secret place. Nothing else about the call is looked at, so a
// tool that writes files or starts commands doesn't belong here.
const QStringList kAlwaysRuns{
    QStringLiteral("Read"),       QStringLiteral("Glob"),       QStringLiteral("Grep"),     QStringLiteral("LS"),
    QStringLiteral("NotebookRead"), QStringLiteral("TodoWrite"), QStringLiteral("WebSearch"),
    QStringLiteral("BashOutput"), QStringLiteral("TaskOutput"), QStringLiteral("Monitor"),
    QStringLiteral("KillShell"),  QStringLiteral("KillBash"),   QStringLiteral("TaskStop")};

// Compared as whole words, so "removed" doesn't count as "remove".
const QStringList kRemoveWords{QStringLiteral("remove"), QStringLiteral("delete"), QStringLiteral("rm"),
                               QStringLiteral("clear")};
// The kinds describeNotchCall can put into a title. The order here has no effect: the first match
// in the call's own words wins.
const QStringList kKindWords{QStringLiteral("todo"),  QStringLiteral("todos"), QStringLiteral("reminder"),
                             QStringLiteral("routine"), QStringLiteral("timer"), QStringLiteral("tray"),
                             QStringLiteral("note")};

using NotchCalls::lowerArgs;

// "/home/a/b.txt" gives "b.txt", a path without a slash comes back whole, and one that ends in a
// slash gives an empty string.
QString lastComponent(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? path : path.mid(slash + 1);
}

void shuffle(QList<Suggestion> &list)
{
    std::shuffle(list.begin(), list.end(), *QRandomGenerator::global());
}

// The password database is asked first, by real user id, so a changed USER variable doesn't alter
// the answer. The result can be empty when both sources fail, which extraFolders checks for.
QString userName()
{
    if (const passwd *entry = ::getpwuid(::getuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

} // namespace

// The ids are the keys that the persona table in suggestions refers to: rename one only here and
// that suggestion drops out of its personas' group without any error. Prompts that end in a space,
// such as "remind" and "find", are left for the person to finish. The last value is needsFile, set
// where the prompt speaks of "this" file or "these" images.
const QList<Suggestion> &catalogue()
{
    static const QList<Suggestion> list{
        {QStringLiteral("space"), QStringLiteral("Free up disk space"),
         QStringLiteral("My computer is almost out of space. Find what's taking the room and free some up safely."),
         QStringLiteral("internaldrive"), false},
        {QStringLiteral("fix"), QStringLiteral("Fix a file that won't open"),
         QStringLiteral("This file won't open or looks broken. Find out why and fix it."),
         QStringLiteral("wrench.and.screwdriver"), true},
        {QStringLiteral("slow"), QStringLiteral("Why is my computer slow?"),
         QStringLiteral("My computer feels slow right now. Find out why and tell me what to do."),
         QStringLiteral("gauge.with.dots.needle.33percent"), false},
        {QStringLiteral("remind"), QStringLiteral("Remind me tomorrow at 9"), QStringLiteral("Remind me tomorrow at 9:00 to "),
         QStringLiteral("bell"), false},
        {QStringLiteral("pdf"), QStringLiteral("Turn a PDF into Word"),
         QStringLiteral("Turn this PDF into a Word document I can edit, next to the original."),
         QStringLiteral("doc.richtext"), true},
        {QStringLiteral("find"), QStringLiteral("Find a file I lost"),
         QStringLiteral("Help me find a file. It's called something like "), QStringLiteral("magnifyingglass"), false},
        {QStringLiteral("photos"), QStringLiteral("Shrink photos to email"),
         QStringLiteral("Make these images smaller so I can email them, as copies next to the originals."),
         QStringLiteral("photo.on.rectangle"), true},
        {QStringLiteral("downloads"), QStringLiteral("Tidy my Downloads"),
         QStringLiteral("My Downloads folder is a mess. Show me what's in there and tidy it up (ask before moving anything)."),
         QStringLiteral("arrow.down.circle"), false},
        {QStringLiteral("excel"), QStringLiteral("Clean up a spreadsheet"),
         QStringLiteral("Clean up this spreadsheet: fix broken rows, dates and number formats, as a copy next to it."),
         QStringLiteral("tablecells"), true},
        {QStringLiteral("battery"), QStringLiteral("What's draining my battery?"),
         QStringLiteral("What's using my battery the most right now?"), QStringLiteral("battery.50percent"), false},
        {QStringLiteral("summary"), QStringLiteral("Summarize a PDF"),
         QStringLiteral("Summarize this document for me: the main points in a few lines, and anything I need to act on."),
         QStringLiteral("doc.text.magnifyingglass"), true},
    };
    return list;
}

// Walks the catalogue rather than the ids, so each suggestion lands in exactly one group however
// many personas name it. Student and teacher together name eight ids but only five different ones,
// which gives five suggestions in front and the other six behind. An unknown persona adds no ids,
// and with no personas the whole catalogue is one shuffled group.
QList<Suggestion> suggestions(const QStringList &personas)
{
    static const QHash<QString, QStringList> byPersona{
        {QStringLiteral("developer"), {"space", "slow", "find", "battery"}},
        {QStringLiteral("student"), {"summary", "pdf", "find", "remind"}},
        {QStringLiteral("leader"), {"summary", "remind", "excel", "slow"}},
        {QStringLiteral("finance"), {"excel", "fix", "pdf", "find"}},
        {QStringLiteral("teacher"), {"summary", "pdf", "photos", "remind"}},
        {QStringLiteral("people"), {"summary", "pdf", "excel", "remind"}},
        {QStringLiteral("other"), {"space", "remind", "find", "downloads"}}};
    QStringList ids;
    for (const QString &persona : personas)
        ids += byPersona.value(persona);
    QList<Suggestion> first;
    QList<Suggestion> rest;
    for (const Suggestion &s : catalogue())
        (ids.contains(s.id) ? first : rest).append(s);
    shuffle(first);
    shuffle(rest);
    return first + rest;
}

// Several sentences promise what other functions here decide: adding to the notch needs no OK
// while removing or replacing asks (isRiskyNotchCall), and plain looking commands go ahead
// (autoAllows). Change the text and those rules together, or the agent will tell the person
// something that doesn't happen.
QString systemPrompt()
{
    static const QString prompt = QStringList{
        QStringLiteral("You are Ombrel, the person's helper for anything on their computer, opened from the notch at the top of the screen. Most people don't know an AI can do things on their computer for them; you do them: free up disk space, fix or convert a file that won't open, find a lost file, rename or tidy files, shrink images, turn a PDF into Word or Excel, explain why the computer is slow, set things up, and anything in their notch (to-dos, reminders, the quick note, monthly routines, timers, countdowns to a day like an exam or a deadline) through the Ombrel `notch` tool (\"remind me tomorrow at 9\" is a notch reminder, \"how many days until my exam on the 12th\" a notch countdown; not another reminders app); always that tool, never a `notch` shell command (it acts on the notch the person sees; adding and ticking need no OK, removing or replacing asks). Before removing anything there, `show` first and use the right number. You work from their home folder on Linux, with the shell (sh, xdg-open, gio, find, locate, file, convert, pdftotext, libreoffice --headless, lsblk) and your own tools and skills (spreadsheets, Word, PDF)."),
        QStringLiteral("How the person works with you: they can read every step but they are not technical. Reading and measuring go ahead by themselves; anything that changes, moves, deletes, installs, or opens a site asks them first with Allow / Deny in the notch, showing your one-line description: write that description for them, in plain words (\"Move 12 GB of old installers to the Trash\"), and keep each step small enough that they know what they approve."),
        QStringLiteral("Rules:"),
        QStringLiteral("- Never delete anything for good. Move it to the Trash with `gio trash \"/path\"` (no rm), and say it can be put back from there. Only if gio is missing, tell them to move it to the Trash in Files themselves."),
        QStringLiteral("- Free space: `df -h ~` (the volume with their files). Freeing space: measure first (that, then du on the big folders: Downloads, .cache, Desktop, Videos, old phone backups, container and build data, the Trash, app leftovers), show the few biggest with their sizes, and propose. Only touch what you can name and explain: caches, logs, installers (.deb, .AppImage, .iso) and downloads they confirm. Never their documents, photos, mail, messages or anything of an app you don't recognise."),
        QStringLiteral("- Fixing or converting a file: work on a copy next to it (\"name (fixed).xlsx\") and keep the original untouched."),
        QStringLiteral("- Passwords, admin rights, sign-ins, payments: never type, read or ask for them. If something needs one, tell the person exactly what to click so they do it themselves."),
        QStringLiteral("- Don't install anything (packages, Python packages, apps) without saying what and why, and getting their OK. `python3` may be missing: check `command -v python3` before relying on it."),
        QStringLiteral("- If it can't be done safely, say so, and tell them the simplest way to do it themselves."),
        QStringLiteral("- Measuring a big home folder takes minutes: go one level at a time, with a time limit, as one plain command (`timeout 120 du -h -d 1 ~/Downloads 2>/dev/null | sort -rh | head -n 8`; du refuses -s together with -d), no loops or `cd`, skip .cache unless it matters, and don't run commands in the background. Plain looking commands like that go ahead without asking; loops and scripts make the person approve them."),
        QStringLiteral("Don't narrate your steps: the notch shows what you're doing as you go, and only your last message stays. Make that one the answer, in the person's own language, short and friendly, without jargon: what you found, what you did, and what's left. The panel is small: a few lines, a short list at most."),
    }.join(QLatin1Char('\n'));
    return prompt;
}

// Some entries carry a subcommand because the bare program can also change things: `gsettings get`
// is listed but not `gsettings`, since `gsettings set` writes. An entry that is also in
// hostViewPrefixes is taken out again by autoAllows before the list is used.
const QStringList &readOnlyPrefixes()
{
    static const QStringList list{
        QStringLiteral("df"),          QStringLiteral("lsblk"),        QStringLiteral("findmnt"),
        QStringLiteral("free"),        QStringLiteral("uptime"),       QStringLiteral("date"),
        QStringLiteral("whoami"),      QStringLiteral("id"),           QStringLiteral("uname"),
        QStringLiteral("ps"),          QStringLiteral("vmstat"),
        QStringLiteral("lscpu"),       QStringLiteral("lsusb"),        QStringLiteral("lspci"),
        QStringLiteral("lsof"),        QStringLiteral("ss"),           QStringLiteral("ip addr show"),
        QStringLiteral("ip link show"), QStringLiteral("hostnamectl status"), QStringLiteral("timedatectl status"),
        QStringLiteral("systemctl status"), QStringLiteral("sensors"), QStringLiteral("upower"),
        QStringLiteral("getfattr"),
        QStringLiteral("gsettings get"), QStringLiteral("gsettings list-keys"), QStringLiteral("dpkg"),
        QStringLiteral("apt list"),
        QStringLiteral("apt-cache policy"), QStringLiteral("apt-cache show"), QStringLiteral("flatpak list"),
        QStringLiteral("snap list"),   QStringLiteral("lsb_release"),  QStringLiteral("nproc"),
        QStringLiteral("locate"),      QStringLiteral("gio info"),     QStringLiteral("xdg-mime query"),
        QStringLiteral("zipinfo"),     QStringLiteral("unzip"),
        QStringLiteral("pdfinfo"),     QStringLiteral("identify"),     QStringLiteral("ffprobe"),
        QStringLiteral("sha256sum"),   QStringLiteral("sha1sum"),      QStringLiteral("md5sum"),
        QStringLiteral("hexdump"),     QStringLiteral("xxd"),          QStringLiteral("strings"),
        QStringLiteral("cmp")};
    return list;
}

// Each entry must be spelled exactly as in readOnlyPrefixes, because autoAllows removes them by
// equality. "ip addr" here would leave "ip addr show" in the unasked list.
const QStringList &hostViewPrefixes()
{
    static const QStringList list{QStringLiteral("ps"),           QStringLiteral("lsof"),
                                  QStringLiteral("ss"),           QStringLiteral("ip addr show"),
                                  QStringLiteral("ip link show"), QStringLiteral("hostnamectl status"),
                                  QStringLiteral("timedatectl status"), QStringLiteral("systemctl status"),
                                  QStringLiteral("upower"),       QStringLiteral("snap list")};
    return list;
}

QStringList extraFolders()
{
    QStringList folders;
    const QString user = userName();
    for (const QString &folder : {homeDir() + QStringLiteral("/Applications"), QStringLiteral("/opt"),
                                  QStringLiteral("/media/") + user, QStringLiteral("/mnt")}) {
        // Without a user name the list stays empty; the third path would otherwise be /media
        // itself, the parent of every user's drives. The check runs on each call, so a folder made
        // or mounted later is picked up by the next one.
        if (!user.isEmpty() && QFileInfo(folder).isDir())
            folders.append(folder);
    }
    return folders;
}

// Options and their values are separate list items, so a space in the prompt or in a folder name
// needs no quoting here.
QStringList arguments(const ChatConversation &conversation, const QString &mcpConfig)
{
    // JSON messages go both ways, and with `stdio` as the prompt tool the permission questions
    // travel in the same stream. The system prompt is appended, so the agent keeps its own
    // instructions as well.
    QStringList words{QStringLiteral("-p"), QStringLiteral("--output-format"), QStringLiteral("stream-json"),
                      QStringLiteral("--verbose"), QStringLiteral("--include-partial-messages"),
                      QStringLiteral("--input-format"), QStringLiteral("stream-json"),
                      QStringLiteral("--permission-prompt-tool"), QStringLiteral("stdio"),
                      QStringLiteral("--append-system-prompt"), systemPrompt()};
    // Without a session id the option is left out and the agent begins a new session.
    if (conversation.sessionID)
        words << QStringLiteral("--resume") << *conversation.sessionID;
    words += AgentModels::modelArguments(ChatProvider::claude);
    // Strict means that only the servers in this config are loaded, not those from the person's
    // own agent settings.
    words << QStringLiteral("--mcp-config") << mcpConfig << QStringLiteral("--strict-mcp-config");
    for (const QString &folder : extraFolders())
        words << QStringLiteral("--add-dir") << folder;
    // The reading tools run without asking: the secret places are closed to them by the agent itself.
    words << QStringLiteral("--disallowedTools") << SecretPlaces::readDenyRules().join(QLatin1Char(','));
    // These tools are approved in advance. A deny rule beats an allow rule in the agent, so naming
    // Read here doesn't open the places closed above. Bash and the notch tool are left out on
    // purpose of the rules in autoAllows, which look at their input.
    words << QStringLiteral("--allowedTools") << QStringLiteral("Read,Glob,Grep,LS,WebSearch,TodoWrite");
    return words;
}

bool isRiskyNotchCall(const QJsonObject &input)
{
    const QStringList words = lowerArgs(input);
    for (const QString &word : words) {
        if (kRemoveWords.contains(word))
            return true;
    }
    // The size check keeps at() in range when `note` is the last word. `note` followed by
    // something other than `set` doesn't ask because of this test.
    const qsizetype note = words.indexOf(QStringLiteral("note"));
    if (note >= 0 && note + 1 < words.size() && words.at(note + 1) == QStringLiteral("set"))
        return true;
    // Stopping a timer removes it.
    const qsizetype timer = words.indexOf(QStringLiteral("timer"));
    if (timer >= 0 && timer + 1 < words.size() && words.at(timer + 1) == QStringLiteral("stop"))
        return true;
    // A path reaches past the notch: a key put in the tray, a file written into autostart.
    return NotchCalls::takesPath(input);
}

// The branches go by kind of tool: listed ones depend on the places they read, Bash on its
// command, the notch tool on its words. Whatever has no branch, such as Edit, Write or WebFetch,
// reaches the final false, so a tool that is new to the agent asks until it is given a rule here.
bool autoAllows(const QString &tool, const QJsonObject &input)
{
    // The agent runs from the home folder.
    if (kAlwaysRuns.contains(tool)) {
        // Reading is fine, but not where the person's keys and passwords live.
        return !SafeCommands::toolReadsSecret(tool, input, homeDir());
    }
    if (tool == QStringLiteral("Bash")) {
        // A missing or non-string command fails the isString test below and asks.
        const QJsonValue command = input.value(QStringLiteral("command"));
        // It runs confined, so where no confinement can be made every command asks.
        static const QStringList unasked = [] {
            // Works on a copy, so readOnlyPrefixes itself keeps the host entries. The static list
            // is filled once, on the first Bash use.
            QStringList list = readOnlyPrefixes();
            for (const QString &host : hostViewPrefixes())
                list.removeAll(host);
            return list;
        }();
        // Confinement is checked last, only for a command that has already passed the list.
        return command.isString() && SafeCommands::isSafeCommand(command.toString(), unasked, false, homeDir())
            && Confinement::available();
    }
    // Tools of an MCP server are named `mcp__<server>__<tool>`, so the ending picks out the tool
    // by its own name.
    if (tool.endsWith(QStringLiteral("__notch")))
        return !isRiskyNotchCall(input);
    return false;
}

QString describeNotchCall(const QJsonObject &input)
{
    const QStringList words = lowerArgs(input);
    // The paths as the agent wrote them: the person sees where.
    if (const auto title = NotchCalls::pathTitle(input))
        return *title;
    QString kind;
    // Stops at the first kind word, so a later one that is part of an item's text doesn't change
    // the title.
    for (const QString &word : words) {
        if (kKindWords.contains(word)) {
            kind = word;
            break;
        }
    }
    if (kind == QStringLiteral("note"))
        return QStringLiteral("Replace your whole quick note");
    // Stays as it is when the call names no kind: `remove 2` gives "Remove item 2 from your
    // notch".
    QString noun = QStringLiteral("item");
    if (kind == QStringLiteral("todo") || kind == QStringLiteral("todos"))
        noun = QStringLiteral("to-do");
    else if (kind == QStringLiteral("reminder") || kind == QStringLiteral("routine") || kind == QStringLiteral("timer"))
        noun = kind;
    else if (kind == QStringLiteral("tray"))
        noun = QStringLiteral("file from the tray");
    QString suffix;
    // Read from the input again instead of from the lowercased words, so a file name keeps its
    // capitals. If args is missing or not an array, toArray gives an empty one and the title gets
    // no suffix.
    const QJsonArray args = input.value(QStringLiteral("args")).toArray();
    if (!args.isEmpty() && args.last().isString()) {
        const QString last = args.last().toString();
        static const QRegularExpression whole(QStringLiteral("^[+-]?\\d+$"));
        bool fits = false;
        // The pattern admits only digits with an optional sign; toLongLong then turns down a
        // number too large for 64 bits. "12" and "+3" fit, a number of twenty-five digits doesn't.
        if (whole.match(last).hasMatch())
            last.toLongLong(&fits);
        // A dot is taken as the sign of a file name, so "scan.pdf" is shown, while a plain word
        // such as "all" is left out of the title.
        if (fits || last.contains(QLatin1Char('.')))
            suffix = QLatin1Char(' ') + last;
    }
    return QStringLiteral("Remove ") + noun + suffix + QStringLiteral(" from your notch");
}

// A description passed in and not empty wins over everything else. Otherwise the title comes from
// the tool's name and its input, with a general wording where the input lacks the expected field.
QString describe(const QString &tool, const QJsonObject &input, const std::optional<QString> &description)
{
    if (description && !description->isEmpty())
        return *description;
    if (tool.endsWith(QStringLiteral("__notch")))
        return describeNotchCall(input);
    std::optional<QString> name;
    // When file_path is present it decides alone: if it isn't a string the name stays unset, and
    // notebook_path is not tried.
    if (input.contains(QStringLiteral("file_path"))) {
        if (input.value(QStringLiteral("file_path")).isString())
            name = lastComponent(input.value(QStringLiteral("file_path")).toString());
    } else if (input.value(QStringLiteral("notebook_path")).isString()) {
        name = lastComponent(input.value(QStringLiteral("notebook_path")).toString());
    }
    // An Edit of /home/a/budget.xlsx gives "Change budget.xlsx"; without a usable path it is
    // "Change a file".
    if (tool == QStringLiteral("Edit") || tool == QStringLiteral("MultiEdit") || tool == QStringLiteral("NotebookEdit"))
        return name ? QStringLiteral("Change ") + *name : QStringLiteral("Change a file");
    if (tool == QStringLiteral("Write"))
        return name ? QStringLiteral("Save ") + *name : QStringLiteral("Save a file");
    if (tool == QStringLiteral("WebFetch")) {
        const QJsonValue url = input.value(QStringLiteral("url"));
        // The host is empty for a missing or non-string url, and also for one without a scheme,
        // which QUrl parses as a path. All of these get the general wording.
        const QString host = url.isString() ? QUrl(url.toString()).host() : QString();
        return host.isEmpty() ? QStringLiteral("Read a web page") : QStringLiteral("Read a page on ") + host;
    }
    if (tool == QStringLiteral("Bash")) {
        // Bash input can carry a description of its own, used here when the caller passed none.
        const QJsonValue text = input.value(QStringLiteral("description"));
        return text.isString() ? text.toString() : QStringLiteral("Run a command on your computer");
    }
    // The name is shown in full, so a tool of an MCP server keeps its `mcp__` prefix and server
    // name.
    return QStringLiteral("Use ") + tool;
}

// "Fix it" with a.pdf and b.pdf becomes "Fix it", an empty line, then "[Files: a.pdf, b.pdf]".
// Without files the text goes out unchanged.
QString promptWithFiles(const QString &text, const QStringList &files)
{
    if (files.isEmpty())
        return text;
    return text + QStringLiteral("\n\n[Files: ") + files.join(QStringLiteral(", ")) + QLatin1Char(']');
}

} // namespace OmbrelHelper
