#pragma once

#include "platform/AudioRecorder.h"
#include "platform/RecordingPlayer.h"
#include "platform/SpeechQueue.h"
#include "platform/recognition/SpeechRecognizer.h"
#include "agents/VoiceRecorder.h"
#include "agents/VoiceRoom.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// A microphone that writes a small file for every recording and records what it was asked.
struct FakeMicrophone final
{
    bool works = true;
    // Stops wait for finishPendingStops() instead of finishing at once.
    bool slowStops = false;
    int made = 0;
    int stops = 0;
    QStringList files;
    QList<std::function<void()>> pendingStops;

    class Recorder;
    // The latest recorder made, while it lives.
    QPointer<Recorder> last;

    AudioRecorderFactory factory()
    {
        return [this]() -> std::unique_ptr<AudioRecorder> {
            ++made;
            auto recorder = std::make_unique<Recorder>(*this);
            last = recorder.get();
            return recorder;
        };
    }

    void finishPendingStops()
    {
        const auto stopsNow = pendingStops;
        pendingStops.clear();
        for (const auto &done : stopsNow)
            done();
    }

    class Recorder final : public AudioRecorder
    {
    public:
        explicit Recorder(FakeMicrophone &mic) : m_mic(mic) {}
        bool record(const QString &file) override
        {
            if (!m_mic.works)
                return false;
            QFile f(file);
            if (!f.open(QIODevice::WriteOnly))
                return false;
            f.write("fake audio");
            m_mic.files.append(file);
            return true;
        }
        void stop(std::function<void()> done) override
        {
            ++m_mic.stops;
            if (m_mic.slowStops)
                m_mic.pendingStops.append(std::move(done));
            else
                done();
        }
        void breakOff() { Q_EMIT failed(); }

    private:
        FakeMicrophone &m_mic;
    };
};

// Recognisers for the languages a test names: each file's text (by file name) answers once, a
// moment later; a file without a text answers with `failure` when set, else with nothing heard.
struct FakeRecognition final
{
    QStringList languages{QStringLiteral("en-US")};
    QHash<QString, QString> texts; // file name → text
    std::optional<QString> failure;
    // Answers wait for answerAll() instead of coming on the next turn of the event loop.
    bool holdAnswers = false;
    QList<std::function<void()>> held;
    QStringList asked;

    void install()
    {
        setSpeechRecognizerFactory([this](const QString &language) -> std::unique_ptr<SpeechRecognizer> {
            if (!languages.contains(language))
                return nullptr;
            return std::make_unique<Recognizer>(*this);
        });
    }
    static void uninstall() { setSpeechRecognizerFactory({}); }

    void answerAll()
    {
        const auto now = held;
        held.clear();
        for (const auto &answer : now)
            answer();
    }

    class Recognizer final : public SpeechRecognizer
    {
    public:
        explicit Recognizer(FakeRecognition &r) : m_r(r) {}
        void start(const std::optional<QString> &file, Callbacks callbacks) override
        {
            const QString name = file ? QFileInfo(*file).fileName() : QString();
            m_r.asked.append(name);
            const auto text = m_r.texts.value(name);
            const auto failure = m_r.failure;
            auto answer = [callbacks, text, failure] {
                if (text.isEmpty() && failure)
                    callbacks.failed(*failure);
                else
                    callbacks.result(text, true);
            };
            if (m_r.holdAnswers)
                m_r.held.append(answer);
            else
                QMetaObject::invokeMethod(qApp, answer, Qt::QueuedConnection);
        }
        void stop() override {}

    private:
        FakeRecognition &m_r;
    };
};

// Speech that records what it was asked to read; the test finishes utterances by hand.
class FakeSpeech final : public SpeechQueue
{
public:
    struct Said
    {
        int id;
        QString text;
        std::optional<QString> language;
    };

    int say(const QString &text, const std::optional<QString> &language) override
    {
        said.append({++m_last, text, language});
        queued.append(m_last);
        return m_last;
    }
    void stopNow() override
    {
        ++stops;
        queued.clear();
    }
    void finishNext()
    {
        if (!queued.isEmpty())
            Q_EMIT finished(queued.takeFirst());
    }
    QStringList texts() const
    {
        QStringList out;
        for (const Said &s : said)
            out.append(s.text);
        return out;
    }

    QList<Said> said;
    QList<int> queued;
    int stops = 0;

private:
    int m_last = 0;
};

// A players' factory whose players report as playing until stopped; files that do not exist
// do not play.
struct FakePlayers final
{
    int made = 0;
    QStringList played;

    RecordingPlayerFactory factory()
    {
        return [this]() -> std::unique_ptr<RecordingPlayer> {
            ++made;
            return std::make_unique<Player>(*this);
        };
    }

    class Player final : public RecordingPlayer
    {
    public:
        explicit Player(FakePlayers &p) : m_p(p) {}
        bool play(const QString &file) override
        {
            if (!QFile::exists(file))
                return false;
            m_p.played.append(file);
            m_playing = true;
            return true;
        }
        void stop() override { m_playing = false; }
        bool isPlaying() const override { return m_playing; }
        void end()
        {
            m_playing = false;
            Q_EMIT ended();
        }

    private:
        FakePlayers &m_p;
        bool m_playing = false;
    };
};

// A chat's voice side over a recorder of the test's own: approvals by member, a room that takes
// messages or not, and what was sent and answered.
class FakeVoiceRoom final : public VoiceRoom
{
public:
    explicit FakeVoiceRoom(VoiceRecorder &recorder) : m_recorder(recorder) {}

    struct Sent
    {
        QString text;
        bool queued;
        QString file;
    };

    VoiceRecorder &recorder() override { return m_recorder; }
    QString draft() const override { return m_state->draft; }
    void setDraft(const QString &draft) override { m_state->draft = draft; }
    bool canDeliver(const QString &) const override { return m_state->takesMessages; }
    bool isBusy() const override { return m_state->busy; }
    void send(const QString &text, bool queued, const QString &file) override
    {
        if (m_state->takesMessages)
            m_state->sent.append({text, queued, file});
    }
    bool voiceSession() const override { return m_state->voiceSession; }
    std::optional<Approval> pendingApproval() const override
    {
        if (m_state->approvals.isEmpty())
            return std::nullopt;
        return m_state->approvals.first();
    }
    std::optional<Approval> memberApproval(const QString &memberID) const override
    {
        for (const Approval &a : m_state->approvals) {
            if (a.memberID == memberID)
                return a;
        }
        return std::nullopt;
    }
    void answer(const QString &memberID, bool allow) override
    {
        for (qsizetype i = 0; i < m_state->approvals.size(); ++i) {
            if (m_state->approvals.at(i).memberID == memberID) {
                m_state->answers.append({m_state->approvals.takeAt(i).id, allow});
                return;
            }
        }
    }
    void setEventHandler(std::function<void(const TeamRoomEvent &)> handler) override { m_state->events = std::move(handler); }
    void setChime(std::function<void()> chime) override { m_state->chime = std::move(chime); }

    // Shared with the test after the room is handed over.
    struct State
    {
        QString draft;
        bool takesMessages = true;
        bool busy = false;
        bool voiceSession = true;
        QList<Approval> approvals;
        QList<std::pair<QString, bool>> answers; // approval id, allowed
        QList<Sent> sent;
        std::function<void(const TeamRoomEvent &)> events;
        std::function<void()> chime;
    };
    std::shared_ptr<State> state() const { return m_state; }

private:
    VoiceRecorder &m_recorder;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
