/*
 * Wraps the speech library's two engines, one for a voice and one for a queue, as objects that
 * emit signals. Each wrapper owns its engine and passes calls down and callbacks up. They differ
 * when the library is missing: the voice object is still made and reports the failure when asked
 * to speak, while the queue's factory returns null.
 */
#include "platform/SpeechEngines.h"

#include "platform/AppLibrary.h"
#include "platform/SpeechQueue.h"
#include "platform/SpeechVoice.h"

// Qt TextToSpeech and the speech dispatcher's client stay unloaded until something is first read
// aloud. Without the library nothing is read: the voice says why, the queue is none.

namespace {

class LoadedSpeechVoice final : public SpeechVoice
{
public:
    explicit LoadedSpeechVoice(VoiceEngine *engine)
        : m_engine(engine)
    {
        // A null engine is allowed here, and the methods below test for it.
        if (!m_engine)
            return;
        m_engine->onStarted = [this] { Q_EMIT started(); };
        m_engine->onFinished = [this] { Q_EMIT finished(); };
        m_engine->onFailed = [this](const QString &reason) { Q_EMIT failed(reason); };
    }

    void speak(const QString &text, const std::optional<QString> &language) override
    {
        // Without an engine, failed is emitted before speak returns, so a listener has to be
        // connected beforehand.
        if (m_engine)
            m_engine->speak(text, language);
        else
            Q_EMIT failed(QStringLiteral("the speech engine could not be loaded"));
    }

    void stop() override
    {
        if (m_engine)
            m_engine->stop();
    }

private:
    std::unique_ptr<VoiceEngine> m_engine;
};

class LoadedSpeechQueue final : public SpeechQueue
{
public:
    explicit LoadedSpeechQueue(QueueEngine *engine)
        : m_engine(engine)
    {
        // The number is the engine's own, passed on unchanged like the one say returns, so a
        // caller can match the two.
        m_engine->onFinished = [this](int utterance) { Q_EMIT finished(utterance); };
    }

    int say(const QString &text, const std::optional<QString> &language) override
    {
        return m_engine->say(text, language);
    }
    void stopNow() override { m_engine->stopNow(); }

private:
    std::unique_ptr<QueueEngine> m_engine;
};

} // namespace

std::unique_ptr<SpeechVoice> makeSystemVoice()
{
    static const auto make = AppLibrary::entryOf<VoiceEngine *(*)()>(AppLibrary::speechOutputFileName,
                                                                     AppLibrary::speechVoiceSymbol);
    return std::make_unique<LoadedSpeechVoice>(make ? make() : nullptr);
}

std::unique_ptr<SpeechQueue> makeSystemSpeechQueue()
{
    static const auto make = AppLibrary::entryOf<QueueEngine *(*)()>(AppLibrary::speechOutputFileName,
                                                                     AppLibrary::speechQueueSymbol);
    // The queue's constructor and methods use the engine untested, so no queue is made without an
    // entry point.
    if (!make)
        return nullptr;
    return std::make_unique<LoadedSpeechQueue>(make());
}
