#pragma once

#include "platform/Clock.h"
#include "platform/LanguageDetector.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

class TranslationEngine;

// The offline translator: the text, its translation, the source language (chosen or detected)
// and the target (chosen, saved, or a fallback). Typing waits 0.35 s; only the newest request
// counts and answers to older ones are dropped. It serves its own requests through the engine,
// so nothing stays "translating" unserved. Main thread only.
class Translator final : public QObject
{
    Q_OBJECT

public:
    enum class State { idle, translating, done, needsDownload, unsupported, failed, needsSource };

    struct Request
    {
        QUuid id;
        QString text;
        std::optional<QString> source;
        QString target;
        bool prepareOnly = false;
        friend bool operator==(const Request &, const Request &) = default;
    };

    static constexpr qint64 debounceMs = 350;
    using Detector = std::function<std::optional<DetectedLanguage>(const QString &)>;

    // A null engine translates nothing (the apertium package is missing).
    explicit Translator(TranslationEngine *engine, Detector detector = detectLanguage, QObject *parent = nullptr);

    bool hasEngine() const;
    const QString &input() const { return m_input; }
    void setInput(const QString &text);
    const QString &output() const { return m_output; }
    const std::optional<QString> &detected() const { return m_detected; }
    State state() const { return m_state; }
    const QString &failure() const { return m_failure; }
    const std::optional<QString> &source() const { return m_source; }
    void setSource(const std::optional<QString> &code);
    const QString &target() const { return m_target; }
    void setTarget(const QString &code);
    const QStringList &languages() const { return m_languages; }
    const std::optional<Request> &request() const { return m_request; }

    QString effectiveTarget() const;
    std::optional<QString> knownSource() const { return m_source ? m_source : m_detected; }
    void schedule(bool immediate);
    void loadLanguages();
    void swap();
    // Installs the package of the current pair (the system asks the person), then translates.
    void download();
    void prepared(const Request &request);

    void finish(const Request &request, const QString &text);
    void fail(const Request &request, const QString &message);

    // The status line's words for the current state.
    QString statusText(bool compact) const;

    static QString displayName(const QString &code);
    static bool sameLanguage(const QString &a, const QString &b);
    static QString defaultTarget();
    // A detection counts above 0.4 confidence, or for a text of more than 12 characters.
    static std::optional<QString> accepted(const std::optional<DetectedLanguage> &detection, const QString &text);

Q_SIGNALS:
    void changed();

private:
    void run(const QString &text);
    void serve(const Request &request);
    void setState(State state, const QString &failure = QString());

    TranslationEngine *m_engine;
    Detector m_detector;
    QString m_input;
    QString m_output;
    std::optional<QString> m_detected;
    State m_state = State::idle;
    QString m_failure;
    std::optional<QString> m_source;
    QString m_target;
    QStringList m_languages;
    std::optional<Request> m_request;
    ScheduledWork m_pending;
    bool m_askedPackages = false;
};
