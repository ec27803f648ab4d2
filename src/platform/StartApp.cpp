#include "platform/StartApp.h"

#include <QCoreApplication>
#include <QProcess>

void startAppDetached()
{
    QProcess app;
    app.setProgram(QCoreApplication::applicationFilePath());
    app.setStandardInputFile(QProcess::nullDevice());
    app.setStandardOutputFile(QProcess::nullDevice());
    app.setStandardErrorFile(QProcess::nullDevice());
    app.startDetached();
}
