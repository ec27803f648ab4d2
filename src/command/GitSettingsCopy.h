#pragma once

#include <QByteArray>
#include <QString>

// git's settings files as a confined run may read them: what is named is kept, everything else
// (credential helpers, extra headers, URL rewrites, includes, settings that run programs…) is
// left out, whatever it is called.
namespace GitSettingsCopy {

// Whose settings: the person's own (~/.gitconfig, ~/.config/git/config), or a repository's,
// which also keeps what git needs to read the repository (its format, remotes, branches), or
// the Rust toolchain manager's, which keeps its default toolchain and profile only (without the
// file it makes one, and cannot in a read-only home).
enum class Whose { person, repository, toolchains };

// The settings text with only what is named: identity (user.*, author.*, committer.*),
// core.excludesFile and core.attributesFile, init.defaultBranch, the colour, log, diff, format and
// pretty settings, and plain aliases. An alias that runs a shell ("!…"), or names a header, a
// credential, a password or a token, is left out, and so is any entry whose value carries a
// header, a URL with a user, or a word shaped like a token. Comments go too. What is kept stays
// as written, each section's header before its first kept entry.
QByteArray kept(const QByteArray &text, Whose whose);

// Whose settings the file at `path` holds: a repository's when it is a repository's "config",
// the toolchain manager's for its "settings.toml".
Whose whoseAt(const QString &path);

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
