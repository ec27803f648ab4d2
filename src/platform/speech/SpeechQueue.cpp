/*
 * Reads queued texts aloud one after another through one Qt speech engine. A text starts at once
 * when none is current; otherwise the engine's state changes lead from each text to the next.
 * m_current and m_started together tell the end of the current text from a Ready that belongs to
 * an earlier one.
 */
#include "platform/SpeechEngines.h"

#include <QList>
#include <QLocale>
#include <QTextToSpeech>

namespace {

// The engine's usual pace is 0; the speech dispatcher maps -1...1 onto its own -100...100.
constexpr double kRate = 0.05;

class QtSpeechQueue final : public QObject, public QueueEngine
{
public:
    QtSpeechQueue()
        : m_speech(new QTextToSpeech(this))
    {
        m_speech->setRate(kRate);
        connect(m_speech, &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State state) {
            if (state == QTextToSpeech::Speaking && m_current)
                m_started = true;
            // Ready after the current text's own speaking is its end.
            if (state == QTextToSpeech::Ready && m_current && m_started) {
                const int done = *m_current;
                m_current.reset();
                if (onFinished)
                    onFinished(done);
                next();
            }
        });
    }

    int say(const QString &text, const std::optional<QString> &language) override
    {
        const int id = ++m_last;
        m_queue.append({id, text, language});
        if (!m_current)
            next();
        return id;
    }

    void stopNow() override
    {
        // Queue and current text are cleared before the engine stops, so the Ready that follows
        // neither reports an end nor starts another text.
        m_queue.clear();
        m_current.reset();
        m_speech->stop(QTextToSpeech::BoundaryHint::Immediate);
    }

private:
    struct Utterance
    {
        int id = 0;
        QString text;
        std::optional<QString> language;
    };

    void next()
    {
        if (m_queue.isEmpty())
            return;
        const Utterance u = m_queue.takeFirst();
        // Without a speech engine nothing is read, and nothing is waited for.
        if (m_speech->state() == QTextToSpeech::Error) {
            m_queue.clear();
            return;
        }
        if (u.language) {
            const QLocale::Language wanted = QLocale(*u.language).language();
            const QList<QLocale> available = m_speech->availableLocales();
            for (const QLocale &l : available) {
                // An unknown language name becomes the C locale and leaves the voice alone. So
                // does a language already in use: "en-GB" keeps a current US English voice.
                if (wanted != QLocale::C && l.language() == wanted) {
                    if (m_speech->locale().language() != wanted)
                        m_speech->setLocale(l);
                    break;
                }
            }
        }
        // Set before speaking, so that a Speaking state that arrives during the call already
        // counts for this text.
        m_current = u.id;
        m_started = false;
        m_speech->say(u.text);
    }

    QTextToSpeech *m_speech;
    QList<Utterance> m_queue;
    std::optional<int> m_current;
    bool m_started = false;
    int m_last = 0;
};

} // namespace

QueueEngine *ombrel_make_speech_queue()
{
    return new QtSpeechQueue;
}
