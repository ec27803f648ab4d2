#pragma once

#include <QString>
#include <QStringList>

// Where the app's file dialogs open: the folder last chosen from in one of them while the app
// runs, else the home folder (never the process's working folder, which means nothing to the
// person).
QString fileDialogFolder();
// Notes where the chosen files or folders lie: a file's folder, or a chosen folder itself.
void rememberFileDialogChoice(const QStringList &paths);
void forgetFileDialogFolderForTesting();
