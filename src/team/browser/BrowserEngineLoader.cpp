/*
 * Finds, loads and hands out the web engine that page views are made from. engine() returns an
 * installed engine if there is one and otherwise makes a single attempt at the library through
 * loadEngine. A failure leaves its reason in the text behind engineProblem, where a sentence
 * already stored is kept. The engine pointer and that text are process-wide state.
 */
#include "team/browser/BrowserEngineLoader.h"

#include "platform/AppLibrary.h"
#include "platform/Log.h"
#include "team/browser/TeamBrowserPolicy.h"

#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace {

BrowserEngine *installedEngine = nullptr;

} // namespace

BrowserEngine *BrowserEngineLoader::engine()
{
    static bool tried = false;
    if (installedEngine || tried)
        return installedEngine;
    // Marked before the attempt, so a failed load is not repeated on later calls; an engine given
    // to setEngine afterwards is still returned.
    tried = true;
    // As root the engine refuses to start with its sandbox and ends the whole process; the app
    // never switches the sandbox off, so there is no browser for root.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
        logLine(QStringLiteral("the browser does not run as root: start the app as a normal user"));
        if (engineProblemText().isEmpty())
            engineProblemText() = QStringLiteral("The browser doesn't run as root, since its pages would run without "
                                                 "their sandbox. Start Ombrel as a normal user to browse here.");
        return nullptr;
    }
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    // The library is looked for next to the executable, then in ../lib/ombrel/ from there:
    // /usr/bin leads to /usr/lib/ombrel/.
    const QDir folder = QFileInfo(self).absoluteDir();
    installedEngine = loadEngine({folder.filePath(QLatin1String(browserLibraryName)),
                                  QDir::cleanPath(folder.filePath(QStringLiteral("../lib/ombrel/") + QLatin1String(browserLibraryName)))});
    return installedEngine;
}

void BrowserEngineLoader::setEngine(BrowserEngine *engine, const QString &problem)
{
    installedEngine = engine;
    engineProblemText() = engine ? QString() : problem;
}

QString BrowserEngineLoader::engineProblem()
{
    return engineProblemText();
}

QString &BrowserEngineLoader::engineProblemText()
{
    static QString text;
    return text;
}

BrowserEngine *BrowserEngineLoader::loadEngine(const QStringList &candidates)
{
    QString why;
    using Entry = BrowserEngine *(*)();
    if (const auto entry = reinterpret_cast<Entry>(AppLibrary::openEntry(candidates, browserEngineSymbol, &why))) {
        if (BrowserEngine *made = entry()) {
            // Hooked in before the engine is handed out, since an unset requestAllowed lets every
            // request go.
            made->requestAllowed = &TeamBrowserPolicy::requestAllowed;
            return made;
        }
        why = QStringLiteral("the web engine did not start");
    }
    logLine(QStringLiteral("could not load the browser's library %1: %2").arg(QLatin1String(browserLibraryName), why));
    if (engineProblemText().isEmpty())
        engineProblemText() = QStringLiteral("The browser couldn't start: ") + why + QLatin1Char('.');
    return nullptr;
}
