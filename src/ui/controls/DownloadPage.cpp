/*
 * Sends a provider's download page to a replaceable URL opener and reports failure through a
 * callback.
 */
#include "ui/controls/DownloadPage.h"

#include "platform/UrlOpener.h"
#include "ui/controls/ChatRules.h"

#include <QUrl>

#include <memory>

namespace {

// Not owned here, so it must outlive its use; null brings the system's opener back.
UrlOpener *given = nullptr;

UrlOpener &opener()
{
    if (given)
        return *given;
    static const std::unique_ptr<UrlOpener> system = makeSystemUrlOpener();
    return *system;
}

} // namespace

void setDownloadPageOpener(UrlOpener *opener)
{
    given = opener;
}

void openDownloadPage(ChatProvider provider, QObject *receiver, std::function<void(const QString &)> failed)
{
    const QString page = ChatRules::downloadPage(provider);
    const QUrl url(page);
    // This failure is reported before the function returns, without asking the opener.
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        if (failed)
            failed(QStringLiteral("The download page isn't a web address: ") + page);
        return;
    }
    // `failed` and `page` are captured by copy, so the answer may come after this function has
    // returned.
    opener().openChecked(url, receiver, [failed, page](bool opened) {
        if (!opened && failed)
            failed(QStringLiteral("No browser opened it. The page is at ") + page);
    });
}
