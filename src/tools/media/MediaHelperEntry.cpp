/*
 * Passes the words from the exported C symbol straight to runMediaHelper.
 */
#include "tools/media/MediaHelperEntry.h"

#include "tools/media/MediaHelper.h"

int ombrel_run_media_helper(const QStringList &words)
{
    return runMediaHelper(words);
}
