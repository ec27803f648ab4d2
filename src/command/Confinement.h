#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// What an agent runs without asking runs confined, through our own verb
// `ombrel confine [--seconds N] [--write <folder>] -- <program> <arguments>…`, a parent of
// bubblewrap (bwrap) that holds the time limit and the output cap:
// - an empty root with only the system's places (SystemView), the working folder and the PATH's
//   programs bound back, read-only; a private /tmp the only place written (and, for a member's
//   build and test commands, a layer over its working folder, when that folder holds no secret
//   place, whose changes BuildLayer carries into the folder when the run ends); any other mount
//   of files not shown, the home's among them, covered;
// - of the home only what HomeView shows, read-only, over an empty folder; inside that, every
//   secret name, socket and secret place (SecretPlaces) covered by an empty folder or an empty
//   regular file, so links, globs, "..", /proc/self/… all reach nothing; /var, /srv, /mnt, other
//   homes wherever they live, absent; /tmp, /var/tmp, /dev/shm, /run and the runtime folder (the
//   session's sockets) fresh and empty;
// - of the environment only the variables named (ConfinedEnvironment), a key ring of its own,
//   and no descriptor past standard error;
// - new namespaces for everything (no network at all, TCP or UDP; a fresh /proc and /dev), no
//   capabilities even for root, a new session that dies with its parent, standard input /dev/null;
// - killed at the time limit, and its output cut at the cap, each said in one line;
// - held with all other runs to the limits they share (ConfinementLimits): in one group of the
//   desktop's user manager, made before bubblewrap starts, where it answers.
namespace Confinement {

inline constexpr int defaultSeconds = 60;
inline constexpr qint64 outputCap = 256 * 1024;
inline constexpr int timeLimitExit = 124;

// The bubblewrap program: the launch pair "NotchBubblewrap" (tests), else bwrap on the PATH.
QString bubblewrapProgram();

// True when bubblewrap is there and can make its namespaces on this system, tried once per
// process (and per program) with a trivial run. Without it no command runs unasked.
bool available();

// The one sentence the Agents page shows while commands cannot be confined; empty when they can.
QString unavailableSentence();

// The folder a build may write: `folder` made canonical, unless it is the root, the home, above
// the home, or holds or lies in a secret place; then nothing.
QString writableFolder(const QString &folder);

// The line the agent's shell runs in place of `command`: our executable (the launch pair
// "NotchExecutable" in tests) with this process's option pairs, the verb, and `bash -c` with the
// command quoted whole. A lone `cd` stays as it is, so that the agent's folder still moves (it
// runs nothing). Nothing when the command cannot be carried in an argument (a NUL).
std::optional<QString> wrap(const QString &command, const QString &writable = {});

// A Bash tool input with its "command" wrapped and every other field kept; nothing when the
// command is not text or cannot be carried.
std::optional<QJsonObject> confinedInput(const QJsonObject &input, const QString &writable = {});


// The verb; `words` are those after "confine". Answers the exit status.
int run(const QStringList &words);

} // namespace Confinement
