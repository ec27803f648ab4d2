#pragma once

#include <functional>

class QMenuBar;
class QMessageBox;
class QWidget;

// The window's menu bar: the "Ombrel" menu (About; Check for Updates… only when `checkForUpdates`
// is given; Settings… Ctrl+,; Quit Ombrel Ctrl+Q), then Edit and Window.
void installMainMenu(QMenuBar *bar, QWidget *window, std::function<void()> openSettings,
                     std::function<void()> checkForUpdates);

// The About box: the name and version, one line of what the app is, and a plain OK.
QMessageBox *makeAboutBox(QWidget *parent);
