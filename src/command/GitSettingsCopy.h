#pragma once

#include <QByteArray>
#include <QString>

// git's settings files as a confined run may read them: the person's identity, aliases and
// excludes kept, every credential taken out.
namespace GitSettingsCopy {

// The settings text without its credential entries: the credential sections (helpers, stored
// users), URL rewrites and values that carry a user or a token ("https://me:tok@host"), and
// keys that name a password, token, secret or extra header. Everything else is kept as written.
QByteArray withoutCredentials(const QByteArray &text);

// A copy of the settings file at `path` without credentials, kept in `folder` under a name made
// from the path and rewritten only when it changed: its path, or none when the file cannot be
// read, or why it could not be written (then nothing may stand in for the file).
struct Copy final
{
    QString path;
    QString problem;
};
Copy copyOf(const QString &path, const QString &folder);

} // namespace GitSettingsCopy
