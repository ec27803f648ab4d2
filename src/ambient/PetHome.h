#pragma once

#include "ambient/PetSprites.h"
#include "platform/SoundPlayer.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>

#include <map>
#include <memory>
#include <optional>

class Defaults;

// The pet settings, where each pet was when the room last closed (memory only), and the purr.
// Main thread only.
class PetHome final : public QObject
{
    Q_OBJECT

public:
    struct Left
    {
        double place = 0;
        bool asleep = false;
        bool facingLeft = false;

        friend bool operator==(const Left &, const Left &) = default;
    };

    // Reads "petAnimals" (else the older "petKind"), "petSound" and "petInNotch" from the suite.
    PetHome(Defaults &suite, SoundPlayerFactory makePlayer, QObject *parent = nullptr);
    ~PetHome() override;

    // Each kind at most once, in kind order; empty means no pets anywhere.
    QList<PetKind> animals() const { return m_animals; }
    bool sound() const { return m_sound; }
    bool inNotch() const { return m_inNotch; }
    // Every assignment saves, also of the same value; only a change notifies.
    void setAnimals(const QList<PetKind> &animals);
    void setSound(bool sound);
    void setInNotch(bool inNotch);

    bool has(PetKind kind) const { return m_animals.contains(kind); }
    void toggle(PetKind kind);

    // The purr, unless sounds are off or it is already playing.
    void playSound();
    SoundPlayer *player() const { return m_player.get(); }

    std::map<PetKind, Left> left{{PetKind::cat, {0.42, false, false}}, {PetKind::dog, {0.7, false, false}}};
    std::optional<QDateTime> leftAt;

    // 3.2 s of 16-bit mono PCM at 22,050 Hz in a WAV file, built once per process.
    static const QByteArray &makeSound();

signals:
    void animalsChanged();
    void soundChanged();
    void inNotchChanged();

private:
    void saveAnimals();

    Defaults &m_suite;
    SoundPlayerFactory m_makePlayer;
    QList<PetKind> m_animals;
    bool m_sound = true;
    bool m_inNotch = false;
    std::unique_ptr<SoundPlayer> m_player;
};
