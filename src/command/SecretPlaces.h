#pragma once

#include "command/SecretScan.h"

#include <QString>
#include <QStringList>

struct stat;

// The one table of places whose contents are secrets: keys, tokens, credentials, sign-ins of
// tools and of the agents themselves, shell and tool histories, key rings, browser, Flatpak and
// Snap profiles, environment files, this app's own data and settings. It feeds the check of the
// commands an agent may run unasked, the agents' own read-deny rules and the folders a
// confinement hides.
namespace SecretPlaces {

// Every secret place as an absolute path, present or not: those under the home folder, this
// app's data and settings folders, and each again as reached through links.
QStringList roots();

// True for a file or folder name that holds secrets wherever it stands (".env", "id_rsa",
// "*_history", "*.pem", ".ssh", a downloaded service-account key or VPN profile …), in any
// letter case and with a copy's suffix ("~", ".bak", ".orig", ".old").
bool isSecretName(const QString &name);

// True for what a toolchain's folder holds as its settings rather than as programs or
// libraries: an "etc" folder, a file named "config", "*rc", "*.conf" or "*.toml". Such a folder
// is shown without them.
bool isToolchainSetting(const QString &name, bool folder);

// True for a socket or a named pipe: a way to another process, which a read-only view leaves open.
bool isChannel(unsigned int mode);

// True for an entry made in a shown folder after the scan that a run must not see: a socket or a
// named pipe, a secret name, a regular file with other links (which may be anywhere), or a toolchain's
// settings inside one of the toolchain places.
bool coveredWhenMade(const QByteArray &path, const QByteArray &name, const struct stat &info);

// The rules that keep Claude Code's reading tools out of every secret place, in the text its
// permission settings take: "Read(//absolute/path/**)" for a folder and its contents,
// "Read(//absolute/file)" for a file, "Read(//**/name)" for a secret name anywhere, and the
// home's dotfiles and dotfolders that a confined run does not see either.
QStringList readDenyRules();

// What a confinement must cover: the secret places that exist (made canonical, none inside
// another), and what the scan `found` below the folders it went through, at any depth: the files
// and folders with a secret name, the sockets, and the repositories' settings that hold a
// credential (shown as copies without it). Links are not followed while scanning; a link that is
// itself a secret place is hidden through its target.
struct Present final
{
    QStringList folders;
    QStringList files;
    QStringList gitSettings;
    QList<SecretScan::Walked> walked; // the folders scanned, for what is made there later
};
// What `found` and the private places (`secretRoots`, as roots() gives them) cover.
Present present(const SecretScan::Found &found, const QStringList &secretRoots);

// What the scan for `folders` starts from (each made canonical), and where it keeps what it found.
QStringList scanRoots(const QStringList &folders);
QString scanCache();

} // namespace SecretPlaces
