#pragma once

#include "platform/FileReveal.h"

#include <QList>
#include <QStringList>

// Records the files it is asked to show in the file manager; answers `result`, and reports a
// failure to the handler when that is false.
class FakeFileReveal final : public FileReveal
{
public:
    bool reveal(const QStringList &paths) override
    {
        revealed.append(paths);
        if (!result)
            reportFailure();
        return result;
    }

    QList<QStringList> revealed;
    bool result = true;
};
