/*
 * Lets several `MirrorCamera` objects share one capture session that lives on its own thread and
 * runs while it has users. `start` asks for access there, `accessAnswered` and `begin` then
 * register a user and start the session, and `finish` brings the outcome back to the main thread.
 * Requests travel as queued calls, and their order keeps the user count right. Pictures go the
 * other way: the newest is stored under a lock and `frameReady` announces it.
 */
#include "tools/mirror/MirrorCamera.h"

#include "platform/Camera.h"

#include <QCoreApplication>
#include <QMutex>
#include <QPointer>
#include <QThread>

namespace {

// Main-thread side of the shared session: announces pictures and runtime errors.
class SessionFeed final : public QObject
{
    Q_OBJECT

signals:
    void frameReady();
    void failed();
};

class SharedSession;
SharedSession *g_shared = nullptr;

// The one capture session and its serial thread. `users` and `configured` are touched only on
// that thread; the newest picture is handed over under a lock, one notice at a time, so a slow
// main thread drops pictures instead of queueing them.
class SharedSession final
{
public:
    SharedSession()
    {
        m_thread.setObjectName(QStringLiteral("mirror"));
        // Called directly, as the thread is not running yet and nothing else can touch the
        // session.
        setSession(makeSystemCameraSession());
        m_context.moveToThread(&m_thread);
        m_thread.start();
    }

    ~SharedSession()
    {
        // The session is stopped and destroyed on its own thread, and the wait ensures this is
        // done before the event loop quits.
        runBlocking([this] {
            if (m_session)
                m_session->stop();
            m_session.reset();
        });
        m_thread.quit();
        m_thread.wait();
    }

    // Made on first use on the main thread and kept for the life of the app; ended before the
    // application object goes, while event loops still work.
    static SharedSession &instance()
    {
        if (!g_shared) {
            g_shared = new SharedSession;
            qAddPostRoutine([] {
                delete g_shared;
                g_shared = nullptr;
            });
        }
        return *g_shared;
    }

    SessionFeed &feed() { return m_feed; }

    void onQueue(std::function<void()> work)
    {
        // Calls run one after another in posting order, so a user's `dropUser` cannot overtake its
        // `addUser`.
        QMetaObject::invokeMethod(&m_context, std::move(work), Qt::QueuedConnection);
    }

    void runBlocking(const std::function<void()> &work)
    {
        // A blocking call to one's own thread would wait for itself forever.
        if (QThread::currentThread() == &m_thread)
            work();
        else
            QMetaObject::invokeMethod(&m_context, work, Qt::BlockingQueuedConnection);
    }

    void toMain(std::function<void()> work)
    {
        QMetaObject::invokeMethod(&m_feed, std::move(work), Qt::QueuedConnection);
    }

    // On the queue.
    bool configureAndStart()
    {
        if (!m_session)
            return false;
        if (!m_configured) {
            if (!m_session->configure())
                return false;
            // Set only on success, so a failed `configure` is tried again at the next start.
            m_configured = true;
        }
        if (!m_session->isRunning())
            m_session->start();
        // Asked again after `start`, so a session that did not come up is reported as a failure.
        return m_session->isRunning();
    }

    void addUser() { ++m_users; }

    void dropUser()
    {
        // The last user stops the session. The count stays at zero when a drop arrives after
        // `setSession` has already reset it.
        if (m_users <= 1) {
            m_users = 0;
            if (m_session && m_session->isRunning())
                m_session->stop();
        } else {
            --m_users;
        }
    }

    bool accessGranted()
    {
        return m_session && m_session->access() == CameraSession::Access::granted;
    }

    int users()
    {
        int count = 0;
        runBlocking([&] { count = m_users; });
        return count;
    }

    void replace(std::unique_ptr<CameraSession> session)
    {
        // `std::function` needs a copyable callable, which a captured `unique_ptr` would prevent.
        // The raw pointer crosses instead and is owned again on the other side.
        auto *handed = session.release();
        runBlocking([this, handed] { setSession(std::unique_ptr<CameraSession>(handed)); });
        QMutexLocker lock(&m_frameLock);
        // Cleared after the swap, so the old session's last picture does not linger.
        m_frame = QImage();
    }

    QImage latestFrame()
    {
        QMutexLocker lock(&m_frameLock);
        return m_frame;
    }

private:
    // On the queue (or before the thread's first work).
    void setSession(std::unique_ptr<CameraSession> session)
    {
        if (m_session && m_session->isRunning())
            m_session->stop();
        m_session = std::move(session);
        m_users = 0;
        // A new session has to be configured itself, whatever the previous one had done.
        m_configured = false;
        if (!m_session)
            return;
        m_session->onFrame = [this](const QImage &image) {
            bool notify = false;
            {
                QMutexLocker lock(&m_frameLock);
                m_frame = image;
                // If three pictures arrive before the main thread gets to the notice, one notice
                // is posted and `latestFrame` returns the third.
                notify = !m_framePending;
                m_framePending = true;
            }
            if (notify) {
                toMain([this] {
                    {
                        QMutexLocker lock(&m_frameLock);
                        // Cleared before the signal, so a picture that arrives while slots run
                        // posts its own notice. The lock ends before the signal too, because a
                        // slot calling `latestFrame` takes this same non-recursive mutex.
                        m_framePending = false;
                    }
                    emit m_feed.frameReady();
                });
            }
        };
        m_session->onError = [this] { toMain([this] { emit m_feed.failed(); }); };
    }

    QThread m_thread;
    QObject m_context;
    SessionFeed m_feed;
    std::unique_ptr<CameraSession> m_session;
    int m_users = 0;
    bool m_configured = false;
    QMutex m_frameLock;
    QImage m_frame;
    bool m_framePending = false;
};

} // namespace

MirrorCamera::MirrorCamera(QObject *parent)
    : QObject(parent)
{
    connect(&SharedSession::instance().feed(), &SessionFeed::failed, this, [this] {
        // The failure reaches each instance; those that were stopped keep their state.
        if (m_wanted && m_state != State::unavailable)
            setState(State::unavailable);
    });
}

MirrorCamera::~MirrorCamera()
{
    if (m_holds) {
        SharedSession &shared = SharedSession::instance();
        // Captures only the shared session, since this object is gone by the time the call runs.
        shared.onQueue([&shared] { shared.dropUser(); });
    }
}

void MirrorCamera::setState(State state)
{
    if (m_state == state)
        return;
    // Stored before the signal, so a slot that reads the state sees the new one.
    m_state = state;
    emit stateChanged(state);
}

void MirrorCamera::start()
{
    m_wanted = true;
    // Access is the device files' answer, read on the session's thread like every other call.
    setState(State::starting);
    SharedSession &shared = SharedSession::instance();
    // The object may be destroyed before the answer comes. The worker only carries the guard; it
    // is tested on the main thread.
    QPointer<MirrorCamera> guard(this);
    shared.onQueue([&shared, guard] {
        const bool granted = shared.accessGranted();
        shared.toMain([guard, granted] {
            if (guard)
                guard->accessAnswered(granted);
        });
    });
}

void MirrorCamera::accessAnswered(bool granted)
{
    if (granted)
        begin();
    else
        setState(State::denied);
}

void MirrorCamera::begin()
{
    // A `stop` may have come between the request and its answer; then no user is added.
    if (!m_wanted) {
        setState(State::off);
        return;
    }
    setState(State::starting);
    // A second `start` without a `stop` finds the hold taken and does not count this object twice.
    const bool first = !m_holds;
    m_holds = true;
    SharedSession &shared = SharedSession::instance();
    QPointer<MirrorCamera> guard(this);
    shared.onQueue([&shared, first, guard] {
        if (first)
            shared.addUser();
        const bool ok = shared.configureAndStart();
        shared.toMain([guard, ok] {
            if (guard)
                guard->finish(ok);
        });
    });
}

void MirrorCamera::finish(bool ok)
{
    // On failure the hold stays until `stop` or destruction, so the count still balances.
    if (m_wanted)
        setState(ok ? State::on : State::unavailable);
    else
        stop();
}

void MirrorCamera::stop()
{
    m_wanted = false;
    // `denied` and `unavailable` outlast a stop, so the reason remains visible.
    if (m_state == State::on || m_state == State::starting)
        setState(State::off);
    releaseHold();
}

void MirrorCamera::releaseHold()
{
    if (!m_holds)
        return;
    // Cleared at once on the main thread, so a repeated `stop` queues no second drop.
    m_holds = false;
    SharedSession &shared = SharedSession::instance();
    shared.onQueue([&shared] { shared.dropUser(); });
}

QImage MirrorCamera::latestFrame()
{
    return SharedSession::instance().latestFrame();
}

QObject *MirrorCamera::frameSource()
{
    return &SharedSession::instance().feed();
}

void MirrorCamera::replaceSession(std::unique_ptr<CameraSession> session)
{
    SharedSession::instance().replace(std::move(session));
}

int MirrorCamera::users()
{
    return SharedSession::instance().users();
}

#include "MirrorCamera.moc"
