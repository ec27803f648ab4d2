#pragma once

#include <QString>
#include <QStringList>

// The walk that finds, below the folders a confinement shows, what it must cover: entries with a
// secret name (SecretPlaces::isSecretName), sockets (a read-only bind does not stop connect()),
// and the settings of a repository that hold a credential. It goes to any depth and past any
// number of entries, through node_modules and .git alike, and never through a link.
//
// What each folder held is kept in a cache file with the folder's change times: a folder whose
// times are unchanged is not read again, so a big home costs one stat per folder.
namespace SecretScan {

struct Found final
{
    QStringList folders;    // folders with a secret name, not gone into
    QStringList files;      // files with a secret name, sockets
    QStringList gitConfigs; // a repository's settings that hold a credential
    QStringList walked;     // every folder gone through
};

// `roots` are canonical folders; `cacheFile` may be empty (no cache) or not yet exist.
Found scan(const QStringList &roots, const QString &cacheFile);

} // namespace SecretScan
