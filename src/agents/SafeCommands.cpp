/*
 * Decides which shell lines and file tool calls of an agent can go ahead and which must be put to
 * the person first. A line is split into simple commands; each is matched with a rule of the
 * command table, its arguments are read by that rule, and the paths found are compared with the
 * secret places. The folders the line may be running in are carried from one command to the next
 * and grow with "cd", so commands must be judged in line order. Parsers give no value for what
 * they cannot read, which counts as not safe. Tool calls are answered the other way round: true
 * means a secret may be read.
 */
#include "agents/SafeCommands.h"

#include "agents/SafeCommandsTable.h"
#include "command/HomeView.h"
#include "command/SecretPlaces.h"
#include "platform/Paths.h"
#include "platform/PlacePaths.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonValue>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace SafeCommands {

namespace {

// --- The shell's words ------------------------------------------------------------------------

// One simple command of the line: its words after quotes, "~" and $HOME are taken away, and
// the files it reads through "<".
struct Piece final
{
    QStringList words;
    QStringList inputs;
};

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Reads the line as the shell would, as far as a read-only line needs: words, quotes, "~",
// $HOME, the separators ; && || |, "2>/dev/null", "2>&1" and "<" of a file. Everything else the
// shell could do with it (other expansions, globs, braces, substitutions, other redirections,
// here-documents, background jobs, subshells, comments, several lines) gives no pieces: the
// line asks.
std::optional<QList<Piece>> splitLine(const QString &line, const QString &home)
{
    // There is one open piece from the start, and every separator appends another, so
    // pieces.last() is valid throughout the loop.
    QList<Piece> pieces(1);
    QString word;
    // Kept apart from word.isEmpty() because a quoted empty word ('') is still an argument and
    // must be passed on.
    bool inWord = false;
    // Remembers that some of the word came from quotes or a backslash. A quoted "2" before ">" is
    // then an ordinary argument rather than a stream number, and a "~" after quoted text is left
    // alone.
    bool quotedWord = false;
    // Set by "<" until the next word ends; that word goes to the inputs instead of the arguments.
    // A separator, a second "<" or the end of the line while it is set means the file name is
    // lacking, and the line is refused.
    bool expectInput = false;
    bool endsOpen = false; // the last separator needs a command after it
    const auto endWord = [&]() -> bool {
        if (!inWord)
            return true;
        if (expectInput) {
            pieces.last().inputs.append(word);
            expectInput = false;
        } else {
            pieces.last().words.append(word);
        }
        word.clear();
        inWord = false;
        quotedWord = false;
        return true;
    };
    // $HOME or ${HOME}; any other expansion asks.
    const auto expansion = [&](qsizetype &i) -> bool {
        const QString rest = line.mid(i + 1);
        if (rest.startsWith(QStringLiteral("{HOME}"))) {
            word += home;
            // The index stays on the last character taken, since the loop adds one itself:
            // "{HOME}" is six characters after the dollar sign, "HOME" four.
            i += 6;
            return true;
        }
        // The character after the name decides: "$HOME/x" is the home folder, while "$HOMEDIR" is
        // another variable and falls through to the refusal.
        if (rest.startsWith(QStringLiteral("HOME")) && (rest.size() == 4 || !isNameChar(rest.at(4)))) {
            word += home;
            i += 4;
            return true;
        }
        return false;
    };
    // A dollar sign at the end of the line or before a character outside this set is kept as plain
    // text. "$1" or "$(" does start an expansion, which expansion() then refuses because it knows
    // only the home folder.
    const auto startsExpansion = [&](qsizetype i) {
        if (i + 1 >= line.size())
            return false;
        const QChar next = line.at(i + 1);
        return isNameChar(next) || QStringLiteral("{('\"@*#?-$!").contains(next);
    };
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('\'')) {
            const qsizetype end = line.indexOf(QLatin1Char('\''), i + 1);
            if (end < 0)
                return std::nullopt;
            // Between single quotes the shell changes nothing, so the text is copied whole, dollar
            // signs and backslashes included.
            word += line.mid(i + 1, end - i - 1);
            inWord = quotedWord = true;
            i = end;
        } else if (c == QLatin1Char('"')) {
            inWord = quotedWord = true;
            for (++i;; ++i) {
                if (i >= line.size())
                    return std::nullopt;
                const QChar d = line.at(i);
                if (d == QLatin1Char('"'))
                    break;
                if (d == QLatin1Char('`'))
                    return std::nullopt;
                if (d == QLatin1Char('$') && startsExpansion(i)) {
                    if (!expansion(i))
                        return std::nullopt;
                } else if (d == QLatin1Char('\\') && i + 1 < line.size()
                           && QStringLiteral("$`\"\\").contains(line.at(i + 1))) {
                    // Inside double quotes a backslash is taken away only before these four
                    // characters; before others it stays in the word, so "\n" keeps both
                    // characters while "\$" gives a bare dollar sign.
                    word += line.at(++i);
                } else if (d == QLatin1Char('\\') && i + 1 < line.size() && line.at(i + 1) == QLatin1Char('\n')) {
                    return std::nullopt;
                } else {
                    word += d;
                }
            }
        } else if (c == QLatin1Char('\\')) {
            if (i + 1 >= line.size() || line.at(i + 1) == QLatin1Char('\n') || line.at(i + 1) == QLatin1Char('\r'))
                return std::nullopt;
            word += line.at(++i);
            inWord = quotedWord = true;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('`')
                   || c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char('*')
                   || c == QLatin1Char('?') || c == QLatin1Char('[') || c == QLatin1Char('{')) {
            return std::nullopt;
        } else if (c == QLatin1Char('#') && !inWord) {
            return std::nullopt;
        } else if (c == QLatin1Char('$')) {
            if (startsExpansion(i)) {
                if (!expansion(i))
                    return std::nullopt;
            } else {
                word += c;
            }
            inWord = true;
        } else if (c == QLatin1Char('~') && (!inWord || (!quotedWord && (word.endsWith(QLatin1Char('=')) || word.endsWith(QLatin1Char(':')))))) {
            // "~" alone or before "/" is the home folder; "~user", "~+" and "~-" ask.
            if (i + 1 < line.size() && !line.at(i + 1).isSpace() && line.at(i + 1) != QLatin1Char('/')
                && !QStringLiteral(";&|<>").contains(line.at(i + 1)))
                return std::nullopt;
            word += home;
            inWord = true;
        } else if (c.isSpace()) {
            endWord();
        } else if (c == QLatin1Char('>')) {
            // Only errors may go away, to nowhere or after the output.
            if (!(inWord && !quotedWord && word == QStringLiteral("2")))
                return std::nullopt;
            const QString rest = line.mid(i + 1);
            qsizetype length = 0;
            if (rest.startsWith(QStringLiteral("/dev/null")))
                length = 9;
            else if (rest.startsWith(QStringLiteral("&1")))
                length = 2;
            // What follows the target must end the word. Without this test "2>/dev/nullx", which
            // writes to another file, would pass as "2>/dev/null".
            if (length == 0 || (rest.size() > length && !rest.at(length).isSpace()
                                && !QStringLiteral(";&|").contains(rest.at(length))))
                return std::nullopt;
            // The "2" belonged to the redirection, so it is dropped before it can become an
            // argument of the command.
            word.clear();
            inWord = false;
            i += length;
        } else if (c == QLatin1Char('<')) {
            endWord();
            if (i + 1 < line.size() && QStringLiteral("<>&(").contains(line.at(i + 1)))
                return std::nullopt;
            if (expectInput)
                return std::nullopt;
            expectInput = true;
        } else if (c == QLatin1Char(';') || c == QLatin1Char('&') || c == QLatin1Char('|')) {
            endWord();
            if (expectInput)
                return std::nullopt;
            if (c == QLatin1Char('&')) {
                // "&&" only: a job in the background or "&>" asks.
                if (i + 1 >= line.size() || line.at(i + 1) != QLatin1Char('&'))
                    return std::nullopt;
                ++i;
            } else if (c == QLatin1Char('|') && i + 1 < line.size()
                       && (line.at(i + 1) == QLatin1Char('|'))) {
                ++i;
            } else if (c == QLatin1Char('|') && i + 1 < line.size() && line.at(i + 1) == QLatin1Char('&')) {
                return std::nullopt;
            }
            // A separator needs a command before it, which refuses a line that starts with "|" as
            // well as "a ;; b".
            if (pieces.last().words.isEmpty())
                return std::nullopt;
            // Here c still holds the first character of the separator, so "&&", "||" and "|" leave
            // the line open while ";" does not.
            endsOpen = c != QLatin1Char(';');
            pieces.append(Piece());
        } else {
            word += c;
            inWord = true;
        }
    }
    endWord();
    if (expectInput)
        return std::nullopt;
    if (pieces.last().words.isEmpty()) {
        // A trailing ";" is harmless; a dangling "&&" or "|" is not a command.
        if (pieces.size() == 1 || endsOpen)
            return std::nullopt;
        pieces.removeLast();
    }
    return pieces;
}

// --- Options as the program reads them ---------------------------------------------------------

enum class Takes { nothing, value, optionalValue, twoValues };

// One option as a rule's text describes it. An option with asks set makes the whole command ask,
// and the value of one with pathValue set is checked like a path operand.
struct KnownOption final
{
    QString name;
    Takes takes = Takes::nothing;
    bool asks = false;
    bool pathValue = false;
};

// Reads a list of long option names parted by spaces. In front of a name "!" sets asks and "@"
// sets pathValue, in either order; behind it "=" stands for one value, "==" for two and "::" for
// an optional one. So "@file=" is an option "file" whose value is a path.
QList<KnownOption> longOptionsOf(const QString &text)
{
    QList<KnownOption> known;
    for (QString token : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        KnownOption option;
        while (token.startsWith(QLatin1Char('!')) || token.startsWith(QLatin1Char('@'))) {
            (token.startsWith(QLatin1Char('!')) ? option.asks : option.pathValue) = true;
            token.remove(0, 1);
        }
        if (token.endsWith(QStringLiteral("::"))) {
            option.takes = Takes::optionalValue;
            // The two-character endings are tried before the single "=", or "name==" would be read
            // as an option called "name=" that takes one value.
            token.chop(2);
        } else if (token.endsWith(QStringLiteral("=="))) {
            option.takes = Takes::twoValues;
            token.chop(2);
        } else if (token.endsWith(QLatin1Char('='))) {
            option.takes = Takes::value;
            token.chop(1);
        }
        option.name = token;
        known.append(option);
    }
    return known;
}

// Reads short options written without spaces, in the manner of a getopt string: "ab:!c" gives a
// plain "a", a "b" with a value and a "c" that asks. The marks are held in pending until their
// letter comes and are reset after it, so they never spread to the next letter.
QList<KnownOption> shortOptionsOf(const QString &text)
{
    QList<KnownOption> known;
    KnownOption pending;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('!')) {
            pending.asks = true;
            continue;
        }
        if (c == QLatin1Char('@')) {
            pending.pathValue = true;
            continue;
        }
        KnownOption option = pending;
        pending = KnownOption();
        option.name = QString(c);
        if (text.mid(i + 1, 2) == QStringLiteral("::")) {
            option.takes = Takes::optionalValue;
            i += 2;
        } else if (text.mid(i + 1, 1) == QStringLiteral(":")) {
            option.takes = Takes::value;
            i += 1;
        }
        known.append(option);
    }
    return known;
}

// The long option a word names: the exact name, else (when the program allows it) the one option
// the word begins; an ambiguous or unknown word gives none.
std::optional<KnownOption> resolveLong(const QList<KnownOption> &known, const QString &name, bool abbreviates)
{
    std::optional<KnownOption> found;
    for (const KnownOption &option : known) {
        if (option.name == name)
            return option;
        // Only a name that begins exactly one option may stand for it; a second match returns
        // none, as the program itself would call the word ambiguous.
        if (abbreviates && option.name.startsWith(name)) {
            if (found)
                return std::nullopt;
            found = option;
        }
    }
    return found;
}

// Notes an option that was read, or returns false for one that asks, which ends the parse. Path
// values are gathered apart from the options so that pieceIsSafe() can check them without knowing
// the option names.
bool record(Invocation &call, const KnownOption &option, const QString &value)
{
    if (option.asks)
        return false;
    call.options.append({option.name, value});
    if (option.pathValue && !value.isEmpty())
        call.pathValues.append(value);
    return true;
}

// Reads the arguments as getopt_long does (options and operands in any order, "--" ends the
// options); anything the program would refuse or that the table marks asks.
std::optional<Invocation> parseOptions(const CommandRule &rule, const QStringList &args)
{
    const QList<KnownOption> longs = longOptionsOf(rule.longOptions);
    const QList<KnownOption> shorts = shortOptionsOf(rule.shortOptions);
    static const QRegularExpression number(QStringLiteral("^-\\d+$"));
    Invocation call;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &w = args.at(i);
        // A lone "-" is an operand, by custom standard input, and after "--" even a word such as
        // "-x" is one.
        if (optionsEnded || w == QStringLiteral("-") || !w.startsWith(QLatin1Char('-'))) {
            call.operands.append(w);
            continue;
        }
        if (w == QStringLiteral("--")) {
            optionsEnded = true;
            continue;
        }
        // Takes the following word as a value and moves the outer index past it, so the loop does
        // not read that word again as an option or operand.
        const auto nextWord = [&](QString &value) {
            if (i + 1 >= args.size())
                return false;
            value = args.at(++i);
            return true;
        };
        // With singleDash set, long names may follow a single dash, and a word such as "-name" is
        // looked up whole instead of being split into letters. Abbreviations are then not
        // accepted.
        if (w.startsWith(QStringLiteral("--")) || rule.singleDash) {
            const QString body = w.mid(w.startsWith(QStringLiteral("--")) ? 2 : 1);
            const qsizetype equals = body.indexOf(QLatin1Char('='));
            const QString name = equals < 0 ? body : body.left(equals);
            const auto option = resolveLong(longs, name, rule.abbreviates && !rule.singleDash);
            if (!option)
                return std::nullopt;
            QString value = equals < 0 ? QString() : body.mid(equals + 1);
            switch (option->takes) {
            case Takes::nothing:
                // A value glued to an option that takes none, as in "--all=1", is an error for the
                // program, so it is not guessed at.
                if (equals >= 0)
                    return std::nullopt;
                break;
            case Takes::value:
                if (equals < 0 && !nextWord(value))
                    return std::nullopt;
                break;
            case Takes::twoValues: {
                QString second;
                if (equals >= 0 || !nextWord(value) || !nextWord(second))
                    return std::nullopt;
                break;
            }
            // An optional value counts only when joined by "=". The next word is left in place and
            // read as an operand or option of its own.
            case Takes::optionalValue:
                break;
            }
            if (!record(call, *option, value))
                return std::nullopt;
            continue;
        }
        if (rule.numericOption && number.match(w).hasMatch()) {
            // A count written as "-20" is stored under the name "#" with the value "20", so a rule
            // can find it without a letter.
            call.options.append({QStringLiteral("#"), w.mid(1)});
            continue;
        }
        // A cluster of short options ("-Cm", "-n5", "-vn 5").
        QStringList laterValues;
        for (qsizetype k = 1; k < w.size(); ++k) {
            const QString letter(w.at(k));
            const auto option = std::find_if(shorts.begin(), shorts.end(), [&](const KnownOption &s) { return s.name == letter; });
            if (option == shorts.end())
                return std::nullopt;
            QString value;
            bool endsCluster = false;
            // For such a rule the letters after this one are still options, and each value is
            // fetched from the following words in turn. In the usual case below, the rest of the
            // cluster is the value.
            if (option->takes == Takes::value && rule.valueFromNextWord) {
                if (!nextWord(value))
                    return std::nullopt;
            } else if (option->takes == Takes::value) {
                // In "-n5" the value is "5". In "-vn 5" nothing is left after the "n", so the next
                // word is taken. Either way the cluster ends, or the "5" would be looked up as an
                // option letter.
                value = w.mid(k + 1);
                if (value.isEmpty() && !nextWord(value))
                    return std::nullopt;
                endsCluster = true;
            } else if (option->takes == Takes::optionalValue) {
                value = w.mid(k + 1);
                endsCluster = true;
            }
            if (!record(call, *option, value))
                return std::nullopt;
            if (endsCluster)
                break;
        }
    }
    return call;
}

// --- Paths --------------------------------------------------------------------------------------

QString effectiveFolder(const QString &folder)
{
    return folder.isEmpty() ? homeDir() : folder;
}

bool hasGlob(const QString &text)
{
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?')) || text.contains(QLatin1Char('['));
}

using PlacePaths::inside;

// The places whose contents are secrets (the one table), also as reached through a home
// folder that is itself a link.
QStringList secretRoots()
{
    // Both spellings are kept: the canonical one matches paths that canonicalPath() has resolved,
    // and the plain one stays in case the two differ. Duplicates go, since for most systems
    // without links they are the same.
    const QStringList roots = SecretPlaces::roots();
    QStringList all = roots;
    for (const QString &root : roots)
        all.append(canonicalPath(root, QStringLiteral("/")));
    all.removeDuplicates();
    return all;
}

bool secretName(const QString &name)
{
    return SecretPlaces::isSecretName(name);
}

// Another process's environment, command line, open files or folders.
bool processSecret(const QStringList &parts)
{
    // The parts come from a path split at "/", so "/proc/12/environ" has its file at index 2 and
    // "/proc/12/task/13/environ" at index 4. The process number is not looked at; the agent's own
    // entries count too.
    if (parts.size() < 3 || parts.at(0) != QStringLiteral("proc"))
        return false;
    const auto leaf = [](const QString &name) {
        for (const char *word : {"environ", "cmdline", "fd", "fdinfo", "map_files", "mem", "cwd", "root"}) {
            if (name == QLatin1String(word))
                return true;
        }
        return false;
    };
    return (parts.size() >= 3 && leaf(parts.at(2)))
        || (parts.size() >= 5 && parts.at(2) == QStringLiteral("task") && leaf(parts.at(4)));
}

// A secret place, or a place a confined run from `working` does not see (which it would answer
// wrongly about: an empty ~/.config).
bool canonicalIsSecret(const QString &canonical, const QString &working = {})
{
    // Every part is tested, not just the last, so a file below a folder with a secret name is
    // secret as well.
    const QStringList parts = canonical.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (std::any_of(parts.begin(), parts.end(), secretName) || processSecret(parts))
        return true;
    if (HomeView::hides(canonical, effectiveFolder(working)))
        return true;
    const QStringList roots = secretRoots();
    return std::any_of(roots.begin(), roots.end(), [&](const QString &root) { return inside(canonical, root); });
}

// A folder whose whole tree holds a secret place: the home folder and every folder above a
// secret place (a search through it reads them all).
bool holdsSecrets(const QString &canonical)
{
    if (canonicalIsSecret(canonical))
        return true;
    // The closing slash keeps "/home/ab" from counting as a parent of "/home/abc". The root
    // already ends in one, and "//" would match nothing.
    const QString prefix = canonical == QStringLiteral("/") ? canonical : canonical + QLatin1Char('/');
    QStringList roots = secretRoots();
    // The home folder and /proc are added although they are not secret in themselves: a search
    // through the whole of either would reach places that are. With the home at /home/u, both
    // "/home" and "/home/u" hold secrets by this test.
    roots << homeDir() << canonicalPath(homeDir(), QStringLiteral("/")) << QStringLiteral("/proc");
    return std::any_of(roots.begin(), roots.end(), [&](const QString &root) {
        return root == canonical || root.startsWith(prefix);
    });
}

bool pathIsSecret(const QString &path, const QString &folder)
{
    // A path with a glob character is treated as secret without being resolved, since it may stand
    // for several files and canonicalPath() would take the star as part of a name.
    return hasGlob(path) || canonicalIsSecret(canonicalPath(path, folder), folder);
}

// --- Judging one command --------------------------------------------------------------------------

const CommandRule *findRule(const QStringList &words, const QStringList &extraCommands, bool allowsBuildAndTest)
{
    const CommandRule *best = nullptr;
    for (const CommandRule &rule : commandRules()) {
        if (words.size() < rule.words.size() || words.mid(0, rule.words.size()) != rule.words)
            continue;
        if (rule.buildAndTest ? !allowsBuildAndTest : (!rule.shared && !extraCommands.contains(rule.name())))
            continue;
        if (!best || rule.words.size() > best->words.size())
            best = &rule;
    }
    return best;
}

// Judges one command and, for "cd", adds to folders what later commands may run in. The words are
// a copy, so the prefixes can be cut off here without touching the piece.
bool pieceIsSafe(QStringList words, const QStringList &inputs, const QStringList &extraCommands,
                 bool allowsBuildAndTest, QStringList &folders)
{
    static const QRegularExpression duration(QStringLiteral("^\\d+[smh]?$"));
    // A time limit only shortens what runs.
    if (words.size() > 2 && words.first() == QStringLiteral("timeout") && duration.match(words.at(1)).hasMatch())
        words.remove(0, 2);
    // git without a pager is the same git; every other option before the subcommand asks.
    if (words.size() > 1 && words.first() == QStringLiteral("git") && words.at(1) == QStringLiteral("--no-pager"))
        words.removeAt(1);
    const auto anySecret = [&](const QString &path) {
        // A relative path is checked from each folder the line may be in by now, and one secret
        // reading is enough to refuse it.
        return std::any_of(folders.begin(), folders.end(), [&](const QString &f) { return pathIsSecret(path, f); });
    };
    // The shell itself opens a connection for "< /dev/tcp/host/port".
    const auto network = [](const QString &path) {
        return path.startsWith(QStringLiteral("/dev/tcp/")) || path.startsWith(QStringLiteral("/dev/udp/"));
    };
    if (std::any_of(inputs.begin(), inputs.end(), anySecret) || std::any_of(inputs.begin(), inputs.end(), network))
        return false;
    const CommandRule *rule = findRule(words, extraCommands, allowsBuildAndTest);
    if (!rule)
        return false;
    if (rule->buildAndTest)
        return true;
    const QStringList args = words.mid(rule->words.size());
    // A rule may bring its own parser; the general one serves the others. The check that may
    // follow sees the options and operands as parsed, before the pattern is taken off.
    const std::optional<Invocation> parsed = rule->parse ? rule->parse(args) : parseOptions(*rule, args);
    if (!parsed || (rule->check && !rule->check(*parsed)))
        return false;
    Invocation call = *parsed;
    const bool patternGiven = std::any_of(call.options.begin(), call.options.end(), [&](const auto &option) {
        return rule->patternOptions.contains(option.first);
    });
    if (rule->operands == Operands::patternThenPaths && !patternGiven && !call.operands.isEmpty())
        call.operands.removeFirst();
    // A negative maxOperands means no limit.
    if (rule->maxOperands >= 0 && call.operands.size() > rule->maxOperands)
        return false;
    if (std::any_of(call.pathValues.begin(), call.pathValues.end(), anySecret))
        return false;
    // Operands of a text rule are words to print or the like, not files, so no path is taken from
    // them.
    QStringList paths = rule->operands == Operands::text ? QStringList() : call.operands;
    paths.removeAll(QStringLiteral("-"));
    // A colon marks a scheme or a remote "host:path". A local file with a colon in its name is
    // refused along with them.
    if (rule->noUrls && std::any_of(paths.begin(), paths.end(), [](const QString &p) { return p.contains(QLatin1Char(':')); }))
        return false;
    if (std::any_of(paths.begin(), paths.end(), anySecret))
        return false;
    if (rule->recursive && rule->recursive(call)) {
        // A recursive command without a path works on the current folder, so "." stands in and is
        // resolved against each possible folder. The path check above asks only whether a place is
        // itself secret; this one asks what lies below it.
        const QStringList roots = paths.isEmpty() ? QStringList{QStringLiteral(".")} : paths;
        for (const QString &folder : folders) {
            for (const QString &root : roots) {
                if (holdsSecrets(canonicalPath(root, folder)))
                    return false;
            }
        }
    }
    if (rule->name() == QStringLiteral("cd")) {
        // Later pieces may run in the new folder or, when cd failed, in the old one.
        const QString target = call.operands.isEmpty() ? homeDir() : call.operands.first();
        QStringList moved;
        for (const QString &folder : folders)
            moved.append(canonicalPath(target, folder));
        folders += moved;
        folders.removeDuplicates();
    }
    return true;
}

} // namespace

// Gives an absolute path without ".", ".." or a closing slash, links resolved where they can be
// read. Parts that do not exist are kept as written, so a file yet to be made can be judged too. A
// relative path starts at the given folder, or at the home folder when that is empty.
QString canonicalPath(const QString &path, const QString &folder)
{
    QString full = path;
    if (full == QStringLiteral("~") || full.startsWith(QStringLiteral("~/")))
        full = homeDir() + full.mid(1);
    full.replace(QStringLiteral("${HOME}"), homeDir());
    // The lookahead leaves longer names such as "$HOMEDIR" alone, where a plain replace would put
    // the home folder in front of "DIR".
    static const QRegularExpression homeVariable(QStringLiteral("\\$HOME(?![A-Za-z0-9_])"));
    full.replace(homeVariable, homeDir());
    if (!QDir::isAbsolutePath(full))
        full = effectiveFolder(folder) + QLatin1Char('/') + full;
    // Walked a part at a time, so that ".." after a link leaves the link's target, as the system does.
    QString current = QStringLiteral("/");
    int links = 0;
    QStringList parts = full.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    while (!parts.isEmpty()) {
        const QString part = parts.takeFirst();
        if (part == QStringLiteral("."))
            continue;
        if (part == QStringLiteral("..")) {
            // Links before this point are already resolved in current. If /w/l links to /data/x,
            // then "/w/l/../y" becomes /data/y, where tidying the text alone would give /w/y. The
            // parent of the root is the root.
            current = QFileInfo(current).path();
            continue;
        }
        // The agent's own /proc/self is not this process's: its folder is the one given.
        if (current == QStringLiteral("/proc") && (part == QStringLiteral("self") || part == QStringLiteral("thread-self"))
            && !parts.isEmpty() && (parts.first() == QStringLiteral("cwd") || parts.first() == QStringLiteral("root"))) {
            current = parts.takeFirst() == QStringLiteral("cwd") ? canonicalPath(effectiveFolder(folder), QStringLiteral("/"))
                                                                 : QStringLiteral("/");
            continue;
        }
        const QString next = current == QStringLiteral("/") ? current + part : current + QLatin1Char('/') + part;
        const QFileInfo info(next);
        // The count bounds the walk, so links that point at each other cannot keep it going for
        // ever.
        if (info.isSymLink() && ++links < 40) {
            const QString target = info.symLinkTarget();
            if (!target.isEmpty()) {
                // Qt gives the target as an absolute path, so the walk starts again at the root
                // with the target's parts ahead of those still to come. Links inside the target
                // are resolved in the same way.
                parts = target.split(QLatin1Char('/'), Qt::SkipEmptyParts) + parts;
                current = QStringLiteral("/");
                continue;
            }
        }
        current = next;
    }
    return current;
}

bool namesSecretPlace(const QString &path, const QString &folder)
{
    return pathIsSecret(path, folder);
}

bool isSafeCommand(const QString &command, const QStringList &extraCommands, bool allowsBuildAndTest,
                   const QString &folder)
{
    // Several lines are several commands, and a card shows them badly: they ask.
    if (command.contains(QLatin1Char('\n')) || command.contains(QLatin1Char('\r')))
        return false;
    const std::optional<QList<Piece>> pieces = splitLine(command, homeDir());
    if (!pieces)
        return false;
    // Starts with the one folder the line is run in, in canonical form. pieceIsSafe() takes the
    // list by reference and widens it, which is how a "cd" reaches the pieces after it.
    QStringList folders{canonicalPath(effectiveFolder(folder), QStringLiteral("/"))};
    return std::all_of(pieces->begin(), pieces->end(), [&](const Piece &piece) {
        return pieceIsSafe(piece.words, piece.inputs, extraCommands, allowsBuildAndTest, folders);
    });
}

// True when the call may touch a secret place or cannot be judged. Path arguments are checked for
// whatever tool is named; Grep and Glob have further tests because they reach files the arguments
// do not name one by one.
bool toolReadsSecret(const QString &tool, const QJsonObject &input, const QString &folder)
{
    const auto text = [&](const char *key) { return input.value(QLatin1String(key)).toString(); };
    const auto present = [&](const char *key) { return input.contains(QLatin1String(key)); };
    // A path given as anything but text cannot be judged.
    for (const char *key : {"file_path", "notebook_path", "path", "pattern", "glob"}) {
        if (present(key) && !input.value(QLatin1String(key)).isString())
            return true;
    }
    const QString base = present("path") ? canonicalPath(text("path"), folder) : canonicalPath(effectiveFolder(folder), QStringLiteral("/"));
    if (present("path") && pathIsSecret(text("path"), folder))
        return true;
    for (const char *key : {"file_path", "notebook_path"}) {
        if (present(key) && pathIsSecret(text(key), folder))
            return true;
    }
    if (tool == QStringLiteral("Grep")) {
        // The search reads every file below its folder.
        if (QFileInfo(base).isDir() && holdsSecrets(base))
            return true;
        const QStringList globParts = text("glob").split(QLatin1Char('/'));
        return std::any_of(globParts.begin(), globParts.end(), secretName);
    }
    if (tool == QStringLiteral("Glob") && present("pattern")) {
        // A pattern lists names. Its fixed start must not be secret, no fixed part may be a secret
        // name, and no wild part may match a hidden name or reach into /proc.
        const QString pattern = text("pattern");
        QString fixed;
        bool wild = false;
        const bool anchored = pattern.startsWith(QLatin1Char('/')) || pattern.startsWith(QLatin1Char('~'));
        QString start = anchored ? QString() : base;
        QStringList parts = pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (pattern.startsWith(QLatin1Char('~')) && !parts.isEmpty()) {
            if (parts.first() != QStringLiteral("~"))
                return true;
            parts.removeFirst();
            start = homeDir();
        }
        for (const QString &part : parts) {
            if (hasGlob(part) || part.contains(QLatin1Char('{'))) {
                wild = true;
                // The part cannot be empty, since empty ones were skipped in the split, so reading
                // its first character is valid.
                if (QStringLiteral(".[?{").contains(part.at(0)))
                    return true;
                continue;
            }
            if (secretName(part))
                return true;
            if (!wild)
                fixed += QLatin1Char('/') + part;
        }
        const QString root = canonicalPath(start + fixed, QStringLiteral("/"));
        if (canonicalIsSecret(root, folder) || inside(root, QStringLiteral("/proc")))
            return true;
        return false;
    }
    return false;
}

} // namespace SafeCommands
