#include "ui/controls/DownloadPage.h"

#include "ui/controls/ChatRules.h"

#include <QDesktopServices>
#include <QUrl>

void openDownloadPage(ChatProvider provider)
{
    const QUrl url(ChatRules::downloadPage(provider));
    if (url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")))
        QDesktopServices::openUrl(url);
}
