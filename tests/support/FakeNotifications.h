#pragma once

#include "platform/Clock.h"
#include "platform/Notifications.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

// Records what the app asks of the desktop's notifications. Authorisation answers are held until
// the test gives one (answer), unless `autoAnswer` answers every request at once.
class FakeNotifications final : public Notifications
{
public:
    struct Post
    {
        NotificationRequest request;
        QDateTime at;
    };

    void requestAuthorization(std::function<void(bool)> answer) override
    {
        ++authorizationRequests;
        if (autoAnswer)
            answer(*autoAnswer);
        else
            waiting.append(std::move(answer));
    }

    void post(const NotificationRequest &request) override { posts.append({request, Clock::instance().now()}); }
    void remove(const QStringList &identifiers) override { removed += identifiers; }
    void playSound(const QString &name) override { sounds.append(name); }

    // Answers every request made so far, oldest first.
    void answer(bool granted)
    {
        const auto answers = std::move(waiting);
        waiting.clear();
        for (const auto &answer : answers)
            answer(granted);
    }

    QStringList postedTitles() const
    {
        QStringList titles;
        for (const Post &post : posts)
            titles.append(post.request.title);
        return titles;
    }

    std::optional<bool> autoAnswer;
    int authorizationRequests = 0;
    QList<std::function<void(bool)>> waiting;
    QList<Post> posts;
    QStringList removed;
    QStringList sounds;
};
