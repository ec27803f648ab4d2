#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

// The table of commands that may run without asking, and how each one reads its arguments.
namespace SafeCommands {

enum class Operands {
    paths,            // every operand is a file or folder it reads
    patternThenPaths, // the first operand is a pattern or script unless an option gave one
    text,             // names, patterns or words that are no files
};

// One command line as the program understood it.
struct Invocation final
{
    QList<std::pair<QString, QString>> options; // long name or letter, with its value
    QStringList operands;
    QStringList pathValues; // option values that name files the program reads

    bool has(std::initializer_list<const char *> names) const;
    QStringList values(std::initializer_list<const char *> names) const;
};

struct CommandRule final
{
    QStringList words; // the program and its fixed subcommand words
    // Options in getopt form ("ab:c::"); "!" before a letter makes it ask, "@" marks a value
    // that is a file read.
    QString shortOptions;
    // The program's whole list of long options ("all block-size= color::", "==" for two values),
    // with the same "!" and "@" marks.
    QString longOptions;
    bool abbreviates = true;          // GNU getopt: a unique prefix stands for the option
    bool singleDash = false;          // long options written with one dash, matched exactly
    bool valueFromNextWord = false;   // a clustered option takes its value from the next word
    bool numericOption = false;       // "-20" stands for a count
    int maxOperands = -1;
    Operands operands = Operands::paths;
    QStringList patternOptions;       // the options that give the pattern instead
    bool noUrls = false;              // an operand with ":" could be a URL or a protocol
    bool shared = true;               // in everyone's list; otherwise only when named as extra
    bool buildAndTest = false;        // any arguments: the project's own build or tests
    // Parses the arguments instead of the getopt reading above; no value asks.
    std::function<std::optional<Invocation>(const QStringList &)> parse;
    // True when the invocation reads whole folders below its folder operands.
    std::function<bool(const Invocation &)> recursive;
    // Further conditions the invocation must meet.
    std::function<bool(const Invocation &)> check;

    QString name() const { return words.join(QLatin1Char(' ')); }
};

const QList<CommandRule> &commandRules();

} // namespace SafeCommands
