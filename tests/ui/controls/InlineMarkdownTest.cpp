/*
 * Checks that inlineMarkdown takes inline marks out of the text and returns their styling as runs,
 * while block syntax, spacing and unclosed marks stay as typed. Each case compares both the plain
 * text and the full list of runs.
 */
#include "ui/controls/InlineMarkdown.h"

#include <gtest/gtest.h>

namespace {

// Builds an expected run; `start` and `length` count characters in the output text, after the
// marks are gone.
StyledRun run(qsizetype start, qsizetype length, bool strong, bool emphasis, bool strike, bool code, QString link = {})
{
    return {start, length, strong, emphasis, strike, code, std::move(link)};
}

TEST(InlineMarkdownTest, InlineSyntaxIsStyledAndEverythingElseStaysAsTyped)
{
    struct Case
    {
        QString input;
        QString text;
        QList<StyledRun> runs;
    };
    // In the first case "code" begins at 16 in the input, but five mark characters before it are
    // dropped, so its run starts at 11. Runs don't overlap: nested emphasis splits the bold text
    // into 0-4, 5-9 and 10-14, and the middle run carries both styles. A bare mail address gains
    // "mailto:" in its link only.
    const QList<Case> cases = {
        {"a **bold** and `code` word", "a bold and code word",
         {run(2, 4, true, false, false, false), run(11, 4, false, false, false, true)}},
        {"*one* _two_ ~~three~~", "one two three",
         {run(0, 3, false, true, false, false), run(4, 3, false, true, false, false), run(8, 5, false, false, true, false)}},
        {"# Heading stays", "# Heading stays", {}},
        {"- item\n> quote\n1. first", "- item\n> quote\n1. first", {}},
        {"two  spaces\n\nand lines", "two  spaces\n\nand lines", {}},
        {"see [the docs](https://example.org/a) now", "see the docs now",
         {run(4, 8, false, false, false, false, "https://example.org/a")}},
        {"<https://example.org> or <me@example.org>", "https://example.org or me@example.org",
         {run(0, 19, false, false, false, false, "https://example.org"),
          run(23, 14, false, false, false, false, "mailto:me@example.org")}},
        {"\\*not emphasis\\* and \\`tick", "*not emphasis* and `tick", {}},
        {"snake_case_name and 2 * 3 * 4", "snake_case_name and 2 * 3 * 4", {}},
        {"**unclosed and `open", "**unclosed and `open", {}},
        {"`a **b** c`", "a **b** c", {run(0, 9, false, false, false, true)}},
        {"**bold *inner* bold**", "bold inner bold",
         {run(0, 5, true, false, false, false), run(5, 5, true, true, false, false), run(10, 5, true, false, false, false)}},
        {"```inline``` code", "inline code", {run(0, 6, false, false, false, true)}},
    };
    for (const Case &c : cases) {
        const StyledText out = inlineMarkdown(c.input);
        EXPECT_EQ(out.text, c.text) << c.input.toStdString();
        EXPECT_EQ(out.runs, c.runs) << c.input.toStdString();
    }
}

} // namespace
