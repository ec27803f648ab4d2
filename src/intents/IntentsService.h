#pragma once

#include "intents/SearchProviders.h"
#include "platform/Clock.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class GnomeSearchProvider;
class IntentsBus;
class KRunnerProvider;
class WritingIntents;

// The bus name with its objects: the intents and the two desktop search providers. The app takes the name over from a headless service; a
// headless service lets itself be replaced and ends when it loses the name or sits idle.
class IntentsService final : public QObject
{
    Q_OBJECT

public:
    enum class Mode { App, Headless };

    // Without search hooks the providers search what the intents see of `dataFolder`.
    IntentsService(const QDBusConnection &connection, Mode mode, const QString &dataFolder, SearchHooks search = {},
                   QObject *parent = nullptr);
    ~IntentsService() override;

    // Registers the objects and asks for the name; false with `error` set when it is not ours.
    bool start(QString *error = nullptr);
    bool ownsName() const { return m_ownsName; }
    // The one queue of the writing intents served here, which others of the app join.
    WritingIntents &writes();

    // Runs `idle` once no call came for `milliseconds` (timed on the Clock); every call restarts
    // the wait.
    void setIdleExit(qint64 milliseconds, std::function<void()> idle);
    // For the other objects served under the name (search providers): a call came.
    void noteActivity();

Q_SIGNALS:
    void nameLost();

private:
    void armIdle();

    QDBusConnection m_connection;
    Mode m_mode;
    bool m_ownsName = false;
    IntentsBus *m_intents = nullptr;
    GnomeSearchProvider *m_searchProvider = nullptr;
    KRunnerProvider *m_krunner = nullptr;
    qint64 m_idleMs = 0;
    std::function<void()> m_idle;
    ScheduledWork m_idleWork;
};

// `ombrel intents`: serves the name without the app until it loses it or sits idle for 30 s.
int runIntentsServer(const QString &dataFolder);
