/*
 * Turns speech into text on a worker thread and reports it through callbacks on the main thread.
 * Recognizer takes samples from the microphone or a file and feeds them to a Decoder, whose mutex
 * guards the queue and flags that both threads touch. The worker reports each changed guess as it
 * goes. Ending the audio lets it finish the queue and give a final result, while destroying the
 * Decoder makes it leave queued audio unheard. Callbacks and Decoder must be in place before any
 * audio starts, because the audio handlers use both.
 */
#include "platform/recognition/PocketSphinxRecognizer.h"

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMetaObject>
#include <QMutex>
#include <QPointer>
#include <QUrl>
#include <QWaitCondition>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include <pocketsphinx.h>

namespace PocketSphinx {

namespace {

constexpr int kSampleRate = 16000;

QAudioFormat speechFormat()
{
    QAudioFormat format;
    format.setSampleRate(kSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    return format;
}

// Maps loudness to 0...1: the RMS of every fourth sample, in decibels below full scale, with -50
// dB giving 0 and -10 dB giving 1. An RMS of 0.1 is -20 dB, so the level is (-20 + 50) / 40 =
// 0.75.
float levelOf(const QByteArray &pcm)
{
    const auto *samples = reinterpret_cast<const qint16 *>(pcm.constData());
    const qsizetype count = pcm.size() / 2;
    if (count <= 0)
        return 0;
    double sum = 0;
    for (qsizetype i = 0; i < count; i += 4) {
        const double s = samples[i] / 32768.0;
        sum += s * s;
    }
    const double rms = std::sqrt(sum / double(std::max<qsizetype>(count / 4, 1)));
    // Silence has an RMS of 0, which has no logarithm; the floor of 0.00001 makes it -100 dB, and
    // the clamp turns that into 0.
    return float(std::clamp((20.0 * std::log10(std::max(rms, 0.00001)) + 50.0) / 40.0, 0.0, 1.0));
}

// The decoder runs on a thread of its own: audio is queued to it, and every time the best
// guess changes it is handed to the main thread.
class Decoder final
{
public:
    explicit Decoder(std::function<void(const QString &, bool)> result)
        : m_result(std::move(result))
        , m_thread([this] { run(); })
    {
    }

    // Blocks until the worker has left run(), which may first have to load the model or finish the
    // current chunk with its pacing sleep. The flags are set under the mutex so that the worker
    // cannot miss them between its check and its wait.
    ~Decoder()
    {
        {
            QMutexLocker locker(&m_mutex);
            m_ended = true;
            m_cancelled = true;
        }
        m_wake.wakeAll();
        m_thread.join();
    }

    // Audio that arrives after the end is dropped, so the queue can only shrink from then on.
    void feed(const QByteArray &pcm, bool paced)
    {
        QMutexLocker locker(&m_mutex);
        if (m_ended)
            return;
        m_queue.append({pcm, paced});
        m_wake.wakeAll();
    }

    void end()
    {
        QMutexLocker locker(&m_mutex);
        m_ended = true;
        m_wake.wakeAll();
    }

private:
    struct Chunk
    {
        QByteArray pcm;
        bool paced = false;
    };

    void run()
    {
        const QString folder = modelFolder();
        const QByteArray hmm = (folder + QStringLiteral("/en-us")).toLocal8Bit();
        const QByteArray lm = (folder + QStringLiteral("/en-us.lm.bin")).toLocal8Bit();
        const QByteArray dict = (folder + QStringLiteral("/cmudict-en-us.dict")).toLocal8Bit();
        cmd_ln_t *config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.constData(), "-lm", lm.constData(),
                                       "-dict", dict.constData(), "-logfn", "/dev/null", nullptr);
        ps_decoder_t *decoder = config ? ps_init(config) : nullptr;
        if (decoder)
            ps_start_utt(decoder);
        QString last;
        while (true) {
            Chunk chunk;
            {
                QMutexLocker locker(&m_mutex);
                // The condition is tested again after each wake, since a wait may also return with
                // nothing queued. The wait gives up the mutex, which lets feed() and end() in.
                while (m_queue.isEmpty() && !m_ended)
                    m_wake.wait(&m_mutex);
                // Cancelling leaves at once, whatever is queued; a plain end counts only when the
                // queue has run empty.
                if (m_cancelled || (m_queue.isEmpty() && m_ended))
                    break;
                chunk = m_queue.takeFirst();
            }
            // Without a decoder the chunks are still taken and discarded, so the loop reaches its
            // end and an empty final result is reported.
            if (!decoder)
                continue;
            // The length is in samples, not bytes. The two FALSE arguments ask for the search to
            // run now and say that more of the utterance may follow.
            ps_process_raw(decoder, reinterpret_cast<const int16 *>(chunk.pcm.constData()), size_t(chunk.pcm.size() / 2),
                           FALSE, FALSE);
            int score = 0;
            const char *hyp = ps_get_hyp(decoder, &score);
            const QString text = hyp ? QString::fromUtf8(hyp).trimmed() : QString();
            // The guess often stays the same from chunk to chunk; only a new, non-empty one is
            // worth a trip to the main thread.
            if (text != last && !text.isEmpty()) {
                last = text;
                m_result(text, false);
            }
            if (chunk.paced) // a file goes in at speaking pace
                std::this_thread::sleep_for(std::chrono::milliseconds(chunk.pcm.size() / 2 * 1000 / kSampleRate));
        }
        bool cancelled = false;
        {
            QMutexLocker locker(&m_mutex);
            // The final result is withheld only when cancelling left chunks unheard; with an empty
            // queue the text is complete and still goes out.
            cancelled = m_cancelled && !m_queue.isEmpty();
        }
        QString final = last;
        if (decoder) {
            ps_end_utt(decoder);
            int score = 0;
            // Closing the utterance can change the guess, so it is asked for once more; if there
            // is none, the last partial text stands.
            if (const char *hyp = ps_get_hyp(decoder, &score))
                final = QString::fromUtf8(hyp).trimmed();
            ps_free(decoder);
        }
        if (config)
            cmd_ln_free_r(config);
        if (!cancelled)
            m_result(final, true);
    }

    std::function<void(const QString &, bool)> m_result;
    QMutex m_mutex;
    QWaitCondition m_wake;
    QList<Chunk> m_queue;
    bool m_ended = false;
    bool m_cancelled = false;
    // Declared last: members are constructed in this order, and run() uses all the others as soon
    // as the thread starts.
    std::thread m_thread;
};

class Recognizer final : public QObject, public SpeechRecognizer
{
public:
    // Audio stops first so that nothing feeds the Decoder while it is destroyed.
    ~Recognizer() override
    {
        stopAudio();
        m_decoder.reset();
    }

    void start(const std::optional<QString> &file, Callbacks callbacks) override
    {
        begin(std::move(callbacks));
        if (file)
            startFile(*file, true);
        else
            startMicrophone();
    }

    void transcribe(const QString &file, Callbacks callbacks) override
    {
        begin(std::move(callbacks));
        startFile(file, false);
    }

    void stop() override
    {
        // The Decoder is ended but kept, so that it can work through its queue and still deliver
        // the final text.
        stopAudio();
        if (m_decoder)
            m_decoder->end();
    }

private:
    void begin(Callbacks callbacks)
    {
        m_callbacks = std::move(callbacks);
        QPointer<Recognizer> self(this);
        // This runs on the worker thread, so the result is posted to the application object's
        // thread. The QPointer is tested only there, and a result that arrives after the
        // Recognizer has gone is dropped.
        m_decoder = std::make_unique<Decoder>([self](const QString &text, bool final) {
            QMetaObject::invokeMethod(qApp, [self, text, final] {
                if (self && self->m_callbacks.result)
                    self->m_callbacks.result(text, final);
            });
        });
    }

    // Can run before start() returns, when there is no usable microphone. The worker is ended as
    // well, so a final result may still follow the failure.
    void fail(const QString &problem)
    {
        // Called from the audio's own signals too: the decoder goes once they have returned.
        if (m_fileDecoder) {
            m_fileDecoder->stop();
            m_fileDecoder->disconnect(this);
            // The decoder may be in the middle of emitting the signal that led here, so it is left
            // to the event loop to delete. With the pointer released, stopAudio() finds no file
            // decoder to destroy.
            m_fileDecoder.release()->deleteLater();
        }
        stopAudio();
        if (m_decoder)
            m_decoder->end();
        if (m_callbacks.failed)
            m_callbacks.failed(problem);
    }

    void stopAudio()
    {
        if (m_source) {
            m_source->stop();
            m_source.reset();
        }
        if (m_fileDecoder) {
            m_fileDecoder->stop();
            m_fileDecoder.reset();
        }
    }

    void startFile(const QString &path, bool paced)
    {
        m_fileDecoder = std::make_unique<QAudioDecoder>();
        m_fileDecoder->setAudioFormat(speechFormat());
        m_fileDecoder->setSource(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
        QAudioDecoder *decoder = m_fileDecoder.get();
        connect(decoder, &QAudioDecoder::bufferReady, this, [this, decoder, paced] {
            const QAudioBuffer buffer = decoder->read();
            // Copies the samples: the worker reads them after this buffer has gone.
            const QByteArray pcm(buffer.constData<char>(), buffer.byteCount());
            m_heardAudio = true;
            if (m_callbacks.level)
                m_callbacks.level(levelOf(pcm));
            if (m_decoder)
                m_decoder->feed(pcm, paced);
        });
        connect(decoder, &QAudioDecoder::finished, this, [this] {
            if (m_decoder)
                m_decoder->end();
        });
        // A file that cannot be read ends the audio at once: dictation ends with what it heard; a
        // whole recording that cannot be read is a failure, not silence.
        connect(decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), this,
                [this, decoder, paced](QAudioDecoder::Error) {
                    // A recording that breaks off after some audio is not a failure: it takes the
                    // path below and ends with the text so far.
                    if (!paced && !m_heardAudio) {
                        const QString why = decoder->errorString();
                        fail(why.isEmpty() ? QStringLiteral("the recording could not be read") : why);
                        return;
                    }
                    if (m_decoder)
                        m_decoder->end();
                });
        decoder->start();
    }

    void startMicrophone()
    {
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull()) {
            fail(QStringLiteral("No microphone was found."));
            return;
        }
        if (!device.isFormatSupported(speechFormat())) {
            fail(QStringLiteral("The microphone didn't start."));
            return;
        }
        m_source = std::make_unique<QAudioSource>(device, speechFormat());
        QIODevice *input = m_source->start();
        if (!input) {
            fail(QStringLiteral("The microphone didn't start."));
            return;
        }
        connect(input, &QIODevice::readyRead, this, [this, input] {
            const QByteArray pcm = input->readAll();
            if (pcm.isEmpty())
                return;
            if (m_callbacks.level)
                m_callbacks.level(levelOf(pcm));
            // Unpaced, because live audio already arrives at speaking pace.
            if (m_decoder)
                m_decoder->feed(pcm, false);
        });
    }

    Callbacks m_callbacks;
    std::unique_ptr<Decoder> m_decoder;
    std::unique_ptr<QAudioSource> m_source;
    std::unique_ptr<QAudioDecoder> m_fileDecoder;
    bool m_heardAudio = false;
};

} // namespace

QString modelFolder()
{
    const QString folder = QStringLiteral("/usr/share/pocketsphinx/model/en-us");
    return QFileInfo(folder + QStringLiteral("/en-us.lm.bin")).exists() ? folder : QString();
}

bool hasModelFor(const QString &language)
{
    const QString lower = language.toLower();
    // "en_GB" becomes "en_gb" and matches; "eng" matches none of the three forms.
    return lower == QStringLiteral("en") || lower.startsWith(QStringLiteral("en-")) || lower.startsWith(QStringLiteral("en_"));
}

std::unique_ptr<SpeechRecognizer> make(const QString &language)
{
    if (!hasModelFor(language) || modelFolder().isEmpty())
        return nullptr;
    return std::make_unique<Recognizer>();
}

void install()
{
    setSpeechRecognizerFactory(make);
}

} // namespace PocketSphinx
