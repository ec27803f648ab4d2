#pragma once

#include "vocabulary/NotchTab.h"

#include <functional>

class AppModel;
class QWidget;

// Builds the page of a notch tab. The panel's views know no page: the composition root hands
// this down to the tab content, so the notch does not include every feature it shows.
using TabPageFactory = std::function<QWidget *(NotchTab tab, AppModel &model, QWidget *parent)>;
