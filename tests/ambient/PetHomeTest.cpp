/*
 * Exercises the pets' stored preferences and their purr. Settings go through a shared Defaults
 * suite, and most tests read the file back through a second Defaults object to prove that a setter
 * saved its value and not just kept it in memory. The sound tests give PetHome a fake player
 * factory that counts players and plays, and the last one inspects the generated WAV bytes.
 */
#include "ambient/PetHome.h"

#include "FakeSoundPlayer.h"
#include "TestEnvironment.h"
#include "WavChecks.h"

#include "platform/Defaults.h"

#include <QSignalSpy>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

class PetHomeTest : public DataFolderTest
{
protected:
    Defaults &suite() { return Defaults::suite(); }
    // A fresh read of what the settings file holds.
    std::unique_ptr<Defaults> reread()
    {
        // The sync comes first, as the new object sees only what has reached the file.
        suite().sync();
        return std::make_unique<Defaults>(suite().filePath());
    }
    FakeSound sound;
};

using Kinds = QList<PetKind>;
constexpr PetKind cat = PetKind::cat;
constexpr PetKind dog = PetKind::dog;

TEST_F(PetHomeTest, KindsReadBackByTheirExactNames)
{
    EXPECT_EQ(petKindFromRawValue(QStringLiteral("dog")), dog);
    EXPECT_EQ(petKindFromRawValue(QStringLiteral("Cat")), std::nullopt);
    EXPECT_EQ(kAllPetKinds.front(), cat);
}

TEST_F(PetHomeTest, ThePetsComeFromTheSettingsFile)
{
    struct Case
    {
        const char *name;
        std::optional<QStringList> animals;
        std::optional<QString> kind;
        Kinds expected;
    };
    // The list wins over the older single key whenever it is stored, even when empty. Its names
    // are deduplicated, put in kind order and dropped if unknown, which can leave no pets. An
    // unknown name under the older key gives the cat instead.
    const Case cases[] = {
        {"repeats and unknown names", QStringList{"dog", "cat", "dog", "fox"}, std::nullopt, {cat, dog}},
        {"an empty list is no pets", QStringList{}, QStringLiteral("dog"), {}},
        {"a one-item list", QStringList{"dog"}, std::nullopt, {dog}},
        {"only unknown names", QStringList{"Cat"}, std::nullopt, {}},
        {"the older key", std::nullopt, QStringLiteral("dog"), {dog}},
        {"the older key capitalised", std::nullopt, QStringLiteral("Dog"), {cat}},
        {"nothing stored", std::nullopt, std::nullopt, {cat}},
    };
    for (const Case &c : cases) {
        // Both keys are cleared so that a case without a value does not inherit the previous
        // one's.
        suite().remove(QStringLiteral("petAnimals"));
        suite().remove(QStringLiteral("petKind"));
        if (c.animals)
            suite().setStringList(QStringLiteral("petAnimals"), *c.animals);
        if (c.kind)
            suite().setString(QStringLiteral("petKind"), *c.kind);
        const auto file = reread();
        PetHome home(*file, sound.factory());
        EXPECT_EQ(home.animals(), c.expected) << c.name;
    }
}

TEST_F(PetHomeTest, SoundAndNotchDefaultsAndEverySaveIsWritten)
{
    {
        PetHome home(suite(), sound.factory());
        EXPECT_TRUE(home.sound());
        EXPECT_FALSE(home.inNotch());
        EXPECT_EQ(home.left.at(cat), (PetHome::Left{0.42, false, false}));
        EXPECT_EQ(home.left.at(dog).place, 0.7);
        EXPECT_FALSE(home.leftAt.has_value());

        QSignalSpy soundSpy(&home, &PetHome::soundChanged);
        home.setSound(true);
        // Setting the current value sends no signal but still writes, which turns a default into a
        // stored choice.
        EXPECT_EQ(soundSpy.count(), 0);
        EXPECT_EQ(reread()->optionalBoolean(QStringLiteral("petSound")), true) << "the same value still saves";
        home.setSound(false);
        home.setInNotch(true);
        EXPECT_EQ(soundSpy.count(), 1);
    }
    const auto file = reread();
    PetHome again(*file, sound.factory());
    EXPECT_FALSE(again.sound());
    EXPECT_TRUE(again.inNotch());
}

TEST_F(PetHomeTest, ToggleKeepsKindOrderAndMayLeaveNoPets)
{
    suite().setStringList(QStringLiteral("petAnimals"), {QStringLiteral("dog")});
    PetHome home(suite(), sound.factory());
    QSignalSpy spy(&home, &PetHome::animalsChanged);
    home.toggle(cat);
    // The cat was added last but comes first, because the list follows the kind order and not the
    // order of clicks.
    EXPECT_EQ(home.animals(), (Kinds{cat, dog}));
    home.toggle(dog);
    EXPECT_EQ(home.animals(), (Kinds{cat}));
    EXPECT_EQ(reread()->stringList(QStringLiteral("petAnimals")), QStringList{QStringLiteral("cat")});
    home.toggle(cat);
    EXPECT_TRUE(home.animals().isEmpty());
    EXPECT_EQ(spy.count(), 3);
    EXPECT_EQ(reread()->stringList(QStringLiteral("petAnimals")), QStringList{});
    suite().setString(QStringLiteral("petKind"), QStringLiteral("dog"));
    const auto file = reread();
    // A stored empty list means no pets, so the older key must not bring the dog back.
    EXPECT_TRUE(PetHome(*file, sound.factory()).animals().isEmpty());
}

TEST_F(PetHomeTest, OnePurrAtATimeAndSilentWhenOff)
{
    PetHome home(suite(), sound.factory());
    home.playSound();
    home.playSound();
    EXPECT_EQ(sound.made, 1);
    EXPECT_EQ(sound.plays, 1) << "a purr is never doubled";
    EXPECT_EQ(sound.volume, 0.5);
    EXPECT_EQ(sound.wav, PetHome::makeSound());
    // The fake counts as playing until the test says otherwise; this stands for the purr running
    // out.
    sound.playing = false;
    home.playSound();
    EXPECT_EQ(sound.plays, 2);
    EXPECT_EQ(sound.made, 1) << "the player is kept";
    // With the player idle again, the silence below can only come from the sound switch.
    sound.playing = false;
    home.setSound(false);
    home.playSound();
    EXPECT_EQ(sound.plays, 2);

    FakeSound none;
    none.canPlay = false;
    PetHome silent(suite(), none.factory());
    // The switch was saved as off in the same suite above, so it is turned on here to leave the
    // missing player as the only reason for silence.
    silent.setSound(true);
    silent.playSound();
    EXPECT_EQ(silent.player(), nullptr);
    none.canPlay = true;
    silent.playSound();
    EXPECT_EQ(none.plays, 1) << "the next click tries again";
}

TEST_F(PetHomeTest, ThePurrIsAWavScaledToItsOwnPeak)
{
    const QByteArray &wav = PetHome::makeSound();
    // 44 header bytes plus 70560 samples of 2 bytes make 141164, which is 3.2 s at 22050 samples a
    // second. It is asserted first because the loop below reads up to the last byte.
    ASSERT_EQ(wav.size(), 141164);
    expectMonoWavHeader(wav, 22050, 141120);
    int peak = 0;
    for (int i = 0; i < 70560; ++i)
        peak = std::max(peak, std::abs(int(qFromLittleEndian<qint16>(wav.constData() + 44 + 2 * i))));
    EXPECT_EQ(qFromLittleEndian<qint16>(wav.constData() + 44), 0) << "the fade-in starts silent";
    // The loudest sample stays just under 70 % of the 16-bit maximum of 32767.
    EXPECT_EQ(peak, 22936);
}

} // namespace
