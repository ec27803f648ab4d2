#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <functional>

// Runs `work` on the thread pool and `done` with its result on the app's thread, where the chats
// live, unless the chat is gone by then. The worker never touches the chat: it may go at any
// moment on its own thread. It posts to the application, which waits for the pool's work before
// it goes, and the chat is looked for only there.
template<class T>
inline void inBackground(QObject *owner, std::function<T()> work, std::function<void(const T &)> done)
{
    QPointer<QObject> guard(owner);
    QObject *const app = QCoreApplication::instance();
    QThreadPool::globalInstance()->start([guard, app, work = std::move(work), done = std::move(done)] {
        T result = work();
        QMetaObject::invokeMethod(app, [guard, result, done] {
            if (guard)
                done(result);
        });
    });
}
