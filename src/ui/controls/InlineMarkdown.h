#pragma once

#include <QList>
#include <QString>

// Text with inline Markdown styles: the markers are gone, the spans carry the style. Every
// space and line break of the input stays; block syntax (headings, lists, quotes, fences) is
// left as literal text.
struct StyledRun
{
    qsizetype start = 0;
    qsizetype length = 0;
    bool strong = false;
    bool emphasis = false;
    bool strike = false;
    bool code = false;
    QString link;

    friend bool operator==(const StyledRun &, const StyledRun &) = default;
};

struct StyledText
{
    QString text;
    // Only the styled stretches, in order; plain text between them has no run.
    QList<StyledRun> runs;
};

// Emphasis, strong emphasis, strikethrough, code spans, inline links, autolinks in angle
// brackets and backslash escapes. Markers without a partner stay as typed.
StyledText inlineMarkdown(const QString &text);
