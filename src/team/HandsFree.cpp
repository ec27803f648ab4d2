/*
 * Turns talk-key presses and room events into recordings, answers, messages and speech. Key down
 * starts the recorder, key up stops it, and the transcript goes to heard(), which tries it as an
 * answer before sending it. In the other direction handle() reads events aloud, and once an
 * approval question has been spoken, listenForAnswer() opens the recorder by itself for a short
 * window. Both directions share m_answering, the question being answered, and m_asking, the
 * utterance that reads it. Room events arrive only after start().
 */
#include "team/HandsFree.h"

#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/LanguageDetector.h"
#include "platform/LaunchHooks.h"
#include "platform/Log.h"
#include "platform/WavFile.h"

#include <QList>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

// The app's one hands-free voice, whose talk key the views name.
HandsFree *s_app = nullptr;

} // namespace

// The parameter is already moved from when m_talkKey is made, so the key takes its factory from
// m_services. This needs m_services to stay declared ahead of m_talkKey.
HandsFree::HandsFree(std::unique_ptr<VoiceRoom> room, Services services, QObject *parent)
    : QObject(parent)
    , m_room(std::move(room))
    , m_services(std::move(services))
    , m_talkKey(new TalkKey(m_services.talkKeys, this))
{
    connect(m_talkKey, &TalkKey::pressed, this, &HandsFree::keyDown);
    connect(m_talkKey, &TalkKey::released, this, &HandsFree::keyUp);
    // A recording of ours that never started is told at once, wherever the person is.
    connect(&m_room->recorder(), &VoiceRecorder::problemChanged, this, [this] {
        const auto problem = m_room->recorder().problem();
        if (m_startedRecording && problem && !m_room->recorder().isRecording())
            tell(*problem);
        m_startedRecording = false;
    });
    connect(&m_room->recorder(), &VoiceRecorder::recordingChanged, this, [this] { m_startedRecording = false; });
}

SpeechQueue *HandsFree::speech()
{
    // Made at the first word: the speech engine stays unloaded until something is read aloud.
    if (!m_speech && m_services.speech) {
        m_speech = m_services.speech();
        if (m_speech) {
            connect(m_speech.get(), &SpeechQueue::finished, this, [this](int utterance) {
                // A newer question overwrites m_asking: if question 8 is queued while 7 is still
                // being read, the end of 7 is ignored and the end of 8 opens the window.
                if (!m_asking || *m_asking != utterance)
                    return;
                m_asking.reset();
                // Queued, so the recorder starts after the speech queue has finished emitting, not
                // inside its signal.
                QMetaObject::invokeMethod(this, &HandsFree::listenForAnswer, Qt::QueuedConnection);
            });
        }
    }
    return m_speech.get();
}

HandsFree::~HandsFree()
{
    if (s_app == this)
        s_app = nullptr;
    // The QPointer in these handlers turns null only in ~QObject, after the members are destroyed,
    // so the handlers are taken off here while everything still exists.
    if (m_started) {
        m_room->setEventHandler({});
        m_room->setChime({});
    }
}

void HandsFree::start()
{
    if (m_started)
        return;
    m_started = true;
    s_app = this;
    QPointer<HandsFree> self(this);
    m_room->setEventHandler([self](const TeamRoomEvent &event) {
        if (self)
            self->handle(event);
    });
    m_room->setChime([self] {
        if (self)
            self->playChime();
    });
    updateTalkKey();
}

bool HandsFree::talkKeyWanted()
{
    return Defaults::suite().optionalBoolean(QStringLiteral("teamTalkKey")).value_or(true);
}

QString HandsFree::talkKeySymbols()
{
    return s_app ? s_app->m_talkKey->label() : TalkKey::label(false);
}

bool HandsFree::talkKeyTaken()
{
    return s_app && s_app->m_talkKey->isTaken();
}

// Nothing here watches the setting or isWanted, so a change takes effect only when this is called
// again. An empty isWanted counts as yes.
void HandsFree::updateTalkKey()
{
    if (talkKeyWanted() && (!isWanted || isWanted()))
        m_talkKey->registerKey();
    else
        m_talkKey->unregisterKey();
}

// Asking can change state: the stored question is compared whole with the member's current one and
// dropped on a mismatch.
std::optional<VoiceRoom::Approval> HandsFree::answering()
{
    // Answered in the notch, allowed with the rest, or replaced by a newer question: stale.
    if (m_answering && m_room->memberApproval(m_answering->memberID) != m_answering)
        m_answering.reset();
    return m_answering;
}

void HandsFree::tell(const QString &text)
{
    if (say)
        say(text);
}

std::optional<QString> HandsFree::detectedLanguage(const QString &text)
{
    const auto found = detectLanguage(text);
    if (!found)
        return std::nullopt;
    return found->code.left(2);
}

// Returns the utterance's number, to be matched when its end is signalled, or 0 when there is no
// speech engine. Text whose language is not detected is read in the recognition language.
int HandsFree::speak(const QString &text)
{
    if (!speech())
        return 0;
    std::optional<QString> language = m_services.language ? m_services.language(text) : std::nullopt;
    if (!language)
        language = VoiceRecorder::recognitionLanguage().left(2);
    return m_speech->say(text, language);
}

void HandsFree::keyDown()
{
    if (LaunchHooks::talkKeyTest()) {
        logLine(QStringLiteral("talk key down"));
        return;
    }
    VoiceRecorder &recorder = m_room->recorder();
    if (recorder.isRecording() || recorder.isTranscribing())
        return;
    // m_speech is used directly, not through speech(), so a key press does not load the engine
    // just to silence it. Dropping m_asking keeps the cut-off question from opening its own
    // window, while m_answering stays, so what is said now can still answer it.
    if (m_speech) {
        m_speech->stopNow();
        m_asking.reset();
    }
    recorder.start();
    m_startedRecording = true;
    tell(answering() ? QStringLiteral("Listening · say allow or deny") : QStringLiteral("Listening · let go to send"));
}

void HandsFree::keyUp()
{
    VoiceRecorder &recorder = m_room->recorder();
    if (!recorder.isRecording()) {
        recorder.cancel();
        return;
    }
    // The transcript comes by callback, perhaps after this object is gone.
    QPointer<HandsFree> self(this);
    recorder.stop([self](const std::optional<VoiceRecorder::Recording> &recording) {
        if (self)
            self->heard(recording);
    });
}

void HandsFree::heard(const std::optional<VoiceRecorder::Recording> &recording)
{
    if (!recording) {
        tell(m_room->recorder().problem().value_or(QStringLiteral("Nothing was heard")));
        return;
    }
    // The question read aloud comes first, then whatever approval the room has pending, which
    // covers questions that were not spoken. With one waiting, "yes" allows it; with none, "yes"
    // goes to the team as a message, and so does "yes but run the tests first", which at six words
    // is too long for an answer.
    std::optional<VoiceRoom::Approval> target = answering();
    if (!target)
        target = m_room->pendingApproval();
    const Answer answer = parseAnswer(recording->text);
    if (target && answer != Answer::none && answerByVoice(*target, answer == Answer::allow))
        return;
    sendMessage(*recording);
}

void HandsFree::sendMessage(const VoiceRecorder::Recording &recording)
{
    if (m_room->canDeliver(recording.text)) {
        m_room->send(recording.text, false, recording.file);
        tell(QStringLiteral("Sent to the team"));
    } else {
        tell(QStringLiteral("Open the Team chat and choose a project first"));
    }
}

bool HandsFree::answerByVoice(const VoiceRoom::Approval &approval, bool allow)
{
    m_answering.reset();
    // Only while that very question still waits: a yes to nothing is no answer.
    if (m_room->memberApproval(approval.memberID) != approval)
        return false;
    m_room->answer(approval.memberID, allow);
    const QString said = allow ? QStringLiteral("Allowed") : QStringLiteral("Denied");
    tell(said);
    speak(said + QLatin1Char('.'));
    return true;
}

void HandsFree::handle(const TeamRoomEvent &event)
{
    // When nothing is to be read, an approval does not set m_answering either; a spoken answer
    // then finds its question through pendingApproval() in heard().
    if (!m_room->voiceSession() && !Defaults::suite().boolean(QStringLiteral("teamAlwaysSpeak")))
        return;
    switch (event.kind) {
    case TeamRoomEvent::Kind::said:
        // Only a member's own message is shortened by speakable(); hand-offs and notes are read
        // whole.
        speak(event.name + QStringLiteral(": ") + speakable(event.text));
        break;
    case TeamRoomEvent::Kind::handoff:
        speak(event.name + QStringLiteral(" asked ") + event.to + QStringLiteral(": ") + event.text);
        break;
    case TeamRoomEvent::Kind::note:
        speak(event.text);
        break;
    case TeamRoomEvent::Kind::approval: {
        // Bound to the question itself, so that its answer elsewhere ends the wait.
        const auto approval = m_room->memberApproval(event.name);
        // For this kind of event, name is the member's ID and to is the name that is spoken. If
        // the room has no approval for the member, the placeholder finds no match in answering()
        // and is dropped there.
        m_answering = approval.value_or(VoiceRoom::Approval{event.name, QString()});
        const int utterance =
            speak(event.to + QStringLiteral(" asks: ") + event.text + QStringLiteral(". Say allow, or deny."));
        // With 0 nothing is being read, so no end would come to open the window; m_answering is
        // set all the same, and the talk key still reaches the question.
        if (utterance)
            m_asking = utterance;
        break;
    }
    case TeamRoomEvent::Kind::done:
        break;
    }
}

void HandsFree::listenForAnswer()
{
    const auto waiting = answering();
    const auto pending = m_room->pendingApproval();
    // The question may have been settled while it was read, or another member's may be the pending
    // one; no window opens then.
    if (!waiting || !pending || pending->memberID != waiting->memberID)
        return;
    VoiceRecorder &recorder = m_room->recorder();
    if (recorder.isRecording())
        return;
    recorder.start();
    m_startedRecording = true;
    tell(QStringLiteral("Listening · say allow or deny"));
    QPointer<HandsFree> self(this);
    const VoiceRoom::Approval asked = *waiting;
    // The timer is not cancelled when the window ends early. If the person pressed and released
    // the talk key in the meantime, recording has stopped and the check makes this a no-op.
    Clock::instance().schedule(answerWindowMs, [self, asked] {
        if (!self || !self->m_room->recorder().isRecording() || self->answering() != asked)
            return;
        self->m_room->recorder().stop([self, asked](const std::optional<VoiceRecorder::Recording> &recording) {
            if (!self)
                return;
            const Answer answer = recording ? parseAnswer(recording->text) : Answer::none;
            // Here the microphone opened by itself, so words that are neither yes nor no get a
            // spoken hint, where heard() would send them to the team. A clear answer whose
            // question has gone still goes out as a message.
            if (answer != Answer::none) {
                if (!self->answerByVoice(asked, answer == Answer::allow))
                    self->sendMessage(*recording);
                return;
            }
            self->speak(QStringLiteral("I didn't catch that. Answer in the notch, or hold ") + self->m_talkKey->spokenName()
                        + QStringLiteral(" and say allow or deny."));
        });
    });
}

void HandsFree::playChime()
{
    // Made once and kept; a failed attempt leaves m_chime empty, so the next chime tries again.
    if (!m_chime) {
        if (!m_services.sounds)
            return;
        m_chime = m_services.sounds(chimeWav());
        if (!m_chime)
            return;
    }
    m_chime->stop();
    m_chime->play(0.5);
}

HandsFree::Answer HandsFree::parseAnswer(const QString &text)
{
    QStringList words;
    QString word;
    // Whatever is not a letter ends a word, so "don't allow" becomes don, t and allow, and don
    // makes it a denial. toLower() ignores the locale, so HAYIR becomes hayir, which the deny list
    // holds beside the dotless spelling.
    for (const QChar c : text.toLower()) {
        if (c.isLetter()) {
            word += c;
        } else if (!word.isEmpty()) {
            words.append(word);
            word.clear();
        }
    }
    if (!word.isEmpty())
        words.append(word);
    if (words.isEmpty() || words.size() > 5)
        return Answer::none;
    static const QStringList allow{"allow", "yes", "yeah", "yep", "ok", "okay", "sure", "go",
                                   "approve", "evet", "izin", "tamam", "olur", "onayla", "onay"};
    static const QStringList deny{"deny", "no", "nope", "stop", "dont", "don", "reject",
                                  QStringLiteral("hayır"), "hayir", "yok", "reddet", "dur", "olmaz"};
    if (std::any_of(words.cbegin(), words.cend(), [](const QString &w) { return deny.contains(w); }))
        return Answer::deny;
    if (std::any_of(words.cbegin(), words.cend(), [](const QString &w) { return allow.contains(w); }))
        return Answer::allow;
    return Answer::none;
}

QString HandsFree::speakable(const QString &text)
{
    // Splitting at the fences puts prose at even indexes and code at odd ones, so stepping by two
    // skips the code. A fence that is not closed drops everything after it.
    const QStringList pieces = text.split(QStringLiteral("```"));
    QStringList outside;
    for (int i = 0; i < pieces.size(); i += 2)
        outside.append(pieces.at(i));
    QStringList lines;
    for (const QString &line : outside.join(QLatin1Char(' ')).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!line.toLower().startsWith(QStringLiteral("files:")))
            lines.append(line);
    }
    QString plain = lines.join(QLatin1Char(' '));
    plain.remove(QLatin1Char('`'));
    plain.remove(QStringLiteral("**"));
    plain.remove(QLatin1Char('#'));

    QStringList sentences;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Sentence, plain);
    qsizetype start = 0;
    // Blank stretches do not count towards the two sentences, and the finder returns -1 at the end
    // of a shorter text.
    while (sentences.size() < 2) {
        const qsizetype end = finder.toNextBoundary();
        if (end < 0)
            break;
        const QString sentence = plain.mid(start, end - start).trimmed();
        if (!sentence.isEmpty())
            sentences.append(sentence);
        start = end;
    }
    QString out = sentences.join(QLatin1Char(' '));
    // The ellipsis comes on top of the cap, so a cut text is 241 characters long.
    if (out.size() > 240)
        out = out.left(240) + QStringLiteral("…");
    return out;
}

const QByteArray &HandsFree::chimeWav()
{
    static const QByteArray wav = [] {
        // 24255 samples at 22050 a second make 1.1 seconds.
        constexpr int rate = 22050;
        constexpr int count = 24255;
        std::vector<double> samples(count, 0.0);
        const struct { double start, frequency; } tones[] = {{0.0, 1318.5}, {0.14, 1760.0}};
        for (const auto &tone : tones) {
            for (int i = int(tone.start * rate); i < count; ++i) {
                const double t = double(i) / rate - tone.start;
                // Each tone rises over 6 ms, about 132 samples, to avoid a click, then decays.
                // After 1.1 seconds the first is down to about 0.2 percent, so the end of the
                // buffer is no audible cut.
                const double envelope = std::min(t / 0.006, 1.0) * std::exp(-5.5 * t);
                const double f = tone.frequency;
                samples[i] += (std::sin(2 * std::numbers::pi * f * t) + 0.25 * std::sin(2 * std::numbers::pi * 2 * f * t))
                              * envelope;
            }
        }
        double peak = 0;
        for (const double s : samples)
            peak = std::max(peak, std::abs(s));
        if (peak == 0)
            peak = 1;

        QByteArray pcm(count * 2, '\0');
        // Dividing by the peak first keeps the overlapping tones within 16 bits: the loudest
        // sample becomes 0.6 times 32767, about 19660. WAV wants little-endian samples whatever
        // the machine's own order.
        for (int i = 0; i < count; ++i)
            qToLittleEndian(quint16(qint16(samples[size_t(i)] / peak * 0.6 * 32767)), pcm.data() + 2 * i);
        return monoWav(pcm, rate);
    }();
    return wav;
}
