/*
 * Checks that LineBuffer cuts a byte stream into the same lines wherever the chunks are split, and
 * that it stays bounded when no line feed comes. The table test gives each case a fresh buffer and
 * compares both the finished lines and the bytes still pending. Long inputs are sized from the
 * buffer's own cap, so they follow it when it changes.
 */
#include "agents/AgentProcess.h"

#include <gtest/gtest.h>

namespace {

constexpr qsizetype kCap = LineBuffer::maxLineBytes;

TEST(LineBuffer, CutsLinesAtLineFeedsAndCapsLongOnes)
{
    struct Case
    {
        const char *name;
        QList<QByteArray> chunks;
        QList<QByteArray> lines;
        QByteArray pending;
    };
    const QByteArray full(kCap, 'y');
    const QByteArray over = full + "zzz";
    // "é" is two bytes: a cut between them drops the first as well.
    const QByteArray split = QByteArray(kCap - 1, 'a') + "\xc3\xa9" + "tail";
    // The mark is added on top of the cap, so a cut line is longer than kCap. In the case across
    // chunks, the first two fill the cap exactly, "more" causes the cut, and "and more" is dropped
    // up to its line feed, which leaves "after" pending.
    const QList<Case> cases{
        {"lines and a rest", {"one\ntwo\nthr", "ee\n\nfo"}, {"one", "two", "three", ""}, "fo"},
        {"a line of exactly the cap", {full + "\nnext\n"}, {full, "next"}, ""},
        {"a longer line is cut and marked, its rest dropped", {over + "\nafter\n"}, {full + LineBuffer::cutMark, "after"}, ""},
        {"the cut comes at once, without waiting for the line feed", {over}, {full + LineBuffer::cutMark}, ""},
        {"across chunks", {full.left(10), full.mid(10), "more", "and more\nafter"}, {full + LineBuffer::cutMark}, "after"},
        {"no half character", {split + "\n"}, {QByteArray(kCap - 1, 'a') + LineBuffer::cutMark}, ""},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        LineBuffer buffer;
        QList<QByteArray> lines;
        for (const QByteArray &chunk : test.chunks)
            lines += buffer.append(chunk);
        // Both lists are indexed together below, so unequal sizes must stop the test first.
        ASSERT_EQ(lines.size(), test.lines.size());
        // Comparing inside EXPECT_TRUE keeps a failure to an index and a size, where EXPECT_EQ
        // would print lines as long as the cap.
        for (qsizetype i = 0; i < lines.size(); ++i)
            EXPECT_TRUE(lines.at(i) == test.lines.at(i)) << "line " << i << " of " << lines.at(i).size() << " bytes";
        EXPECT_EQ(buffer.pending(), test.pending);
    }
}

TEST(LineBuffer, OutputThatNeverEndsALineStaysWithinTheCap)
{
    LineBuffer buffer;
    const QByteArray zeros(64 * 1024, '\0');
    qsizetype lines = 0;
    // 400 chunks of 65,536 bytes make 26,214,400 bytes without a line feed; the cap has to be
    // below that for the one cut line to appear.
    for (int i = 0; i < 400; ++i) {
        lines += buffer.append(zeros).size();
        // Checked after each chunk, because the limit must hold all the way and not just at the
        // end.
        ASSERT_LE(buffer.pending().size(), kCap);
    }
    EXPECT_EQ(lines, 1) << "one cut line, the rest dropped";
    EXPECT_TRUE(buffer.pending().isEmpty());
}

} // namespace
