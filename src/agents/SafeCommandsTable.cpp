/*
 * Holds the table of command lines that may run without asking, together with the parsers and
 * checks for programs whose syntax or behaviour a plain list of options cannot describe. The small
 * builder functions each return a CommandRule by value, and makeRules chains them, sets a few
 * fields by hand and collects the results in one list. Command words that have been split up
 * become an Invocation, a list of option and value pairs plus operands, which the check functions
 * then query through has and values. A parser refuses a command by returning an empty optional, a
 * check by returning false. commandRules builds the list on its first call and hands out the same
 * constant list from then on.
 */
#include "agents/SafeCommandsTable.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace SafeCommands {

// Names are compared as whole strings exactly as the parser stored them, so a short option and its
// long form are two different names. A caller has to pass both, as in has({"n", "quiet",
// "silent"}); leaving one out makes the check miss that spelling.
bool Invocation::has(std::initializer_list<const char *> names) const
{
    return std::any_of(options.begin(), options.end(), [&](const auto &option) {
        return std::any_of(names.begin(), names.end(), [&](const char *name) { return option.first == QLatin1String(name); });
    });
}

// Returns the values in command-line order and keeps repeats, so two -e options give two entries.
// An option stored without a value contributes an empty string, which means the size of the result
// counts occurrences and not filled-in values.
QStringList Invocation::values(std::initializer_list<const char *> names) const
{
    QStringList found;
    for (const auto &option : options) {
        if (std::any_of(names.begin(), names.end(), [&](const char *name) { return option.first == QLatin1String(name); }))
            found.append(option.second);
    }
    return found;
}

namespace {

// A sed script that only prints: addresses with p, P, =, l, q, Q, d, n, or s/// without the
// flags that write (w) or run (e) anything.
bool sedScriptOnlyPrints(const QString &script)
{
    // The pattern is an optional address or address pair, an optional "!", then one command that
    // must reach the end of the text. "10,20p" matches as 10, a comma, 20 and p. "10w out" fails
    // because w is not among the command letters, and "s/a/b/e" fails because e is not among the
    // flags. Other spellings sed would take, such as braces or a delimiter other than "/", also
    // fail and therefore ask.
    static const QRegularExpression command(QStringLiteral(
        R"(^\s*((\d+(~\d+)?|\$|/(?:[^/\\]|\\.)*/I?)(\s*,\s*(\d+|\$|\+\d+|/(?:[^/\\]|\\.)*/I?))?\s*!?\s*)?)"
        R"(([pP=lqQdn]|s/(?:[^/\\]|\\.)*/(?:[^/\\]|\\.)*/[gpiImM0-9]*)\s*$)"));
    // The split knows nothing about quoting inside the script, which errs towards asking. "/a;b/p"
    // becomes "/a" and "b/p", neither of which matches, so it is refused. A trailing semicolon
    // leaves an empty part, and that fails too because a command letter is required.
    const QStringList parts = script.split(QLatin1Char(';'));
    return std::all_of(parts.begin(), parts.end(), [](const QString &part) { return command.match(part).hasMatch(); });
}

// sed prints only with -n, and only scripts that neither write nor run anything.
bool sedOnlyPrints(const Invocation &call)
{
    // Any one of the three spellings of the option counts. Without it the answer is false before
    // the script is even looked at.
    if (!call.has({"n", "quiet", "silent"}))
        return false;
    // sed takes its script from -e or --expression if given, and otherwise from the first operand.
    // With -e present the first operand is an input file, so it must not be tested as a script.
    QStringList scripts = call.values({"e", "expression"});
    if (scripts.isEmpty()) {
        // Neither an option nor an operand supplies a script, so there is nothing to judge and the
        // call is refused. This test also protects the first() call below, which needs a non-empty
        // list.
        if (call.operands.isEmpty())
            return false;
        scripts.append(call.operands.first());
    }
    // All scripts must pass: in "sed -n -e 5p -e 'w out'" the first is accepted and the second
    // makes the whole call fail.
    return std::all_of(scripts.begin(), scripts.end(), sedScriptOnlyPrints);
}

// The expression words of find: how many arguments each takes. Anything else (-exec, -delete,
// -fprint, -fls, -ok, unknown words) asks.
const QHash<QString, int> &findWords()
{
    // Built once, on the first call, and constant afterwards. The keys keep their leading dash
    // because find's words are looked up as typed.
    static const QHash<QString, int> words = [] {
        QHash<QString, int> table;
        for (const char *word : {"-print", "-print0", "-ls", "-prune", "-quit", "-true", "-false", "-not", "!", "-a",
                                 "-and", "-o", "-or", "(", ")", ",", "-empty", "-readable", "-writable",
                                 "-executable", "-depth", "-mount", "-xdev", "-noleaf", "-follow", "-nouser",
                                 "-nogroup", "-daystart", "-ignore_readdir_race", "-noignore_readdir_race"})
            table.insert(QLatin1String(word), 0);
        // A word listed with the wrong count would shift the reading of all words after it: an
        // argument could be taken for an expression word, or an expression word for an argument.
        // Check find's own syntax before moving a word between the two groups.
        for (const char *word : {"-name", "-iname", "-path", "-ipath", "-wholename", "-iwholename", "-regex",
                                 "-iregex", "-type", "-xtype", "-size", "-mtime", "-mmin", "-atime", "-amin",
                                 "-ctime", "-cmin", "-newer", "-anewer", "-cnewer", "-user", "-group", "-uid",
                                 "-gid", "-perm", "-maxdepth", "-mindepth", "-links", "-inum", "-samefile",
                                 "-lname", "-ilname", "-fstype", "-used", "-regextype", "-printf"})
            table.insert(QLatin1String(word), 1);
        return table;
    }();
    return words;
}

// Reads the words in the order find does: the link options, then the starting points, then the
// expression. Starting points become operands, and expression words become options with their dash
// kept, so a later query needs "-name" and not "name". No starting point leaves the operands
// empty, where GNU find uses the current folder.
std::optional<Invocation> parseFind(const QStringList &args)
{
    Invocation call;
    qsizetype i = 0;
    while (i < args.size() && (args.at(i) == QStringLiteral("-H") || args.at(i) == QStringLiteral("-L")
                               || args.at(i) == QStringLiteral("-P")))
        ++i;
    // The starting points come before the first expression word.
    while (i < args.size()) {
        // The first word that looks like part of an expression ends the starting points. A bare
        // word later on is no longer taken as a folder: in "find . -print src" the word src is
        // looked up as an expression word, is not found, and the command is refused.
        const QString &w = args.at(i);
        if (w.startsWith(QLatin1Char('-')) || w == QStringLiteral("(") || w == QStringLiteral("!")
            || w == QStringLiteral(")") || w == QStringLiteral(","))
            break;
        call.operands.append(w);
        ++i;
    }
    while (i < args.size()) {
        const QString &w = args.at(i);
        // Covers the -newerXY family, such as -newermt, which takes one argument. Plain -newer has
        // no extra letters and comes from the table instead.
        static const QRegularExpression newerXY(QStringLiteral("^-newer[amcB][amcBt]$"));
        const int count = findWords().contains(w) ? findWords().value(w) : newerXY.match(w).hasMatch() ? 1 : -1;
        // A count of -1 means an unknown word. For a count of 1 the argument must exist: with "."
        // and "-name" the size is 2 and i is 1, so 1 + 1 >= 2 refuses the command. For a count of
        // 0 the limit is raised by one, which i cannot reach inside the loop, so a flag may stand
        // last.
        if (count < 0 || i + count >= args.size() + (count == 0 ? 1 : 0))
            return std::nullopt;
        call.options.append({w, count ? args.at(i + 1) : QString()});
        // Steps over the word and its argument together. An argument that looks like an expression
        // word, as in "-name -delete", is therefore stored as a value and not read as an action.
        i += 1 + count;
    }
    return call;
}

// Each word is kept as an operand, including ones like -n, and no input is refused here. The rule
// that uses this parser declares the operands to be text.
std::optional<Invocation> parseEcho(const QStringList &args)
{
    Invocation call;
    call.operands = args;
    return call;
}

// The shell's own cd: -L or -P, and one folder. "cd -" goes back to a folder we do not know.
std::optional<Invocation> parseCd(const QStringList &args)
{
    Invocation call;
    for (const QString &w : args) {
        // Options are skipped only while no folder has been seen. In "cd src -L" the -L becomes a
        // second operand, and the size test at the end refuses it.
        if (call.operands.isEmpty() && (w == QStringLiteral("-L") || w == QStringLiteral("-P")))
            continue;
        // Refuses "-" in any position and any other dashed word before the folder, apart from
        // "--". The test does not remember that "--" went before, so "cd -- -x" is refused as
        // well.
        if (w == QStringLiteral("-") || (call.operands.isEmpty() && w.startsWith(QLatin1Char('-')) && w != QStringLiteral("--")))
            return std::nullopt;
        // A "--" ahead of the folder is dropped, and any word reaching this point otherwise
        // becomes the folder. No operand at all is accepted: a plain "cd" goes to the home folder.
        if (w != QStringLiteral("--") || !call.operands.isEmpty())
            call.operands.append(w);
    }
    if (call.operands.size() > 1)
        return std::nullopt;
    return call;
}

// xxd tells its options apart by their first letter after the dash ("-r", "-revert", "-rx" all
// revert, which writes); values are attached or the next word.
std::optional<Invocation> parseXxd(const QStringList &args)
{
    // Letters missing from both strings end in a refusal further down. That is how r is kept out,
    // so it must not be added to either list.
    static const QString flags = QStringLiteral("abCEehipuvd");
    static const QString withValue = QStringLiteral("cglnosR");
    Invocation call;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &w = args.at(i);
        // A lone "-" is shorter than two characters and so counts as an operand, the usual name
        // for standard input. An empty word is treated the same way.
        if (w.size() < 2 || !w.startsWith(QLatin1Char('-'))) {
            call.operands.append(w);
            continue;
        }
        // The rest of a flag word is ignored, so "-ps" is recorded as p. Options are stored under
        // this single letter even when a longer name was typed.
        const QChar letter = w.at(1);
        if (flags.contains(letter)) {
            call.options.append({QString(letter), {}});
        } else if (withValue.contains(letter)) {
            if (w.size() == 2) {
                // Moves on to the value, so the loop does not see that word again as an operand or
                // an option. "-c 16" and "-c16" both store c with the value 16, while a final "-c"
                // with nothing after it is refused.
                if (++i >= args.size())
                    return std::nullopt;
                call.options.append({QString(letter), args.at(i)});
            } else {
                call.options.append({QString(letter), w.mid(2)});
            }
        } else {
            return std::nullopt;
        }
    }
    return call;
}

// ps never writes; BSD-style letters with "e" print every process's environment.
std::optional<Invocation> parsePs(const QStringList &args)
{
    // The result stays empty: options and operands are looked at but not recorded, so a check
    // added to the ps rule would find nothing in the Invocation.
    Invocation call;
    for (const QString &w : args) {
        // Tests words without a dash for the letter e. "ps aux" passes, "ps auxe" is refused, and
        // "ps -ef" passes because with a dash -e selects all processes. The test is coarse: in "ps
        // -C node" the argument contains an e, so that is refused too.
        if (!w.startsWith(QLatin1Char('-')) && w.contains(QLatin1Char('e')))
            return std::nullopt;
    }
    return call;
}

// jq filters are code: they may not read the environment or load modules from files.
bool jqFilterOnlyReads(const Invocation &call)
{
    if (call.operands.isEmpty())
        return true;
    // The word boundaries stop env from matching inside longer names, so ".environment" passes. A
    // field access such as ".env" is refused along with the env function, since the pattern does
    // not tell the two apart.
    static const QRegularExpression reaches(QStringLiteral(R"(\benv\b|\$ENV|\$__prog|\bimport\b|\binclude\b|\binput_filename\b|\bget_search_list\b)"));
    // The first operand is the filter and the later ones are input files, so just the first is
    // searched. The jq rule marks -f with "!", because with it the filter text would be in a file
    // that this test cannot see.
    return !reaches.match(call.operands.first()).hasMatch();
}

// git branch creates a branch from a bare name; names are patterns only in list mode.
bool gitBranchOnlyLists(const Invocation &call)
{
    // "git branch topic" has an operand and no list option, so it fails. "git branch --list
    // 'feat*'" passes because the operand is then a pattern.
    return call.operands.isEmpty() || call.has({"l", "list"});
}

// The same options for diff, log and show: writing (--output), running a helper (--ext-diff,
// --textconv) and reading files outside the repository (--no-index, -O) are left out.
const QString kGitDiffShort = QStringLiteral("pusazRwbWDM::C::B::l:U:S:G:X::");
// Names are separated by single spaces, so each line of the literal except the last ends with one.
// Without it the last name on a line would fuse with the first on the next. The whole string has
// no trailing space, which is why code that appends to it supplies its own.
const QString kGitDiffLong = QStringLiteral(
    "patch no-patch unified= output-indicator-new= output-indicator-old= output-indicator-context= raw "
    "patch-with-raw indent-heuristic no-indent-heuristic minimal patience histogram anchored= "
    "diff-algorithm= stat:: stat-width= stat-name-width= stat-count= stat-graph-width= compact-summary "
    "numstat shortstat dirstat:: cumulative dirstat-by-file:: summary patch-with-stat name-only "
    "name-status submodule:: color:: no-color color-moved:: no-color-moved color-moved-ws= "
    "no-color-moved-ws word-diff:: word-diff-regex= color-words:: no-renames rename-empty "
    "no-rename-empty check ws-error-highlight= full-index binary abbrev:: break-rewrites:: "
    "find-renames:: find-copies:: find-copies-harder irreversible-delete diff-filter= pickaxe-all "
    "pickaxe-regex relative:: no-relative text ignore-cr-at-eol ignore-space-at-eol "
    "ignore-space-change ignore-all-space ignore-blank-lines ignore-matching-lines= "
    "inter-hunk-context= function-context exit-code quiet no-ext-diff no-textconv "
    "ignore-submodules:: src-prefix= dst-prefix= no-prefix default-prefix line-prefix= "
    "ita-invisible-in-index ita-visible-in-index");
// Appended directly to kGitDiffShort, with no separator. No letter here appears in that string,
// and an added one should not either, or the joined string would describe the same option twice.
const QString kGitLogShort = QStringLiteral("n:igcmt");
// Joined to kGitDiffLong with a space in between. As there, each continued line needs its trailing
// space.
const QString kGitLogLong = QStringLiteral(
    "oneline max-count= skip= since= after= until= before= author= committer= grep-reflog= grep= "
    "all-match invert-grep regexp-ignore-case basic-regexp extended-regexp fixed-strings perl-regexp "
    "remove-empty merges no-merges min-parents= max-parents= no-min-parents no-max-parents "
    "first-parent exclude-first-parent-only not all branches:: tags:: remotes:: glob= exclude= reflog "
    "single-worktree ignore-missing cherry-mark cherry-pick left-only right-only cherry walk-reflogs "
    "merge boundary simplify-by-decoration full-history dense sparse simplify-merges ancestry-path:: "
    "show-pulls date-order author-date-order topo-order reverse no-walk:: do-walk pretty:: format= "
    "abbrev-commit no-abbrev-commit expand-tabs:: no-expand-tabs notes:: no-notes show-notes:: "
    "relative-date date= parents children left-right graph no-graph show-linear-break:: decorate:: "
    "no-decorate decorate-refs= decorate-refs-exclude= clear-decorations source use-mailmap mailmap "
    "log-size follow encoding= diff-merges= no-diff-merges combined-all-paths remerge-diff dd cc");

// The starting point for most table entries. It leaves abbreviates at its default, which suits GNU
// programs: they accept a shortened long option as long as it is unambiguous, such as --recurs for
// --recursive.
CommandRule rule(QStringList words, QString shortOptions, QString longOptions)
{
    CommandRule r;
    r.words = std::move(words);
    r.shortOptions = std::move(shortOptions);
    r.longOptions = std::move(longOptions);
    return r;
}

// Same as rule, but with abbreviates cleared, so that long options have to be written out in full.
// Choosing this over rule narrows what an entry accepts.
CommandRule exact(QStringList words, QString shortOptions, QString longOptions)
{
    CommandRule r = rule(std::move(words), std::move(shortOptions), std::move(longOptions));
    r.abbreviates = false;
    return r;
}

// For programs whose words do not follow the usual option syntax. The parser receives the words
// after the command's own, so index 0 is already the first argument, and the option strings stay
// unset.
CommandRule custom(QStringList words, std::function<std::optional<Invocation>(const QStringList &)> parse)
{
    CommandRule r;
    r.words = std::move(words);
    r.parse = std::move(parse);
    return r;
}

// Says what the operands are and how many may be given; leaving max out stores -1 instead of a
// count. The limit matters for programs where one more operand changes the meaning, as with uniq,
// whose second operand is an output file.
CommandRule withOperands(CommandRule r, Operands kind, int max = -1)
{
    r.operands = kind;
    r.maxOperands = max;
    // Options that supply the pattern themselves, in which case the first operand is already a
    // path. These names fit grep and rg. A program with other names has to set patternOptions
    // itself after this call, as the sed entry does, or leave this function out, as jq does.
    if (kind == Operands::patternThenPaths)
        r.patternOptions = QStringList{QStringLiteral("e"), QStringLiteral("f"), QStringLiteral("regexp"), QStringLiteral("file")};
    return r;
}

// Clears shared, which makes the entry one of the assistant's system commands: it counts only when
// the caller of isSafeCommand names it in extraCommands. Forgetting this wrapper would offer the
// command to all agents.
CommandRule extra(CommandRule r)
{
    r.shared = false;
    return r;
}

// The words are split at single spaces, so "python3 -m pytest" becomes three words to match, with
// -m as part of the command and not an option. The option strings stay unset, and buildAndTest
// ties the entry to allowsBuildAndTest.
CommandRule buildCommand(const char *words)
{
    CommandRule r;
    r.words = QString::fromLatin1(words).split(QLatin1Char(' '));
    r.buildAndTest = true;
    return r;
}

// In the option strings one colon means a value is required and two mean it is optional, as in
// getopt; long names use "=" for a required value. "!" stands before options such as sort's -o,
// which writes a file, or tail's -f, which never ends. "@" stands before options whose value names
// a file to read, such as grep's -f. When adding a program, go through all its options with these
// in mind.
QList<CommandRule> makeRules()
{
    QList<CommandRule> rules;
    // Takes the rule by value. Passing a named rule therefore stores a copy, and the caller may go
    // on changing its own, which the git log and git show entries rely on.
    const auto add = [&](CommandRule r) { rules.append(std::move(r)); };

    // --- Everyone's read-only commands ----------------------------------------------------------
    add(rule({"ls"}, "aAbBcCdDfFgGhHiI:klLmnNopqQrRsStT:uUvw:xXZ1",
             "all almost-all author escape block-size= ignore-backups color:: directory dired classify:: "
             "file-type format= full-time group-directories-first no-group human-readable si "
             "dereference-command-line dereference-command-line-symlink-to-dir hide= hyperlink:: "
             "indicator-style= inode ignore= kibibytes dereference literal numeric-uid-gid "
             "hide-control-chars show-control-chars quote-name quoting-style= reverse recursive size sort= "
             "time= time-style= tabsize= width= context zero help version"));
    add(rule({"cat"}, "AbeEnstTuv",
             "show-all number-nonblank show-ends number squeeze-blank show-tabs show-nonprinting help version"));
    {
        CommandRule r = rule({"head"}, "c:n:qvz", "bytes= lines= quiet silent verbose zero-terminated help version");
        // head also accepts a bare number as an option, as in "head -20". The other entries that
        // set this flag are for programs with the same short form.
        r.numericOption = true;
        add(r);
    }
    {
        // Following a file never ends: the turn would hang on it.
        CommandRule r = rule({"tail"}, "c:!f!Fn:q!s:vz",
                             "bytes= !follow:: lines= !max-unchanged-stats= !pid= quiet !retry silent "
                             "!sleep-interval= verbose zero-terminated debug help version");
        r.numericOption = true;
        add(r);
    }
    // --files0-from makes wc read the names of its inputs from a file, so those names would not
    // appear on the command line. The same option is marked in the du and sort entries.
    add(rule({"wc"}, "clLmw", "bytes chars lines !files0-from= max-line-length words total= debug help version"));
    {
        CommandRule r = withOperands(
            rule({"grep"}, "A:B:C:D:EFGHIPTUVabcd:e:@f:hiLlm:noqRrsuvwxyZz",
                 "extended-regexp fixed-strings basic-regexp perl-regexp regexp= @file= ignore-case "
                 "no-ignore-case word-regexp line-regexp null-data no-messages invert-match version help "
                 "max-count= byte-offset line-number no-line-number line-buffered with-filename no-filename "
                 "label= only-matching quiet silent binary-files= text devices= directories= exclude= "
                 "@exclude-from= exclude-dir= include= files-without-match files-with-matches count "
                 "initial-tab null context= before-context= after-context= color:: colour:: recursive "
                 "dereference-recursive binary group-separator= no-group-separator"),
            Operands::patternThenPaths);
        r.numericOption = true;
        // grep descends into folders through -r, -R, their long forms, or -d with the value
        // recurse. Because values collects each -d, "grep -d skip -d recurse" counts as recursive.
        r.recursive = [](const Invocation &call) {
            return call.has({"r", "R", "recursive", "dereference-recursive"})
                || call.values({"d", "directories"}).contains(QStringLiteral("recurse"));
        };
        add(r);
    }
    {
        // --pre and --hostname-bin name a program for rg to start, and --search-zip makes it call
        // decompression tools, hence their marks. -f and --ignore-file name files that rg reads.
        CommandRule r = withOperands(
            exact({"rg"}, "A:B:C:E:e:@f:Fg:HIij:LlM:m:NnoPpqr:ST:t:UuvVwx!z0abcd:h",
                  "after-context= before-context= context= encoding= regexp= @file= fixed-strings glob= iglob= "
                  "with-filename no-filename ignore-case threads= follow files-with-matches files-without-match "
                  "max-columns= max-count= no-line-number line-number only-matching pcre2 pretty quiet replace= "
                  "smart-case case-sensitive type-not= type= type-add= multiline unrestricted invert-match "
                  "version word-regexp line-regexp !search-zip null text byte-offset count count-matches "
                  "max-depth= help hidden no-hidden no-ignore no-ignore-vcs no-ignore-parent no-ignore-dot "
                  "no-ignore-global no-ignore-exclude no-ignore-files files type-list json no-heading heading "
                  "color= colors= column no-column sort= sortr= stats trim vimgrep no-messages max-filesize= "
                  "multiline-dotall crlf null-data one-file-system passthru binary no-binary line-buffered "
                  "block-buffered glob-case-insensitive no-config debug trace ignore-file-case-insensitive "
                  "@ignore-file= !pre= !pre-glob= !hostname-bin= hyperlink-format= field-context-separator= "
                  "field-match-separator= context-separator= path-separator= engine= auto-hybrid-regex "
                  "no-unicode no-pcre2-unicode include-zero no-require-git no-follow"),
            Operands::patternThenPaths);
        // rg walks any folder it is given, and the current one if it is given none, without
        // needing an option for it.
        r.recursive = [](const Invocation &) { return true; };
        add(r);
    }
    add(custom({"find"}, parseFind));
    // pwd takes no operands, so the limit is 0.
    add(withOperands(rule({"pwd"}, "LP", "logical physical help version"), Operands::paths, 0));
    add(withOperands(custom({"echo"}, parseEcho), Operands::text));
    // -C writes a compiled magic file and -p tries to restore access times on the files examined,
    // so both are marked.
    add(rule({"file"}, "bc!CdEhiklLNnr!p!szZ0e:@f:F:@m:P:",
             "brief checking-printout !compile debug exclude= exclude-quiet= extension @files-from= separator= "
             "no-dereference mime mime-type mime-encoding apple keep-going list dereference @magic-file= "
             "no-pad no-buffer print0 !preserve-date parameter= raw special-files !no-sandbox uncompress "
             "uncompress-noreport help version"));
    // The operands are names to look up in PATH and not files to open, hence text.
    add(withOperands(exact({"which"}, "as", ""), Operands::text));
    {
        // tree takes an option's value from the next word, even inside a cluster ("-Lo x").
        CommandRule r = exact({"tree"}, "aAcCdDfFghiJlnNpqQrsStuUvxXL:P:I:H:T:!o:!R",
                              "help version inodes device noreport nolinks dirsfirst filesfirst filelimit= si du "
                              "prune charset= timefmt= !fromfile !fromtabfile fflinks gitignore @gitfile= info "
                              "@infofile= @hintro= @houtro= sort= matchdirs metafirst ignore-case");
        r.valueFromNextWord = true;
        add(r);
    }
    add(rule({"du"}, "0abB:cd:DhHklLmPsSt:x@X:",
             "null all apparent-size block-size= bytes total max-depth= human-readable inodes si summarize "
             "threshold= time:: time-style= @exclude-from= exclude= one-file-system dereference-args dereference "
             "no-dereference count-links separate-dirs !files0-from= help version"));
    add(rule({"stat"}, "Lfc:t", "dereference file-system format= printf= terse cached= help version"));
    // Besides -o, the marked options are -T, which chooses where temporary files are written, and
    // --compress-program, which starts a program.
    add(rule({"sort"}, "bcCdfghik:mMn!o:rRsS:t:!T:uVz",
             "ignore-leading-blanks check:: dictionary-order ignore-case general-numeric-sort ignore-nonprinting "
             "key= merge month-sort human-numeric-sort numeric-sort !output= random-sort @random-source= reverse "
             "sort= stable buffer-size= field-separator= !temporary-directory= unique version-sort "
             "zero-terminated batch-size= !compress-program= debug !files0-from= parallel= help version"));
    // At most one operand: "uniq in out" would write its result to out.
    add(withOperands(rule({"uniq"}, "cdDf:is:uw:z",
                          "count repeated all-repeated:: skip-fields= ignore-case skip-chars= unique group:: "
                          "zero-terminated check-chars= help version"),
                     Operands::paths, 1));
    {
        CommandRule r = exact({"jq"}, "nrjascCMSeR!f:!L:h",
                              "null-input raw-input slurp compact-output tab indent= color-output monochrome-output "
                              "ascii-output unbuffered sort-keys raw-output raw-output0 join-output exit-status seq "
                              "stream stream-errors arg== argjson== !slurpfile== !rawfile== args jsonargs "
                              "!from-file= help version build-configuration");
        // Set directly and not through withOperands, so patternOptions is not filled in. For jq
        // the filter is the first operand, and -e means the exit status, not a pattern.
        r.operands = Operands::patternThenPaths;
        r.check = jqFilterOnlyReads;
        add(r);
    }
    {
        // -l and --paginate are marked because diff then sends its output through another program,
        // pr.
        CommandRule r = withOperands(
            rule({"diff"}, "abBcC:dD:eEfF:hiI:!lnNpqrsS:tTuU:vwW:x:@X:y",
                 "normal brief report-identical-files context:: unified:: ed rcs side-by-side left-column "
                 "suppress-common-lines show-c-function show-function-line= label= expand-tabs initial-tab "
                 "tabsize= suppress-blank-empty !paginate recursive no-dereference new-file "
                 "unidirectional-new-file ignore-file-name-case no-ignore-file-name-case exclude= "
                 "@exclude-from= starting-file= @from-file= @to-file= ignore-case ignore-tab-expansion "
                 "ignore-trailing-space ignore-space-change ignore-all-space ignore-blank-lines "
                 "ignore-matching-lines= text strip-trailing-cr minimal horizon-lines= speed-large-files "
                 "old-group-format= new-group-format= unchanged-group-format= changed-group-format= line-format= "
                 "old-line-format= new-line-format= unchanged-line-format= width= color:: palette= help version"),
            Operands::paths, 2);
        r.recursive = [](const Invocation &call) { return call.has({"r", "recursive"}); };
        add(r);
    }
    {
        CommandRule r = rule({"sed"}, "e:!f:!i::l:nrsuzE",
                             "expression= !file= !in-place:: line-length= null-data zero-terminated quiet silent "
                             "posix regexp-extended separate sandbox unbuffered debug follow-symlinks binary help "
                             "version");
        // With patternOptions naming -e and --expression, the first operand is a script without
        // them and a file with them. sedOnlyPrints makes the same distinction, so the two must
        // change together.
        r.operands = Operands::patternThenPaths;
        r.patternOptions = QStringList{QStringLiteral("e"), QStringLiteral("expression")};
        r.check = sedOnlyPrints;
        add(r);
    }
    add(custom({"cd"}, parseCd));
    add(withOperands(exact({"git", "status"}, "sbvzu::",
                           "short branch porcelain:: long verbose untracked-files:: ignored:: ignore-submodules:: "
                           "column:: no-column ahead-behind no-ahead-behind renames no-renames find-renames:: "
                           "show-stash null"),
                     Operands::text));
    add(withOperands(exact({"git", "diff"}, kGitDiffShort, kGitDiffLong + QStringLiteral(" cached staged merge-base")),
                     Operands::text));
    {
        CommandRule log = withOperands(exact({"git", "log"}, kGitDiffShort + kGitLogShort, kGitDiffLong + QLatin1Char(' ') + kGitLogLong),
                                       Operands::text);
        log.numericOption = true;
        add(log);
        // The stored log entry is a separate copy, so changing the words here turns the local rule
        // into git show without touching it. Both keep the same options and the numeric form.
        log.words = QStringList{QStringLiteral("git"), QStringLiteral("show")};
        add(log);
    }
    {
        // Options that rename, copy, delete or reconfigure a branch, such as -m, -c, -D or
        // --set-upstream-to, are absent from the list. Creating one needs no option at all, which
        // is why the check is also needed.
        CommandRule r = withOperands(exact({"git", "branch"}, "arvliq",
                                           "all remotes verbose list contains:: no-contains:: merged:: no-merged:: "
                                           "points-at= sort= format= color:: no-color column:: no-column "
                                           "ignore-case show-current abbrev:: no-abbrev omit-empty quiet"),
                                     Operands::text);
        r.check = gitBranchOnlyLists;
        add(r);
    }
    add(withOperands(exact({"git", "rev-parse"}, "q",
                           "show-toplevel show-prefix show-cdup show-superproject-working-tree show-ref-format "
                           "show-object-format:: git-dir absolute-git-dir git-common-dir git-path= is-inside-git-dir "
                           "is-inside-work-tree is-bare-repository is-shallow-repository resolve-git-dir= "
                           "abbrev-ref:: short:: verify quiet symbolic symbolic-full-name all branches:: tags:: "
                           "remotes:: glob= exclude= disambiguate= since= after= until= before= default= prefix= "
                           "revs-only no-revs flags no-flags sq not local-env-vars"),
                     Operands::text));
    add(withOperands(exact({"git", "ls-files"}, "cdmoiskuzftvx:@X:",
                           "cached deleted modified others ignored stage directory no-empty-directory unmerged killed "
                           "exclude= @exclude-from= exclude-per-directory= exclude-standard error-unmatch with-tree= "
                           "full-name recurse-submodules abbrev:: debug eol deduplicate sparse format= resolve-undo"),
                     Operands::text));

    // These run code from the project, so they carry the separate buildAndTest mark. Each string
    // has to be written with single spaces, as buildCommand splits at each one.
    for (const char *words : {"swift build", "swift test", "xcodebuild", "npm test", "npm run build", "npm run lint",
                              "npm run test", "pnpm test", "pnpm build", "yarn test", "yarn build", "pytest",
                              "python3 -m pytest", "cargo build", "cargo test", "cargo check", "go build", "go test",
                              "go vet", "tsc", "eslint", "swiftlint"})
        add(buildCommand(words));

    // --- The assistant's system commands ---------------------------------------------------------
    add(extra(rule({"df"}, "aB:hHiklmPTt:vx:",
                   "all block-size= human-readable si inodes local no-sync sync output:: portability print-type "
                   "type= exclude-type= total help version")));
    add(extra(exact({"lsblk"}, "abdDfJlmnOpPrsStzyx:o:e:I:",
                    "all bytes nodeps discard fs json list merge noheadings output-all pairs paths raw inverse scsi "
                    "tree zoned ascii perms topology output= exclude= include= sort= width= help version")));
    // --poll waits for changes.
    add(extra(exact({"findmnt"}, "AabcDdfiJklmnrRsUuvxo:t:O:S:T:F:!p::!w:",
                    "all ascii bytes canonicalize df direction= evaluate first-only invert json list kernel mtab "
                    "noheadings notruncate nofsroot output= output-all pairs raw real pseudo submounts shadowed "
                    "source= target= types= options= uniq verbose verify tab-file= !poll:: !timeout= fstab help "
                    "version")));
    // -s and -c repeat the report.
    add(extra(withOperands(rule({"free"}, "bkmghwtlvL!s:!c:",
                                "bytes kilo mega giga tera peta kibi mebi gibi tebi pebi human wide lohi total "
                                "committed line si help version !seconds= !count="),
                           Operands::text, 0)));
    add(extra(withOperands(rule({"uptime"}, "psV", "pretty since container raw help version"), Operands::text, 0)));
    {
        // An operand without "+" sets the clock.
        CommandRule r = extra(withOperands(rule({"date"}, "d:@f:I::Rr:!s:u",
                                                "date= debug @file= iso-8601:: resolution rfc-email rfc-822 "
                                                "rfc-2822 rfc-3339= @reference= !set= utc universal help version"),
                                           Operands::text, 1));
        // "date +%F" passes and "date 01020304" does not. The limit of one operand means that
        // looking at the first is enough.
        r.check = [](const Invocation &call) {
            return call.operands.isEmpty() || call.operands.first().startsWith(QLatin1Char('+'));
        };
        add(r);
    }
    add(extra(withOperands(rule({"whoami"}, "", "help version"), Operands::text, 0)));
    add(extra(withOperands(rule({"id"}, "aZgGnruz", "context group groups name real user zero help version"),
                           Operands::text, 1)));
    add(extra(withOperands(rule({"uname"}, "asnrvmpio",
                                "all kernel-name nodename kernel-release kernel-version machine processor "
                                "hardware-platform operating-system help version"),
                           Operands::text, 0)));
    add(extra(custom({"ps"}, parsePs)));
    // A delay operand repeats the report for ever.
    add(extra(withOperands(rule({"vmstat"}, "afmnsdDp:S:twy",
                                "active forks slabs one-header stats disk disk-sum partition= unit= timestamp wide "
                                "no-first help version"),
                           Operands::text, 0)));
    add(extra(withOperands(rule({"lscpu"}, "abce::p::s:xyJBCV",
                                "all online offline bytes caches:: extended:: parse:: sysroot= hex physical json "
                                "output-all help version"),
                           Operands::text, 0)));
    add(extra(withOperands(exact({"lsusb"}, "vtVs:d:@D:", "verbose tree version help"), Operands::text, 0)));
    add(extra(withOperands(exact({"lspci"}, "mtvknxbDPqQMs:d:@i:@p:A:O:@F:", "version"), Operands::text, 0)));
    {
        // -r and +r repeat the listing for ever; +D and +d read folders' names.
        CommandRule r = exact({"lsof"}, "nPltwbVRaUi::p:u:c:d:F::s::g::", "");
        // The comparison is with the whole word, so "+D /srv" passes this check while the attached
        // form "+D/srv" is refused. Words without a leading plus are not judged here.
        r.check = [](const Invocation &call) {
            return std::all_of(call.operands.begin(), call.operands.end(), [](const QString &w) {
                return !w.startsWith(QLatin1Char('+')) || w == QStringLiteral("+D") || w == QStringLiteral("+d");
            });
        };
        add(extra(r));
    }
    // -E waits for events, -K kills sockets, -D writes a file.
    add(extra(withOperands(exact({"ss"}, "hVHOnraloemTpizZbs460tudwxSMf:A:@F:N:!K!E!D:",
                                 "help version no-header oneline numeric resolve all listening options extended memory "
                                 "processes threads info tos cgroup summary bpf context contexts ipv4 ipv6 packet tcp "
                                 "udp dccp raw unix sctp vsock tipc xdp mptcp inet-sockets family= query= socket= "
                                 "@filter= net= !kill !events !diag="),
                           Operands::text)));
    // The full subcommand is part of the words, so "ip addr add" does not match this entry. The
    // same holds for the other entries that end in a word like show, status or list.
    add(extra(withOperands(exact({"ip", "addr", "show"}, "", ""), Operands::text)));
    add(extra(withOperands(exact({"ip", "link", "show"}, "", ""), Operands::text)));
    add(extra(withOperands(exact({"hostnamectl", "status"}, "", "no-pager static transient pretty"), Operands::text, 0)));
    add(extra(withOperands(exact({"timedatectl", "status"}, "", "no-pager"), Operands::text, 0)));
    add(extra(withOperands(exact({"systemctl", "status"}, "alqrn:o:",
                                 "all full lines= no-pager output= plain no-legend quiet user system recursive type= "
                                 "state= with-dependencies"),
                           Operands::text)));
    // -s is left out on purpose of reading only: it makes sensors apply the settings in its
    // configuration to the hardware.
    add(extra(withOperands(exact({"sensors"}, "ufAj@c:", "@config-file= no-adapter fahrenheit help version"),
                           Operands::text)));
    // --monitor waits for changes.
    add(extra(withOperands(exact({"upower"}, "edi:wv", "enumerate dump show-info= wakeups version"), Operands::text, 0)));
    {
        CommandRule r = extra(rule({"getfattr"}, "dm:n:e:hRLP",
                                   "name= dump match= only-values encoding= no-dereference absolute-names recursive "
                                   "logical physical one-file-system help version"));
        r.recursive = [](const Invocation &call) { return call.has({"R", "recursive"}); };
        add(r);
    }
    // Two operands, the schema and the key; list-keys below needs just the schema.
    add(extra(withOperands(exact({"gsettings", "get"}, "", ""), Operands::text, 2)));
    add(extra(withOperands(exact({"gsettings", "list-keys"}, "", ""), Operands::text, 1)));
    {
        CommandRule r = extra(withOperands(exact({"dpkg"}, "lLs", "list listfiles status"), Operands::text));
        // Exactly one option is wanted, because dpkg's options here are its actions. "dpkg -l"
        // passes, while "dpkg name" with no action and "dpkg -l -s name" with two are refused.
        r.check = [](const Invocation &call) { return call.options.size() == 1; };
        add(r);
    }
    add(extra(withOperands(exact({"apt", "list"}, "a", "installed upgradable all-versions manual-installed verbose"),
                           Operands::text)));
    add(extra(withOperands(exact({"apt-cache", "policy"}, "", ""), Operands::text)));
    add(extra(withOperands(exact({"apt-cache", "show"}, "", ""), Operands::text)));
    add(extra(withOperands(exact({"flatpak", "list"}, "dv",
                                 "app runtime columns= all user system installation= show-details arch= app-runtime= "
                                 "verbose help"),
                           Operands::text, 0)));
    add(extra(withOperands(exact({"snap", "list"}, "", "all"), Operands::text)));
    add(extra(withOperands(rule({"lsb_release"}, "vidrcas", "version id description release codename all short help"),
                           Operands::text, 0)));
    add(extra(withOperands(rule({"nproc"}, "", "all ignore= help version"), Operands::text, 0)));
    add(extra(withOperands(rule({"locate"}, "0AbceiLmPSqswhVr:@d:n:l:",
                                "all basename count @database= existing follow ignore-case limit= mmap nofollow null "
                                "statistics quiet regexp= regex stdio wholename help version"),
                           Operands::text)));
    {
        CommandRule r = extra(exact({"gio", "info"}, "wfa:n", "query-writable filesystem attributes= nofollow-symlinks"));
        // gio accepts URIs as well as paths, and a URI may lead to a remote place.
        r.noUrls = true;
        add(r);
    }
    // Two operands cover the query forms, such as "query default text/html" and "query filetype
    // a.png".
    add(extra(withOperands(exact({"xdg-mime", "query"}, "", ""), Operands::text, 2)));
    // Info-ZIP reads "--x" as undoing -x: long forms ask. The pager (-M) waits for a key.
    add(extra(exact({"zipinfo"}, "12shmlvtTzC", "")));
    {
        // Only listing and testing; "-d", "-p", "-o" and extraction ask.
        CommandRule r = extra(exact({"unzip"}, "ltvqz", ""));
        // Without -l or -t, unzip extracts, so one of them has to be there. "unzip -q a.zip" uses
        // a listed option and is still refused here.
        r.check = [](const Invocation &call) { return call.has({"l", "t"}); };
        add(r);
    }
    {
        CommandRule r = extra(withOperands(exact({"pdfinfo"}, "", "f= l= box meta custom js struct struct-text isodates "
                                                                  "rawdates dests url enc= listenc opw= upw= v h help"),
                                           Operands::paths, 1));
        // These long names are written with one dash, so "-box" is one option and not the letters
        // b, o and x. The ffprobe and identify entries need the same reading.
        r.singleDash = true;
        add(r);
    }
    {
        CommandRule r = extra(exact({"identify"}, "", "verbose format= ping quiet regard-warnings precision= density= "
                                                      "units= moments"));
        r.singleDash = true;
        r.noUrls = true;
        r.check = [](const Invocation &call) {
            // ImageMagick treats a name starting with "|" as a command to run and one starting
            // with "@" as a file holding more names. The test looks at the first character alone,
            // so these signs further inside a name do not count.
            return std::none_of(call.operands.begin(), call.operands.end(), [](const QString &w) {
                return w.startsWith(QLatin1Char('|')) || w.startsWith(QLatin1Char('@'));
            });
        };
        add(r);
    }
    {
        CommandRule r = extra(exact({"ffprobe"}, "",
                                    "v= loglevel= hide_banner show_format show_streams show_entries= of= print_format= "
                                    "output_format= select_streams= count_frames count_packets show_frames show_packets "
                                    "show_chapters show_programs show_error show_data show_private_data pretty "
                                    "sexagesimal unit prefix byte_binary_prefix @i= read_intervals="));
        r.singleDash = true;
        // ffprobe opens network addresses as readily as files, given either as the operand or
        // through -i.
        r.noUrls = true;
        add(r);
    }
    for (const char *sum : {"sha256sum", "sha1sum", "md5sum"})
        add(extra(rule({sum}, "bctwz", "binary check tag text zero ignore-missing quiet status strict warn help version")));
    add(extra(rule({"hexdump"}, "bcCdoxve:@f:n:s:L::",
                   "one-byte-octal one-byte-hex one-byte-char canonical two-bytes-decimal two-bytes-octal "
                   "two-bytes-hex format= @format-file= length= skip= no-squeezing color:: help version")));
    {
        // xxd takes an output file as its second operand, so one is the limit.
        CommandRule r = extra(withOperands(custom({"xxd"}, parseXxd), Operands::paths, 1));
        add(r);
    }
    {
        // "@file" reads more options from a file.
        CommandRule r = extra(rule({"strings"}, "adfn:t:oe:T:ws:U:hvV",
                                   "all data print-file-name bytes= radix= encoding= target= include-all-whitespace "
                                   "output-separator= unicode= help version"));
        r.numericOption = true;
        r.check = [](const Invocation &call) {
            return std::none_of(call.operands.begin(), call.operands.end(),
                                [](const QString &w) { return w.startsWith(QLatin1Char('@')); });
        };
        add(r);
    }
    // Four operands fit cmp's full form: two files, then the number of bytes to skip in each, as
    // in "cmp a b 16 32".
    add(extra(withOperands(rule({"cmp"}, "bi:ln:sv", "print-bytes ignore-initial= verbose bytes= quiet silent help version"),
                           Operands::paths, 4)));
    return rules;
}

} // namespace

// The list is built on the first call, which C++ makes happen once even with several threads, and
// the reference stays good until the program ends. A call from another file's static initialiser
// could come before the git option strings above are set, so the first call belongs after
// start-up.
const QList<CommandRule> &commandRules()
{
    static const QList<CommandRule> rules = makeRules();
    return rules;
}

} // namespace SafeCommands
