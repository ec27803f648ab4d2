#pragma once

#include <QString>
#include <QStringList>

// What a confined run gets of its caller's environment and key rings: only what is named passes.
// - the locale (LANG, LANGUAGE, LC_…), the terminal (TERM, COLORTERM, NO_COLOR, COLUMNS, LINES),
//   PATH, HOME, USER, LOGNAME, SHELL, TZ, TMPDIR and PWD, each when its value has the shape its
//   kind has (a locale's name, a number, a path…);
// - the toolchains' variables that name a folder (…_HOME, …_ROOT, …_DIR, …_PATH, …_PREFIX,
//   GOPATH, VIRTUAL_ENV, NODE_PATH…) when the value is a path and not a URL, and those that name a
//   version (…_VERSION, RUSTUP_TOOLCHAIN…) when it is shaped like one.
// Everything else is dropped, whatever its name: a variable's name says nothing of what it holds.
namespace ConfinedEnvironment {

// The value `name` passes with; empty when it does not pass. A list of folders keeps its
// absolute entries only.
QString passed(const QString &name, const QString &value);

// The entries ("NAME=value") of `environment` a confined run gets, in their order, and the one
// every run gets: RUSTUP_AUTO_INSTALL=0.
QStringList of(const QStringList &environment);

// Puts the calling process in a new, empty session key ring, so that nothing it starts can
// reach the keys of its caller's session. True when it did, or when this system gives no
// process a key ring at all. Safe after a fork.
bool joinNewSessionKeyring();

} // namespace ConfinedEnvironment
