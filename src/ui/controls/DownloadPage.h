#pragma once

#include "agents/ChatProvider.h"

#include <QString>

#include <functional>

class QObject;
class UrlOpener;

// The opener of the download pages: the app's, set at start; the system's while none is set.
void setDownloadPageOpener(UrlOpener *opener);

// Opens the provider's download page (settings may change it) in the browser; a page that is
// not a web address is not opened. When no browser took it, `failed` hears the line to show
// (on the receiver's thread, and not at all once the receiver is gone).
void openDownloadPage(ChatProvider provider, QObject *receiver, std::function<void(const QString &line)> failed);
