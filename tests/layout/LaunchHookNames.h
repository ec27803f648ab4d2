#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The rule that one file names the app's launch hooks: no string literal of the source tree
// outside the seam (platform/LaunchHooks.cpp) starts with "Notch" and an upper-case letter, nor
// with "-Notch" and one (the option word of a launch pair). Comments, include lines and
// identifiers (NotchTab, NotchToolServer) are not literals and may name what they like.

struct QuotedLiteral final
{
    int line = 0;  // where the literal starts, from 1
    QString text;  // between the quotes, escapes as written

    friend bool operator==(const QuotedLiteral &, const QuotedLiteral &) = default;
};

// The string literals of C++ source text in order: ordinary, prefixed (u8, u, U, L) and raw ones,
// passing over comments, character literals, digit separators and #include lines.
QList<QuotedLiteral> quotedLiterals(const QString &code);

// Whether a literal's text names a launch hook.
bool namesLaunchHook(const QString &literal);

// Every literal naming a launch hook in the tree at `sourceRoot` outside the seam, in file order:
// "src/ui/Foo.cpp:12: \"NotchTab\" names a launch hook outside platform/LaunchHooks.cpp".
QStringList launchHookNamesOutsideSeam(const QString &sourceRoot);
