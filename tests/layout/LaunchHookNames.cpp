/*
 * Finds string literals that name a launch hook anywhere in a source tree but in the one file
 * allowed to. launchHookNamesOutsideSeam lists and reads the files, quotedLiterals scans each text
 * once from left to right, and namesLaunchHook tests each literal it returns. The scanner is no
 * full C++ lexer: it knows just enough of comments, words, numbers and quotes to tell where a
 * string literal begins and ends. Its position and its line count must move together, since the
 * reports quote the line.
 */
#include "LaunchHookNames.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace {

// Relative to the root, as the scanned paths are; the header beside it is not exempt.
const QString kSeam = QStringLiteral("platform/LaunchHooks.cpp");

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Where an ordinary literal or character literal opened at `open` ends (the index of its closing
// quote), or the text's end.
qsizetype closingQuote(const QString &code, qsizetype open)
{
    const QChar quote = code.at(open);
    qsizetype i = open + 1;
    while (i < code.size() && code.at(i) != quote && code.at(i) != QLatin1Char('\n')) {
        // A backslash takes the next character with it, so an escaped quote does not end the
        // literal: in "a\"b" the quote at index 3 is skipped and index 5 is returned.
        if (code.at(i) == QLatin1Char('\\'))
            ++i;
        ++i;
    }
    // A backslash as the very last character moves the index one past the end.
    return std::min(i, code.size());
}

} // namespace

QList<QuotedLiteral> quotedLiterals(const QString &code)
{
    QList<QuotedLiteral> found;
    int line = 1;
    // For stretches skipped in one jump, whose line breaks never reach the newline branch below.
    const auto countLines = [&](qsizetype from, qsizetype to) {
        line += int(QStringView(code).mid(from, to - from).count(QLatin1Char('\n')));
    };
    bool lineStart = true; // only blanks so far on this line
    qsizetype i = 0;
    while (i < code.size()) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('\n')) {
            ++line;
            lineStart = true;
            ++i;
            continue;
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // Reads the flag and clears it in one step, so only the first character of a line that is
        // not blank can start a directive.
        const bool first = std::exchange(lineStart, false);
        const QStringView rest = QStringView(code).mid(i);
        if (first && c == QLatin1Char('#')) {
            static const QRegularExpression include(QStringLiteral(R"(^#\s*include\b[^\n]*)"));
            if (const auto match = include.match(rest); match.hasMatch()) {
                // Stops before the newline, which the next round counts. Other directives are
                // scanned as code, so a literal in a #define is found.
                i += match.capturedLength();
                continue;
            }
        }
        if (rest.startsWith(QLatin1String("//"))) {
            // Lands on the newline rather than after it, so that the line is still counted.
            i = code.indexOf(QLatin1Char('\n'), i);
            if (i < 0)
                break;
            continue;
        }
        if (rest.startsWith(QLatin1String("/*"))) {
            const qsizetype end = code.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? code.size() : end + 2;
            countLines(i, stop);
            i = stop;
            continue;
        }
        if (isWordChar(c)) {
            // An identifier or a number, or the prefix of a literal.
            qsizetype word = 0;
            // The first match wins, so "u8" must come before "u". The empty entry always matches
            // and leaves `word` at 0.
            for (const char *prefix : {"u8", "u", "U", "L", ""}) {
                if (rest.startsWith(QLatin1String(prefix))) {
                    word = qsizetype(qstrlen(prefix));
                    break;
                }
            }
            if (rest.mid(word).startsWith(QLatin1String("R\""))) {
                const qsizetype open = code.indexOf(QLatin1Char('('), i + word + 2);
                if (open < 0)
                    break;
                // A raw literal ends only at its own delimiter: R"x(a)x" has the delimiter "x" and
                // closes at )x", so a plain )" inside it is content.
                const QString close = QLatin1Char(')') + code.mid(i + word + 2, open - i - word - 2) + QLatin1Char('"');
                const qsizetype start = open + 1;
                const qsizetype end = code.indexOf(close, start);
                const qsizetype stop = end < 0 ? code.size() : end;
                // Recorded before the lines are counted, so a literal over several lines carries
                // the line it starts on.
                found.append({line, code.mid(start, stop - start)});
                countLines(i, stop);
                i = end < 0 ? code.size() : end + close.size();
                continue;
            }
            // Steps over the prefix alone; the next round meets the quote and treats it like one
            // without a prefix.
            if (word > 0 && word < rest.size() && (rest.at(word) == QLatin1Char('"') || rest.at(word) == QLatin1Char('\''))) {
                i += word;
                continue;
            }
            // The word is consumed whole, so a trailing R or L, as in HOUR, is never taken for a
            // literal's prefix.
            const bool number = c.isDigit();
            while (i < code.size()) {
                const QChar d = code.at(i);
                // A digit separator ("60'000") is part of the number, not a character literal.
                if (isWordChar(d) || (number && (d == QLatin1Char('.')
                                                 || (d == QLatin1Char('\'') && i + 1 < code.size()
                                                     && isWordChar(code.at(i + 1))))))
                    ++i;
                else
                    break;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            const qsizetype end = closingQuote(code, i);
            found.append({line, code.mid(i + 1, end - i - 1)});
            i = end + 1;
            continue;
        }
        // Skipped as a unit, because the quote inside '"' would otherwise open a string.
        if (c == QLatin1Char('\'')) {
            i = closingQuote(code, i) + 1;
            continue;
        }
        ++i;
    }
    return found;
}

bool namesLaunchHook(const QString &literal)
{
    // Anchored at the start, with at most one dash, and case matters: "-NotchDataDir" matches,
    // "--NotchTab" and "Notch tab" do not.
    static const QRegularExpression hook(QStringLiteral("^-?Notch[A-Z]"));
    return hook.match(literal).hasMatch();
}

QStringList launchHookNamesOutsideSeam(const QString &sourceRoot)
{
    const QDir root(sourceRoot);
    const QString prefix = root.dirName() + QLatin1Char('/');
    QStringList files;
    QDirIterator it(sourceRoot, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(root.relativeFilePath(it.next()));
    // The iterator promises no order; sorting gives a stable report.
    files.sort();

    QStringList breaks;
    for (const QString &file : std::as_const(files)) {
        if (file == kSeam)
            continue;
        QFile f(root.filePath(file));
        if (!f.open(QIODevice::ReadOnly)) {
            // An unreadable file is reported as a break, since nothing is known of its literals.
            breaks.append(prefix + file + QStringLiteral(": cannot be read"));
            continue;
        }
        for (const QuotedLiteral &literal : quotedLiterals(QString::fromUtf8(f.readAll()))) {
            // The literal's text is filled in last, together with the seam, so a place marker such
            // as "%5" in it is printed as it stands.
            if (namesLaunchHook(literal.text))
                breaks.append(QStringLiteral("%1%2:%3: \"%4\" names a launch hook outside %5")
                                  .arg(prefix, file)
                                  .arg(literal.line)
                                  .arg(literal.text, kSeam));
        }
    }
    return breaks;
}
