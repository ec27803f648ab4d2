#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

// Plays an audio file (a voice message) through the default output.
class RecordingPlayer : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // From its start; false when the file is missing or cannot be read.
    virtual bool play(const QString &file) = 0;
    virtual void stop() = 0;
    virtual bool isPlaying() const = 0;

Q_SIGNALS:
    // Played to its end, or broke off.
    void ended();
};

using RecordingPlayerFactory = std::function<std::unique_ptr<RecordingPlayer>()>;

// Qt Multimedia.
std::unique_ptr<RecordingPlayer> makeSystemRecordingPlayer();
