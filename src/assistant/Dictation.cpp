/*
 * Keeps one speech recognizer at a time and turns its callbacks into text for onText, a loudness
 * level and two change signals. begin clears the last problem and hands over to start, which
 * builds a recognizer for the current language. Results pass through deliver; a final result or a
 * failure ends in stop, which resets listening and the level.
 */
#include "assistant/Dictation.h"

#include "platform/recognition/SpeechRecognizer.h"
#include "agents/VoiceRecorder.h"

#include <QLocale>
#include <QPointer>

#include <algorithm>
#include <cmath>

Dictation::Dictation(QObject *parent)
    : QObject(parent)
{
}

Dictation::~Dictation() = default;

void Dictation::setListening(bool listening)
{
    if (m_listening == listening)
        return;
    m_listening = listening;
    Q_EMIT listeningChanged();
}

void Dictation::setProblem(const std::optional<QString> &problem)
{
    if (m_problem == problem)
        return;
    m_problem = problem;
    Q_EMIT problemChanged();
}

void Dictation::begin()
{
    setProblem(std::nullopt);
    if (m_listening)
        return;
    // Linux asks no microphone or speech permission: recognition starts at once.
    start(std::nullopt);
}

void Dictation::start(const std::optional<QString> &file)
{
    const QString language = VoiceRecorder::recognitionLanguage();
    m_recognizer.reset();
    std::unique_ptr<SpeechRecognizer> recognizer = makeSpeechRecognizer(language);
    if (!recognizer) {
        setProblem(QStringLiteral("This computer can't take dictation in ") + VoiceRecorder::languageName(language)
                   + QStringLiteral(". Pick another language in Settings › AI."));
        return;
    }
    m_recognizer = std::move(recognizer);
    // The callbacks hold a guarded pointer, so one that comes after this object is destroyed does
    // nothing.
    QPointer<Dictation> self(this);
    SpeechRecognizer::Callbacks callbacks;
    callbacks.result = [self](const QString &text, bool final) {
        if (self)
            self->deliver(text, final);
    };
    callbacks.level = [self](float level) {
        if (self)
            self->m_level.store(level, std::memory_order_relaxed);
    };
    callbacks.failed = [self](const QString &problem) {
        if (!self)
            return;
        // The problem is set first, so a listener of listeningChanged can already read it.
        self->setProblem(problem);
        self->stop();
    };
    // Set before the recognizer starts, so a callback fired during start can still turn it off.
    setListening(true);
    m_recognizer->start(file, callbacks);
}

void Dictation::deliver(const QString &text, bool final)
{
    if (!text.isEmpty() && onText)
        onText(text);
    if (final)
        stop();
}

void Dictation::stop()
{
    // Only stopped, not destroyed: this can run inside one of the recognizer's own callbacks.
    if (m_recognizer)
        m_recognizer->stop();
    setListening(false);
    m_level.store(0, std::memory_order_relaxed);
}

float Dictation::levelOf(const qint16 *samples, qsizetype count)
{
    if (!samples || count <= 0)
        return 0;
    double sum = 0;
    for (qsizetype i = 0; i < count; i += 4) {
        const double s = samples[i] / 32768.0;
        sum += s * s;
    }
    // At least 1, so one to three samples don't divide by zero.
    const qsizetype quarter = count / 4 > 0 ? count / 4 : 1;
    const double rms = std::sqrt(sum / double(quarter));
    // An rms of 0.1 is −20 dB and gives 0.75; the floor keeps log10 away from zero.
    const double level = (20.0 * std::log10(std::max(rms, 0.00001)) + 50.0) / 40.0;
    return float(std::clamp(level, 0.0, 1.0));
}
