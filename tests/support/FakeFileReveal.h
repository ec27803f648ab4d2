#pragma once

#include "platform/FileReveal.h"

#include <QList>
#include <QStringList>

// Records the files it is asked to show in the file manager; answers `result`.
class FakeFileReveal final : public FileReveal
{
public:
    bool reveal(const QStringList &paths) override
    {
        revealed.append(paths);
        return result;
    }

    QList<QStringList> revealed;
    bool result = true;
};
