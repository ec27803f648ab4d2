#include "agents/SafeCommands.h"

#include <QRegularExpression>
#include <QSet>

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

bool SafeCommands::namesSecretPlace(const QString &text)
{
    static const QRegularExpression secret(QStringLiteral(
        R"((^|[\s/'"=:~])\.(ssh|gnupg|aws)(/|$|[\s'"])|)"
        R"(keyrings?(/|$|[\s'"])|)"
        R"(\.mozilla|\.config/(google-chrome|chromium|BraveSoftware|vivaldi|opera|microsoft-edge)|snap/firefox|)"
        R"(\.password-store|(^|[\s/'"=])\.env(\.[\w.-]+)?($|[\s'"])|)"
        R"(/proc/[^/\s]+/environ)"));
    return secret.match(text).hasMatch();
}

bool SafeCommands::isSafeCommand(const QString &command, const QStringList &extraPrefixes, bool allowsBuildAndTest)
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

