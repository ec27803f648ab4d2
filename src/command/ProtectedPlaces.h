#pragma once

#include <QString>
#include <QStringList>

// The files and folders that make a tool run something by itself on an ordinary action: git's
// own folder and hooks, the hook managers' and package managers' project settings, the
// editors' and the agents' project settings. A build may write its project but none of these,
// and the agent's own editing tools ask before they touch one.
namespace ProtectedPlaces {

// True for a protected name, in any letter case (some file systems fold it): a repository's
// or a tool's project settings, as BuildRules judges them.
bool isProtectedName(const QString &name);

// The hooks folder the repository of `folder` names in its own settings (core.hooksPath), made
// absolute; empty when it names none.
QString namedHooksFolder(const QString &folder);

// True when `path` is or lies in a protected place, judged after making it absolute against
// `folder`, folding "..", following the links of the part that exists, and in any letter case;
// the hooks folder named by the repository of `folder` counts too.
bool holds(const QString &path, const QString &folder);

// Claude Code's permission rules that make its editing tools ask for a protected place
// anywhere, whatever the permission mode allows ("Edit(//**/.git/**)" …).
QStringList editAskRules();
// The settings text that carries them ({"permissions": {"ask": […]}}), for "--settings".
QString editSettings();

} // namespace ProtectedPlaces
