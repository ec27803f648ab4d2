#pragma once

#include "ui/controls/SettingsSection.h"

class BackgroundScanner;

// "Slowing down your computer": the apps the scanner finds working hard, each with Quit. Scans
// each time it comes on screen; "Check Again" scans too. Rows "busyApp-<name>", their buttons
// "quitApp"; "nothingSlowing" when there is none.
class LeftRunningSection final : public SettingsSection
{
    Q_OBJECT

public:
    explicit LeftRunningSection(BackgroundScanner &scanner, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();

    BackgroundScanner &m_scanner;
};
