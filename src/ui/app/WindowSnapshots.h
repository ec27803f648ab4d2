#pragma once

#include <QString>

// Writes a PNG of every visible top-level window of the app into `folder` (created when
// missing), named "<two-digit index>-<title or class name>.png". The index counts every window
// in the app's window order, shown or not. Failures are silent: this is a test and demo hook.
void snapshotWindows(const QString &folder);

// The file name of the window at `index` with that title (the class name when it is empty);
// every "/" becomes "-".
QString snapshotFileName(int index, const QString &title, const QString &className);
