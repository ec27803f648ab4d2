#pragma once

class QMenu;

// A menu that opens from the dark panel or the team window in their own dark look, not the
// desktop's default (often light) one.
void styleDarkMenu(QMenu *menu);
