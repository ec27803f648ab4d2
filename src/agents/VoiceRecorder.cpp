/*
 * Takes a voice message from the microphone to text. start queues beginRecording, which makes a
 * recorder and fills m_recorder, m_file and m_startedAt together; stop and cancel detach that
 * recorder through letGo, and stop then hands the finished file to transcribe. As letGo clears the
 * recording's state at once, a new recording can begin while earlier ones are still being
 * transcribed, and m_transcribing counts those. Failures end up as a sentence in m_problem.
 */
#include "agents/VoiceRecorder.h"

#include "platform/Clock.h"
#include "platform/Defaults.h"
#include "platform/Log.h"
#include "platform/recognition/SpeechRecognizer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QUuid>

VoiceRecorder::VoiceRecorder(const QString &dataFolder, AudioRecorderFactory recorders, QObject *parent)
    : QObject(parent)
    , m_dataFolder(dataFolder)
    , m_recorders(std::move(recorders))
{
}

VoiceRecorder::~VoiceRecorder() = default;

void VoiceRecorder::setProblem(const std::optional<QString> &problem)
{
    if (m_problem == problem)
        return;
    m_problem = problem;
    Q_EMIT problemChanged();
}

// The signal follows the yes-or-no state, not the count: going from 1 to 2 is silent, going from 1
// to 0 is announced.
void VoiceRecorder::setTranscribing(int count)
{
    const bool was = isTranscribing();
    m_transcribing = count;
    if (was != isTranscribing())
        Q_EMIT transcribingChanged();
}

void VoiceRecorder::start()
{
    // Clears the last problem even when a recording is already running or starting.
    setProblem(std::nullopt);
    if (isRecording() || m_starting)
        return;
    // Linux asks no microphone permission; the answer still comes a moment later, as it would
    // from a prompt, so a stop or cancel in between is honoured the same way.
    m_starting = true;
    QMetaObject::invokeMethod(this, &VoiceRecorder::beginRecording, Qt::QueuedConnection);
}

void VoiceRecorder::beginRecording()
{
    // A stop or cancel has cleared the flag in the meantime. After start, cancel and start again,
    // two calls are queued; the first takes the flag and the second returns here, so one recording
    // begins.
    if (!m_starting)
        return;
    m_starting = false;
    const QString file = voiceFolder() + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
                         + QStringLiteral(".m4a");
    // The recorder stays local until it is recording, so a failed start destroys it and leaves
    // isRecording false.
    std::unique_ptr<AudioRecorder> recorder = m_recorders ? m_recorders() : nullptr;
    if (!recorder || !recorder->record(file)) {
        logLine(QStringLiteral("voice message: no microphone could record"));
        setProblem(QStringLiteral("The microphone didn't start."));
        return;
    }
    connect(recorder.get(), &AudioRecorder::failed, this, [this] {
        // Copied first, because reset clears m_file and the broken recording still has to be
        // deleted.
        const std::optional<QString> file = m_file;
        reset();
        if (file)
            QFile::remove(*file);
        logLine(QStringLiteral("voice message: the recording broke off"));
        setProblem(QStringLiteral("The microphone didn't start."));
    });
    // All three are set before the signal, so a listener sees the complete state.
    m_recorder = std::move(recorder);
    m_file = file;
    m_startedAt = Clock::instance().now();
    Q_EMIT recordingChanged();
}

void VoiceRecorder::reset()
{
    if (!m_recorder && !m_file && !m_startedAt)
        return;
    if (m_recorder) {
        m_recorder->disconnect(this);
        // reset can run inside the recorder's own failed signal, where deleting it at once would
        // destroy the sender in the middle of its call.
        m_recorder.release()->deleteLater();
    }
    m_file.reset();
    m_startedAt.reset();
    Q_EMIT recordingChanged();
}

void VoiceRecorder::stop(Stopped done)
{
    // Calls off a start that is still queued; `done` then gets nothing, right away, and no problem
    // is set.
    m_starting = false;
    if (!m_recorder || !m_file) {
        done(std::nullopt);
        return;
    }
    // Taken before letGo, which clears m_file.
    const QString file = *m_file;
    AudioRecorder *recorder = letGo();
    setTranscribing(m_transcribing + 1);
    // transcribe is static and can outlast this object, so its answer checks this pointer before
    // touching a member. `done` is still called when the object is gone.
    QPointer<VoiceRecorder> self(this);
    recorder->stop([self, recorder, file, done = std::move(done)]() mutable {
        recorder->deleteLater();
        transcribe(file, [self, file, done = std::move(done)](const Transcript &transcript) {
            if (!self) {
                done(std::nullopt);
                return;
            }
            self->setTranscribing(self->m_transcribing - 1);
            if (!transcript.text) {
                self->setProblem(transcript.failure);
                done(std::nullopt);
                return;
            }
            const QString text = transcript.text->trimmed();
            // Text of white space alone counts as no message.
            if (text.isEmpty()) {
                self->setProblem(QStringLiteral("Nothing was heard."));
                done(std::nullopt);
                return;
            }
            done(Recording{QFileInfo(file).fileName(), text});
        });
    });
}

void VoiceRecorder::cancel()
{
    m_starting = false;
    if (!m_recorder) {
        reset();
        return;
    }
    const std::optional<QString> file = m_file;
    AudioRecorder *recorder = letGo();
    // The file goes once the recorder has let go of it.
    recorder->stop([recorder, file] {
        recorder->deleteLater();
        if (file)
            QFile::remove(*file);
    });
}

// Needs a running recorder; both callers check for one first.
AudioRecorder *VoiceRecorder::letGo()
{
    // It stays a child of this recorder until its file is complete, and goes then.
    AudioRecorder *recorder = m_recorder.release();
    // The failed handler acts on the current m_file, so a late failure of this recorder would
    // otherwise end, and delete, a newer recording.
    recorder->disconnect(this);
    recorder->setParent(this);
    m_file.reset();
    m_startedAt.reset();
    Q_EMIT recordingChanged();
    return recorder;
}

QString VoiceRecorder::voiceFolder() const
{
    const QString folder = m_dataFolder + QStringLiteral("/Chat/Voice");
    QDir().mkpath(folder);
    return folder;
}

QString VoiceRecorder::recognitionLanguage()
{
    if (const auto stored = Defaults::suite().string(QStringLiteral("voiceLanguage")))
        return *stored;
    const QStringList preferred = QLocale::system().uiLanguages();
    // "C" is the plain locale and names no spoken language.
    if (!preferred.isEmpty() && preferred.first() != QStringLiteral("C"))
        return preferred.first();
    return QStringLiteral("en-US");
}

QString VoiceRecorder::languageName(const QString &identifier)
{
    const QLocale locale(identifier);
    // QLocale turns an identifier it can't read into the C locale, so the identifier itself is
    // shown. The region is dropped: "de-DE" gives "German".
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return identifier;
    return QLocale::languageToString(locale.language());
}

void VoiceRecorder::transcribe(const QString &file, Transcribed done)
{
    const QString language = recognitionLanguage();
    std::shared_ptr<SpeechRecognizer> recognizer = makeSpeechRecognizer(language);
    if (!recognizer) {
        // Here `done` is called before transcribe returns, so callers must be ready for the answer
        // by then.
        done({std::nullopt, QStringLiteral("This computer can't recognise ") + languageName(language)
                                + QStringLiteral(" speech. Pick another language in Settings › AI.")});
        return;
    }
    // Each pass answers once; the recognizer is let go after its callback has returned.
    auto answered = std::make_shared<bool>(false);
    // Copies of finish share this holder, which keeps the recognizer alive after this function
    // returns; emptying it once lets go for all of them.
    auto holder = std::make_shared<std::shared_ptr<SpeechRecognizer>>(recognizer);
    auto finish = [answered, holder, done = std::move(done)](const Transcript &transcript) {
        // Drops a second answer, such as a failure after the final text. Without this, stop would
        // lower m_transcribing twice for one recording.
        if (*answered)
            return;
        *answered = true;
        QMetaObject::invokeMethod(qApp, [holder] { holder->reset(); }, Qt::QueuedConnection);
        done(transcript);
    };
    SpeechRecognizer::Callbacks callbacks;
    callbacks.result = [finish](const QString &text, bool final) {
        // Partial results are ignored.
        if (final)
            finish({text, {}});
    };
    callbacks.failed = [finish](const QString &problem) {
        finish({std::nullopt, QStringLiteral("Couldn't turn it into text: ") + problem});
    };
    recognizer->transcribe(file, callbacks);
}
