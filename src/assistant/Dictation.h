#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class SpeechRecognizer;

// Speech to text for the chat drafts: live from the microphone, or from an audio file (the
// test hook). Each result carries the whole transcription so far. Linux asks no permission.
class Dictation final : public QObject
{
    Q_OBJECT

public:
    explicit Dictation(QObject *parent = nullptr);
    ~Dictation() override;

    bool isListening() const { return m_listening; }
    std::optional<QString> problem() const { return m_problem; }
    float level() const { return m_level.load(std::memory_order_relaxed); }

    std::function<void(const QString &)> onText;

    // Live dictation from the microphone.
    void begin();
    // With a file: recognition of that file instead of the microphone.
    void start(const std::optional<QString> &file);
    void stop();

    // Loudness of 16-bit samples, 0 to 1 (−50 dB and below give 0, −10 dB and above 1).
    static float levelOf(const qint16 *samples, qsizetype count);

Q_SIGNALS:
    void listeningChanged();
    void problemChanged();

private:
    void setListening(bool listening);
    void setProblem(const std::optional<QString> &problem);
    void deliver(const QString &text, bool final);

    bool m_listening = false;
    std::optional<QString> m_problem;
    std::atomic<float> m_level{0};
    std::unique_ptr<SpeechRecognizer> m_recognizer;
};
