#pragma once

#include "platform/UrlOpener.h"

#include <QList>

// Records the links it is asked to open; answers `result`.
class FakeUrlOpener final : public UrlOpener
{
public:
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return result;
    }

    QList<QUrl> opened;
    bool result = true;
};
