#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

// Texts read aloud one after another with the desktop's speech engine, a little faster than its
// usual pace.
class SpeechQueue : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Queues `text` behind what is being read, in the voice of `language` (a two-letter code)
    // when there is one; gives the utterance's number for `finished`.
    virtual int say(const QString &text, const std::optional<QString> &language) = 0;
    // Stops at once and forgets the queue; stopped texts never report `finished`.
    virtual void stopNow() = 0;

Q_SIGNALS:
    // The utterance with that number was read to its end.
    void finished(int utterance);
};

// Qt TextToSpeech on the speech dispatcher.
std::unique_ptr<SpeechQueue> makeSystemSpeechQueue();
