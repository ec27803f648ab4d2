#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <functional>

// Runs `work` on the thread pool and `done` with its result on the chat's thread, unless the
// chat is gone by then.
template<class T>
inline void inBackground(QObject *owner, std::function<T()> work, std::function<void(const T &)> done)
{
    QPointer<QObject> guard(owner);
    QThreadPool::globalInstance()->start([guard, work = std::move(work), done = std::move(done)] {
        T result = work();
        if (!guard)
            return;
        QMetaObject::invokeMethod(guard.data(), [guard, result, done] {
            if (guard)
                done(result);
        });
    });
}
