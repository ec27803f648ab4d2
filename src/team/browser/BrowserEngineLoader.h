#pragma once

#include "team/browser/BrowserPage.h"

#include <QString>
#include <QStringList>

// Where the browser's page views come from: the web engine library, loaded at first use, or an
// engine installed in its place (tests). Main thread only.
class BrowserEngineLoader final
{
public:
    // The engine page views come from: installed (tests), else the library, loaded once.
    static BrowserEngine *engine();
    // Installs an engine; none, with the sentence that says why (tests).
    static void setEngine(BrowserEngine *engine, const QString &problem = {});
    // Why there is no engine, as a sentence for the browser's column; empty while there is one
    // (or none was asked for yet).
    static QString engineProblem();
    // Loads the engine library from the first of these files that opens; none, after a log line.
    static BrowserEngine *loadEngine(const QStringList &candidates);

private:
    static QString &engineProblemText();
};
