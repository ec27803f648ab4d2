#pragma once

#include "store/StoredFile.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What a quit could not save (the disk did not answer, another process kept the lock, the disk
// was full) is kept in copies in the state folder, so the next start can say where it is.
namespace UnsavedCopies {

// The folder of the copies: Tolvane/Unsaved in the state home.
QString folder();
// Writes each file's bytes into a folder of this quit's own, under the file's path inside the
// data folder, and gives that folder (nothing when no copy could be kept). Waits at most
// `waitMs`: the state folder may be on the disk that does not answer.
std::optional<QString> keep(const QString &dataFolder, const QList<FileBytes> &files, int waitMs);
// The folders of copies kept at earlier quits the person has not been told of.
QStringList untold();
// The person was told of that folder's copies.
void markTold(const QString &copies);
// The sentence the app says of them.
QString sentence(const QStringList &folders);

} // namespace UnsavedCopies
