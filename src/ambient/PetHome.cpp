/*
 * Holds the choice of pets, the sound switch and the notch switch in memory, read from the
 * settings at construction and written back on each set. Signals go out after the write and only
 * for a real change, so a listener finds the new value already stored. The purr is computed as
 * samples rather than loaded, and played through a player created on first use.
 */
#include "ambient/PetHome.h"

#include "platform/Defaults.h"
#include "platform/WavFile.h"

#include <QStringList>
#include <QtEndian>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

const QString kAnimalsKey = QStringLiteral("petAnimals");
const QString kKindKey = QStringLiteral("petKind");
const QString kSoundKey = QStringLiteral("petSound");
const QString kInNotchKey = QStringLiteral("petInNotch");

// Filtering the fixed list of kinds drops duplicates and gives one order, which lets setAnimals
// detect a change by comparing lists.
QList<PetKind> inKindOrder(const auto &contains)
{
    QList<PetKind> kinds;
    for (PetKind kind : kAllPetKinds)
        if (contains(kind))
            kinds.append(kind);
    return kinds;
}

QList<PetKind> storedAnimals(const Defaults &suite)
{
    // A stored list decides alone, even if it names no known kind and so leaves no pets. Without
    // one the single-kind key is read, and anything but a dog means a cat.
    if (const auto names = suite.stringList(kAnimalsKey))
        return inKindOrder([&](PetKind kind) { return names->contains(petKindRawValue(kind)); });
    if (suite.string(kKindKey) == QStringLiteral("dog"))
        return {PetKind::dog};
    return {PetKind::cat};
}

} // namespace

PetHome::PetHome(Defaults &suite, SoundPlayerFactory makePlayer, QObject *parent)
    : QObject(parent)
    , m_suite(suite)
    , m_makePlayer(std::move(makePlayer))
    , m_animals(storedAnimals(suite))
    , m_sound(suite.optionalBoolean(kSoundKey).value_or(true))
    , m_inNotch(suite.boolean(kInNotchKey))
{
}

PetHome::~PetHome() = default;

void PetHome::setAnimals(const QList<PetKind> &animals)
{
    const QList<PetKind> ordered = inKindOrder([&](PetKind kind) { return animals.contains(kind); });
    const bool changed = ordered != m_animals;
    m_animals = ordered;
    saveAnimals();
    if (changed)
        emit animalsChanged();
}

void PetHome::setSound(bool sound)
{
    const bool changed = sound != m_sound;
    m_sound = sound;
    m_suite.setBoolean(kSoundKey, sound);
    if (changed)
        emit soundChanged();
}

void PetHome::setInNotch(bool inNotch)
{
    const bool changed = inNotch != m_inNotch;
    m_inNotch = inNotch;
    m_suite.setBoolean(kInNotchKey, inNotch);
    if (changed)
        emit inNotchChanged();
}

void PetHome::toggle(PetKind kind)
{
    if (!has(kind)) {
        setAnimals(inKindOrder([&](PetKind k) { return k == kind || has(k); }));
        return;
    }
    m_animals.removeAll(kind);
    saveAnimals();
    emit animalsChanged();
}

void PetHome::saveAnimals()
{
    QStringList names;
    for (PetKind kind : m_animals)
        names.append(petKindRawValue(kind));
    m_suite.setStringList(kAnimalsKey, names);
}

void PetHome::playSound()
{
    if (!m_sound)
        return;
    if (m_player && m_player->isPlaying())
        return;
    // If the factory yields no player, the member stays empty and the next call tries again.
    if (!m_player && m_makePlayer)
        m_player = m_makePlayer(makeSound());
    if (!m_player)
        return;
    m_player->play(0.5);
}

namespace {

QByteArray buildPurr()
{
    constexpr int kRate = 22050;
    // 70560 samples at 22050 a second last 3.2 s, two whole cycles of 1.6 s. The fade-out below
    // also uses 3.2, so the two must change together.
    constexpr int kCount = 70560;
    constexpr double kPi = std::numbers::pi;
    std::vector<double> raw(kCount);
    quint64 x = 0x9E3779B97F4A7C15ull;
    double n = 0;
    double c = 0;
    double peak = 0;
    for (int i = 0; i < kCount; ++i) {
        const double t = double(i) / kRate;
        // Relies on unsigned wrap-around, and the fixed seed makes the noise repeat from run to
        // run. The top 31 bits scale to the range -1 up to but not including 1.
        x = x * 6364136223846793005ull + 1442695040888963407ull;
        const double r = double(x >> 33) * std::ldexp(1.0, -30) - 1;
        n = n + 0.09 * (r - n);
        const double d = std::fmod(t, 1.6);
        double f, a, s;
        if (d < 0.7) {
            f = 27;
            a = 1.0;
            s = std::sin(kPi * d / 0.7);
        } else {
            f = 23;
            a = 0.7;
            s = std::sin(kPi * (d - 0.7) / 0.9);
        }
        // Adding up the phase keeps the pulses continuous when f switches between 27 and 23. At
        // each wrap p jumps back to about 1 and then decays.
        c = c + f / kRate;
        if (c >= 1)
            c = c - 1;
        const double p = std::exp(-6 * c);
        const double h = 0.25 * std::sin(2 * kPi * f * 4 * t) + 0.12 * std::sin(2 * kPi * f * 7 * t);
        const double fadeIn = std::min(t / 0.2, 1.0);
        const double fadeOut = std::min(2 * (3.2 - t), 1.0);
        raw[size_t(i)] = a * (0.75 * s + 0.25) * (2.6 * n + h) * p * fadeIn * fadeOut;
        peak = std::max(peak, std::abs(raw[size_t(i)]));
    }

    QByteArray pcm(kCount * 2, '\0');
    for (int i = 0; i < kCount; ++i) {
        // Brings the loudest sample to 0.7 of the 16-bit range, about 22936, so the cast cannot
        // overflow; a silent buffer stays at zero instead of dividing by zero.
        const double scaled = peak > 0 ? raw[size_t(i)] / peak * (0.7 * 32767) : 0;
        qToLittleEndian(quint16(qint16(std::trunc(scaled))), pcm.data() + 2 * i);
    }
    return monoWav(pcm, kRate);
}

} // namespace

const QByteArray &PetHome::makeSound()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QByteArray sound = buildPurr();
    return sound;
}
