#include "team/HandsFree.h"

#include <QtEndian>

#include <cmath>

#include <gtest/gtest.h>

namespace {

TEST(HandsFreeTest, SpokenAnswers)
{
    using A = HandsFree::Answer;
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
    EXPECT_EQ(HandsFree::speakable("Fixed the **login** bug.\nFiles: a.swift\n```sh\nmake test\n```"),
              "Fixed the login bug.");
    EXPECT_EQ(HandsFree::speakable("# Done. Tests pass. Third one."), "Done. Tests pass.");
    EXPECT_EQ(HandsFree::speakable("Run `make` now."), "Run make now.");
    const QString longSentence = QString(300, 'a') + ".";
    const QString spoken = HandsFree::speakable(longSentence);
    EXPECT_EQ(spoken.size(), 241);
    EXPECT_TRUE(spoken.endsWith(QStringLiteral("…")));
    EXPECT_EQ(HandsFree::speakable("```only code```"), "");
}

TEST(HandsFreeTest, ChimeIsAWavOfTwoTonesPeakingAtSixTenths)
{
    const QByteArray &wav = HandsFree::chimeWav();
    ASSERT_EQ(wav.size(), 44 + 48510);
    const auto u32 = [&](int at) { return qFromLittleEndian<quint32>(wav.constData() + at); };
    const auto u16 = [&](int at) { return qFromLittleEndian<quint16>(wav.constData() + at); };
    EXPECT_EQ(wav.left(4), "RIFF");
    EXPECT_EQ(u32(4), 48546u);
    EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32(16), 16u);
    EXPECT_EQ(u16(20), 1);
    EXPECT_EQ(u16(22), 1);
    EXPECT_EQ(u32(24), 22050u);
    EXPECT_EQ(u32(28), 44100u);
    EXPECT_EQ(u16(32), 2);
    EXPECT_EQ(u16(34), 16);
    EXPECT_EQ(wav.mid(36, 4), "data");
    EXPECT_EQ(u32(40), 48510u);
    int loudest = 0;
    for (int i = 0; i < 24255; ++i)
        loudest = std::max(loudest, std::abs(int(qFromLittleEndian<qint16>(wav.constData() + 44 + 2 * i))));
    EXPECT_EQ(loudest, int(0.6 * 32767));
    EXPECT_EQ(qFromLittleEndian<qint16>(wav.constData() + 44), 0) << "the first tone starts from silence";
}

} // namespace
