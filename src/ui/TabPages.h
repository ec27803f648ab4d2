#pragma once

#include "vocabulary/NotchTab.h"

class AppModel;
class QWidget;

// The page of a notch tab, built anew each time the tab is shown (so its view state starts
// fresh). A tab whose page belongs to a part of the app that is not there yet shows its title.
QWidget *makeTabPage(NotchTab tab, AppModel &model, QWidget *parent = nullptr);

// Whether the tab has a page of its own (rather than its title alone).
bool hasTabPage(NotchTab tab);
