#include "platform/StartApp.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

void startAppDetached()
{
    QProcess app;
    app.setProgram(QCoreApplication::applicationFilePath());
    // The app runs long: its patterns are worth compiling (commands turn that off for themselves).
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (environment.value(QStringLiteral("QT_ENABLE_REGEXP_JIT")) == QLatin1String("0"))
        environment.remove(QStringLiteral("QT_ENABLE_REGEXP_JIT"));
    app.setProcessEnvironment(environment);
    app.setStandardInputFile(QProcess::nullDevice());
    app.setStandardOutputFile(QProcess::nullDevice());
    app.setStandardErrorFile(QProcess::nullDevice());
    app.startDetached();
}
