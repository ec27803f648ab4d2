#include "platform/HttpClient.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>

#include <map>
#include <mutex>

namespace {

// One manager per thread, since a reply belongs to the thread of its manager. The main thread's
// goes with the application; another thread's when that thread ends. Kept by thread under a
// mutex, not in a thread_local: this code runs in a module opened at run time, and the leak
// checker misreads such a module's thread-local blocks.
QNetworkAccessManager &threadManager()
{
    static std::mutex mutex;
    static std::map<QThread *, QNetworkAccessManager *> managers;
    QThread *thread = QThread::currentThread();
    {
        const std::lock_guard guard(mutex);
        if (const auto found = managers.find(thread); found != managers.end())
            return *found->second;
    }
    auto *manager = new QNetworkAccessManager;
    // On the manager's own thread, as it is deleted there.
    QObject::connect(manager, &QObject::destroyed, [thread] {
        const std::lock_guard guard(mutex);
        managers.erase(thread);
    });
    QCoreApplication *application = QCoreApplication::instance();
    if (application && application->thread() == thread)
        manager->setParent(application);
    else
        QObject::connect(thread, &QThread::finished, manager, &QObject::deleteLater, Qt::DirectConnection);
    const std::lock_guard guard(mutex);
    managers[thread] = manager;
    return *manager;
}

// The callbacks outlive a transfer destroyed while one of them runs.
struct Callbacks
{
    HttpProgress progress;
    HttpDone done;
};

class NetworkTransfer final : public HttpTransfer
{
public:
    NetworkTransfer(const HttpRequest &request, HttpProgress progress, HttpDone done)
        : m_callbacks(std::make_shared<Callbacks>(Callbacks{std::move(progress), std::move(done)}))
    {
        QNetworkRequest network(request.url);
        for (const auto &[name, value] : request.headers)
            network.setRawHeader(name, value);
        network.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             request.redirects == HttpRequest::Redirects::none
                                 ? QNetworkRequest::ManualRedirectPolicy
                                 : QNetworkRequest::NoLessSafeRedirectPolicy);
        if (!request.cache) {
            network.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
            network.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        }
        if (request.transferTimeoutMs > 0)
            network.setTransferTimeout(request.transferTimeoutMs);
        QNetworkReply *reply = threadManager().get(network);
        m_reply = reply;
        const std::shared_ptr<Callbacks> callbacks = m_callbacks;
        if (callbacks->progress) {
            m_progressed = QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [callbacks](qint64 received, qint64 total) {
                const std::shared_ptr<Callbacks> keep = callbacks;
                keep->progress(received, total);
            });
        }
        m_finished = QObject::connect(reply, &QNetworkReply::finished, reply, [callbacks, reply] {
            reply->deleteLater();
            HttpReply answer;
            answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            // An aborted or timed-out reply is closed.
            if (reply->isOpen())
                answer.body = reply->readAll();
            if (reply->error() != QNetworkReply::NoError)
                answer.error = reply->errorString();
            const std::shared_ptr<Callbacks> keep = callbacks;
            if (keep->done)
                keep->done(answer);
        });
    }

    ~NetworkTransfer() override
    {
        if (!m_reply)
            return;
        // Ours silenced first, since abort() finishes the reply at once; the reply's own
        // connections carry the abort to the network.
        QObject::disconnect(m_progressed);
        QObject::disconnect(m_finished);
        m_reply->abort();
        m_reply->deleteLater();
    }

private:
    std::shared_ptr<Callbacks> m_callbacks;
    QPointer<QNetworkReply> m_reply;
    QMetaObject::Connection m_progressed;
    QMetaObject::Connection m_finished;
};

} // namespace

HttpTransfer *ombrel_http_get(const HttpRequest &request, HttpProgress progress, HttpDone done)
{
    return new NetworkTransfer(request, std::move(progress), std::move(done));
}
