/*
 * Checks the parts of HandsFree that need no microphone or room: reading a spoken answer, cutting
 * a reply down to what is read aloud, and building the chime as a WAV in memory.
 */
#include "team/HandsFree.h"

#include "WavChecks.h"

#include <QtEndian>

#include <cmath>

#include <gtest/gtest.h>

namespace {

TEST(HandsFreeTest, SpokenAnswers)
{
    using A = HandsFree::Answer;
    // Case and punctuation don't count. A no wins over a yes in the same answer, so "yes no"
    // denies.
    const struct { const char *text; A answer; } cases[] = {
        {"yes", A::allow},
        {"Okay, go ahead!", A::allow},
        {"no, don't", A::deny},
        {"yes no", A::deny},
        {"Evet", A::allow},
        {"hayır", A::deny},
        {"yes I think that is fine", A::none}, // six words: a message
        {"maybe", A::none},
        {"", A::none},
        {"...", A::none},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HandsFree::parseAnswer(QString::fromUtf8(c.text)), c.answer) << c.text;
}

TEST(HandsFreeTest, SpeakableKeepsTwoSentencesOutsideCodeAndFilesLines)
{
    // The bold marks go but their word stays, while the Files line and the code block are dropped
    // whole.
    EXPECT_EQ(HandsFree::speakable("Fixed the **login** bug.\nFiles: a.swift\n```sh\nmake test\n```"),
              "Fixed the login bug.");
    EXPECT_EQ(HandsFree::speakable("# Done. Tests pass. Third one."), "Done. Tests pass.");
    EXPECT_EQ(HandsFree::speakable("Run `make` now."), "Run make now.");
    const QString longSentence = QString(300, 'a') + ".";
    const QString spoken = HandsFree::speakable(longSentence);
    // The sentence has 301 characters; it is cut to 240 and the ellipsis makes 241.
    EXPECT_EQ(spoken.size(), 241);
    EXPECT_TRUE(spoken.endsWith(QStringLiteral("…")));
    EXPECT_EQ(HandsFree::speakable("```only code```"), "");
}

TEST(HandsFreeTest, ChimeIsAWavOfTwoTonesPeakingAtSixTenths)
{
    const QByteArray &wav = HandsFree::chimeWav();
    // A header of 44 bytes, then 24255 samples of 2 bytes each, which is 48510. At 22050 samples a
    // second that lasts 1.1 seconds.
    ASSERT_EQ(wav.size(), 44 + 48510);
    expectMonoWavHeader(wav, 22050, 48510);
    int loudest = 0;
    for (int i = 0; i < 24255; ++i)
        loudest = std::max(loudest, std::abs(int(qFromLittleEndian<qint16>(wav.constData() + 44 + 2 * i))));
    // 0.6 * 32767 is 19660.2, cut to 19660. The peak has to be reached exactly, not just kept
    // under.
    EXPECT_EQ(loudest, int(0.6 * 32767));
    EXPECT_EQ(qFromLittleEndian<qint16>(wav.constData() + 44), 0) << "the first tone starts from silence";
}

} // namespace
