#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP delivered on the main thread: the signal handler only writes a byte
// to a pipe, and a socket notifier on the pipe's other end emits `received` from the event loop,
// so the app can save and end in an orderly way. Signals that follow the first only write again.
// One at a time per process; destroying it restores the default actions, or ignores the signals
// when one came (the quit it started must end as it began).
class TerminationSignal final : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignal(QObject *parent = nullptr);
    ~TerminationSignal() override;

    bool isInstalled() const { return m_notifier != nullptr; }

Q_SIGNALS:
    void received();

private:
    void drain();

    QSocketNotifier *m_notifier = nullptr;
};
