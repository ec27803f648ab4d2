#include "platform/SpeechEngines.h"

#include <QLocale>
#include <QPointer>
#include <QTextToSpeech>
#include <QVoice>

namespace {

class QtSpeechVoice final : public QObject, public VoiceEngine
{
public:
    QtSpeechVoice()
        : m_speech(new QTextToSpeech(this))
    {
        connect(m_speech, &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State state) {
            // Ready after this text's own speaking is its end; a stop clears m_reading first, and
            // the Ready of a text stopped for this one comes before this one speaks.
            if (state == QTextToSpeech::Speaking && m_reading && !m_started) {
                m_started = true;
                if (onStarted)
                    onStarted();
            }
            if (state == QTextToSpeech::Ready && m_reading && m_started) {
                m_reading = false;
                if (onFinished)
                    onFinished();
            }
        });
        connect(m_speech, &QTextToSpeech::errorOccurred, this,
                [this](QTextToSpeech::ErrorReason, const QString &message) { fail(message); });
    }

    void speak(const QString &text, const std::optional<QString> &language) override
    {
        stop();
        if (language) {
            const QLocale locale(*language);
            if (locale.language() != QLocale::C && m_speech->availableLocales().contains(locale))
                m_speech->setLocale(locale);
        }
        m_reading = true;
        m_started = false;
        // An engine that could not start says nothing more: its error is the answer.
        if (m_speech->state() == QTextToSpeech::Error) {
            fail(m_speech->errorString());
            return;
        }
        m_speech->say(text);
    }

    void stop() override
    {
        m_reading = false;
        m_speech->stop(QTextToSpeech::BoundaryHint::Immediate);
    }

private:
    void fail(const QString &message)
    {
        if (!m_reading)
            return;
        m_reading = false;
        if (onFailed)
            onFailed(message.isEmpty() ? QStringLiteral("the speech engine stopped") : message);
    }

    QTextToSpeech *m_speech;
    bool m_reading = false;
    bool m_started = false;
};

} // namespace

VoiceEngine *ombrel_make_speech_voice()
{
    return new QtSpeechVoice;
}
