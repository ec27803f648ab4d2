/*
 * Appends one list per call, so separate requests stay apart.
 */
#include "FakeFileManager.h"

void FakeFileManager::ShowItems(const QStringList &uris, const QString &)
{
    shown.append(uris);
}
