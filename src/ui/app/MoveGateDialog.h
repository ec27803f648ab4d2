#pragma once

#include <memory>

class QMessageBox;
class QPushButton;
class UrlOpener;

// The question asked when the app runs from outside ~/Applications and the installed places.
struct MoveQuestion
{
    std::unique_ptr<QMessageBox> box;
    QPushButton *move = nullptr; // the default button
    QPushButton *notNow = nullptr;
};

MoveQuestion makeMoveQuestion();
std::unique_ptr<QMessageBox> makeMoveFailedAlert();

// Asks, copies the app into ~/Applications and starts the copy once this process has ended.
// True when the copy was made and its start is on the way (the caller then exits with status 0);
// false when the person said "Not Now" or the move failed (then the alert was shown and the app's
// folder opened), and the app starts where it is.
bool askToMove(UrlOpener &opener);
