#pragma once

#include "platform/SoundPlayer.h"
#include "platform/SpeechQueue.h"
#include "team/TalkKey.h"
#include "agents/TeamChat.h"
#include "agents/VoiceRecorder.h"
#include "agents/VoiceRoom.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// Talking to the team chat from anywhere: holding the talk key records the person, letting go
// sends the transcript to the current team chat, or answers a member's approval question with a
// spoken yes or no. While the person talks this way, replies, hand-offs, notes and questions are
// read aloud; a finished request chimes. One per app. Main thread only.
class HandsFree final : public QObject
{
    Q_OBJECT

public:
    enum class Answer { none, allow, deny };

    struct Services
    {
        TalkKey::Factory talkKeys = makeTalkHotKey;
        std::function<std::unique_ptr<SpeechQueue>()> speech = makeSystemSpeechQueue;
        SoundPlayerFactory sounds = makeSystemSoundPlayer;
        // A text's language as a two-letter code, or nothing.
        std::function<std::optional<QString>(const QString &text)> language = detectedLanguage;
    };

    HandsFree(std::unique_ptr<VoiceRoom> room, Services services, QObject *parent = nullptr);
    ~HandsFree() override;

    // A short status line for the person (the app shows it on the notch).
    std::function<void(const QString &)> say;
    // Whether hands-free may be on at all (the app: the agents feature).
    std::function<bool()> isWanted = [] { return true; };

    // Takes the chat's team events and its chime, and holds the talk key when wanted.
    void start();
    // Holds or lets go of the talk key after a change of "teamTalkKey" or of `isWanted`.
    void updateTalkKey();
    void playChime();

    // The member whose approval question was read aloud and who waits for a spoken answer, for
    // as long as that very approval is pending.
    std::optional<VoiceRoom::Approval> answering();
    TalkKey &talkKey() { return *m_talkKey; }
    VoiceRoom &room() { return *m_room; }

    // The key's parts, the team event, and the speech's end (public for their tests).
    void keyDown();
    void keyUp();
    void handle(const TeamRoomEvent &event);
    void listenForAnswer();

    // "teamTalkKey": on when absent.
    static bool talkKeyWanted();
    // The app's talk key as the views write it ("Ctrl+Alt+Space" before hands-free exists).
    static QString talkKeySymbols();
    static bool talkKeyTaken();
    // The listening window after a question read aloud.
    static constexpr qint64 answerWindowMs = 4000;

    // Up to five words; a deny word wins over an allow word. English and Turkish.
    static Answer parseAnswer(const QString &text);
    // The first two sentences outside code fences and "files:" lines, without Markdown marks,
    // at most 240 characters and "…".
    static QString speakable(const QString &text);
    // The done chime as a 16-bit mono WAV file at 22,050 Hz: two bell tones, peak at 0.6.
    static const QByteArray &chimeWav();
    static std::optional<QString> detectedLanguage(const QString &text);

private:
    void heard(const std::optional<VoiceRecorder::Recording> &recording);
    bool answerByVoice(const VoiceRoom::Approval &approval, bool allow);
    void sendMessage(const VoiceRecorder::Recording &recording);
    SpeechQueue *speech();
    int speak(const QString &text);
    void tell(const QString &text);

    std::unique_ptr<VoiceRoom> m_room;
    Services m_services;
    TalkKey *m_talkKey;
    std::unique_ptr<SpeechQueue> m_speech;
    std::unique_ptr<SoundPlayer> m_chime;
    std::optional<VoiceRoom::Approval> m_answering;
    std::optional<int> m_asking;
    bool m_started = false;
    // Hands-free asked the recorder to start and it has not begun yet.
    bool m_startedRecording = false;
};
