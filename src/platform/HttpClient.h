#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

// HTTP GETs through Qt Network, in the library opened at the first request (see
// platform/AppLibrary.h), so that a program that asks for nothing maps none of it. Only Qt Core
// types cross: the library takes none of our symbols. Each thread that asks has a network manager
// of its own there, and a request's callbacks come on the thread that made it, from its event loop.

struct HttpRequest
{
    enum class Redirects {
        none,       // a redirect is the answer
        noLessSafe, // followed, but never from https to http
    };

    QUrl url;
    // Raw header lines, such as {"User-Agent", "..."}.
    QList<QPair<QByteArray, QByteArray>> headers;
    Redirects redirects = Redirects::noLessSafe;
    // False: the answer always comes from the network and is not kept.
    bool cache = true;
    // The transfer ends with an error after this long without data; 0 waits as long as it takes.
    int transferTimeoutMs = 0;
};

struct HttpReply
{
    // The HTTP status of the answer; 0 when there was none (a file, no connection).
    int status = 0;
    QByteArray body;
    // Empty when the transfer succeeded, otherwise its reason as a sentence (an HTTP error status
    // counts as a failure).
    QString error;
};

// The bytes received so far and the size the answer announced (-1 when unknown).
using HttpProgress = std::function<void(qint64 received, qint64 total)>;
using HttpDone = std::function<void(const HttpReply &reply)>;

// A request under way. Destroying it, even from one of its callbacks, aborts the request; no
// callback comes after that.
class HttpTransfer
{
public:
    virtual ~HttpTransfer() = default;
};

// Starts a GET. `done` comes once, unless the transfer is destroyed first; without the library it
// comes with an error as soon as the caller's event loop runs. `progress` may be empty.
std::unique_ptr<HttpTransfer> httpGet(const HttpRequest &request, HttpProgress progress, HttpDone done);

// The library's entry (see platform/AppLibrary.h): a transfer the caller deletes.
extern "C" __attribute__((visibility("default"))) HttpTransfer *ombrel_http_get(const HttpRequest &request,
                                                                                HttpProgress progress, HttpDone done);
