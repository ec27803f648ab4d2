#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM delivered on the main thread: the signal handler only writes a byte to a pipe, and a
// socket notifier on the pipe's other end emits `received` from the event loop, so the app can
// save and end in an orderly way. One at a time per process; destroying it restores the
// default action.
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
