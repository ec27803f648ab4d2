#pragma once

#include "platform/Clock.h"
#include "platform/GlobalHotKey.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class Pasteboard;
class ScreenRegionPicker;
class SpeechVoice;

// Text grab: the person picks a part of the screen (or hands over a picture), its words are read
// by a child process of our own executable ("text-grab <image>") and put on the clipboard. The
// last eight grabs stay in memory; one can be read aloud. Main thread only.
class TextGrabber final : public QObject
{
    Q_OBJECT

public:
    enum class Phase { idle, picking, reading, done, needsPermission, nothing };
    struct State
    {
        Phase phase = Phase::idle;
        int words = 0; // for `done`
        friend bool operator==(const State &, const State &) = default;
    };
    struct Grab
    {
        QUuid id;
        QString text;
        QDateTime at;
        friend bool operator==(const Grab &, const Grab &) = default;
    };

    static constexpr int maxGrabs = 8;
    static constexpr qint64 closeDelayMs = 250;
    static constexpr qint64 warmUpDelayMs = 20000;
    // A child that has not answered by then is ended: nothing stays "Reading…".
    static constexpr double childTimeoutSeconds = 30;
    static inline const QString hotKeyHint = QStringLiteral("Ctrl+Shift+2");
    // Speech that has not begun by then will not: the reading ends and the person is told.
    static constexpr qint64 speechStartMs = 10000;

    using VoiceFactory = std::function<std::unique_ptr<SpeechVoice>()>;

    // `childProgram` is the executable started with "text-grab"; the hot key may be null.
    TextGrabber(Pasteboard &pasteboard, std::unique_ptr<GlobalHotKey> hotKey, QString childProgram,
                QObject *parent = nullptr);
    ~TextGrabber() override;

    const State &state() const { return m_state; }
    const QList<Grab> &grabs() const { return m_grabs; }
    const std::optional<QUuid> &speaking() const { return m_speaking; }
    bool isPrepared() const { return m_prepared; }
    bool isHotKeyRegistered() const { return m_hotKey && m_hotKey->isRegistered(); }
    const QString &childProgram() const { return m_childProgram; }

    // Set by the app: a short message on the notch; asked before picking, true when it had to
    // close the open panel first.
    std::function<void(const QString &)> notice;
    std::function<bool()> beforePicking;

    void setPicker(std::unique_ptr<ScreenRegionPicker> picker);
    void setVoiceFactory(VoiceFactory factory) { m_voiceFactory = std::move(factory); }

    void registerHotKey();
    void unregisterHotKey();
    void prepare();
    void pick();
    void recheckPermission();
    void read(const QString &imagePath, bool deleteAfter);
    // Writes the clipboard's picture to a temporary file and reads it; false when there is none.
    bool pasteImage();
    // Reads a dropped picture (PNG data) through a temporary file; false when it cannot be written.
    bool readImageData(const QByteArray &png);
    void finish(const QString &text);
    void toggleReading(const Grab &grab);
    void remove(const Grab &grab);
    void warmUp();

    // The status line's words: "Copied · 3 words" and the like; empty for idle.
    static QString statusText(const State &state);
    // A new temporary file in the temporary folder, created exclusively and readable by its
    // owner only: `prefix`, a new id, `extension`. Empty when it cannot be made.
    static QString createTemporaryFile(const QString &prefix, const QString &extension);

Q_SIGNALS:
    void changed();

private:
    void setState(State state);
    void setSpeaking(const std::optional<QUuid> &id);
    void speechFailed(const QString &reason);
    void runChild(const QStringList &arguments, std::function<void(const std::optional<QString> &)> done);
    void startPicker();
    bool readPicture(const QString &prefix, const QByteArray &png);
    SpeechVoice &voice();

    Pasteboard &m_pasteboard;
    std::unique_ptr<GlobalHotKey> m_hotKey;
    QString m_childProgram;
    std::unique_ptr<ScreenRegionPicker> m_picker;
    VoiceFactory m_voiceFactory;
    std::unique_ptr<SpeechVoice> m_voice;
    State m_state;
    QList<Grab> m_grabs;
    std::optional<QUuid> m_speaking;
    bool m_prepared = false;
    bool m_toldKeyTaken = false;
    ScheduledWork m_warmUp;
    ScheduledWork m_pickDelay;
    ScheduledWork m_speechStart;
};
