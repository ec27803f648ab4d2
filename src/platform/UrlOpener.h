#pragma once

#include <QUrl>

#include <memory>

// Opens a link in the person's browser (or a folder in the file manager).
class UrlOpener
{
public:
    virtual ~UrlOpener() = default;
    virtual bool open(const QUrl &url) = 0;
};

// Through QDesktopServices (xdg-open and the portal underneath).
std::unique_ptr<UrlOpener> makeSystemUrlOpener();
