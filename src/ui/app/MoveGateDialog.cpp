/*
 * Asks whether to move the app and carries the answer out. askToMove() runs the question modally,
 * has MoveGate make the copy and start it, and falls back to an alert and the app's folder when
 * the copy fails. Its result tells the caller whether to quit or carry on.
 */
#include "ui/app/MoveGateDialog.h"

#include "app/MoveGate.h"
#include "platform/Log.h"
#include "platform/UrlOpener.h"

#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

MoveQuestion makeMoveQuestion()
{
    MoveQuestion question;
    question.box = std::make_unique<QMessageBox>();
    QMessageBox &box = *question.box;
    box.setIcon(QMessageBox::Question);
    box.setTextFormat(Qt::PlainText);
    box.setText(QStringLiteral("Move Ombrel to Applications?"));
    box.setInformativeText(QStringLiteral("It needs to be there to update itself and to connect to Claude and ChatGPT."));
    // The box owns both buttons, so these pointers are valid only as long as question.box lives.
    question.move = box.addButton(QStringLiteral("Move to Applications"), QMessageBox::AcceptRole);
    question.notNow = box.addButton(QStringLiteral("Not Now"), QMessageBox::RejectRole);
    box.setDefaultButton(question.move);
    // Escape counts as "Not Now", so leaving the question that way moves nothing.
    box.setEscapeButton(question.notNow);
    return question;
}

std::unique_ptr<QMessageBox> makeMoveFailedAlert()
{
    auto box = std::make_unique<QMessageBox>();
    box->setIcon(QMessageBox::Warning);
    box->setTextFormat(Qt::PlainText);
    box->setText(QStringLiteral("Ombrel couldn't move itself"));
    box->setInformativeText(QStringLiteral("Drag it to the Applications folder in Files, then open it from there."));
    box->setStandardButtons(QMessageBox::Ok);
    return box;
}

bool askToMove(UrlOpener &opener)
{
    MoveQuestion question = makeMoveQuestion();
    question.box->exec();
    if (question.box->clickedButton() != question.move)
        return false;

    const QString real = MoveGate::realBundlePath();
    const MoveGate::MoveResult result = MoveGate::moveToApplications(real);
    if (result.moved) {
        // A failed start is just logged: the copy exists by then, so the result is still true.
        if (!MoveGate::relaunchFrom(result.destination))
            logLine(QStringLiteral("could not start the copy at ") + result.destination);
        return true;
    }
    logLine(QStringLiteral("could not move the app to %1: %2").arg(MoveGate::applicationsFolder(), result.error));
    makeMoveFailedAlert()->exec();
    // Opens the folder that holds the app, once the alert is closed, so that it can be dragged by
    // hand as the alert says.
    opener.open(QUrl::fromLocalFile(QFileInfo(real).absolutePath()));
    return false;
}
