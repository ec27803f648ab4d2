/*
 * Forwards the library's C entry point to runIntentsServer, returning its exit code.
 */
#include "intents/IntentsEntry.h"

#include "intents/IntentsService.h"

int ombrel_run_intents_server(const QString &dataFolder)
{
    return runIntentsServer(dataFolder);
}
