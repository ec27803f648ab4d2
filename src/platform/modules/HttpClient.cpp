#include "platform/HttpClient.h"

#include "platform/AppLibrary.h"

#include <QObject>
#include <QTimer>

// Qt Network and what it brings (Kerberos, the proxy resolver) stay unloaded until the first
// request.

namespace {

// Without the library: the request fails on the caller's next turn of its event loop, as a
// transfer that could not connect would, so that no caller waits for an answer that can't come.
class FailedTransfer final : public HttpTransfer
{
public:
    explicit FailedTransfer(HttpDone done)
    {
        QTimer::singleShot(0, &m_context, [done = std::move(done)] {
            HttpReply reply;
            reply.error = QStringLiteral("the network library could not be loaded");
            // The caller may destroy this transfer from its callback.
            const HttpDone call = done;
            call(reply);
        });
    }

private:
    QObject m_context;
};

} // namespace

std::unique_ptr<HttpTransfer> httpGet(const HttpRequest &request, HttpProgress progress, HttpDone done)
{
    using Get = HttpTransfer *(*)(const HttpRequest &, HttpProgress, HttpDone);
    static const auto get = AppLibrary::entryOf<Get>(AppLibrary::networkFileName, AppLibrary::httpGetSymbol);
    if (!get)
        return std::make_unique<FailedTransfer>(std::move(done));
    return std::unique_ptr<HttpTransfer>(get(request, std::move(progress), std::move(done)));
}
