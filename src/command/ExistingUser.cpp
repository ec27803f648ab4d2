/*
 * Keeps one boolean in the settings suite that decides whether the welcome window shows: the
 * launch check may fill it in from the data folder, the query reads it and the setter overwrites
 * it. The folder check has to run before a first launch writes its own files there, since one
 * visible entry is enough to count as earlier use.
 */
#include "command/ExistingUser.h"

#include "platform/Defaults.h"
#include "platform/LaunchHooks.h"
#include "platform/Log.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <dirent.h>

namespace {

const QString kOnboardingDone = QStringLiteral("onboardingDone");

} // namespace

void markExistingUserOnboarded(const QString &dataFolder)
{
    Defaults &suite = Defaults::suite();
    // Presence is tested, not the value: a stored false must survive, or files from an unfinished
    // first launch would turn it into true.
    if (suite.contains(kOnboardingDone))
        return;
    DIR *dir = ::opendir(QFile::encodeName(dataFolder).constData());
    if (!dir) {
        // A missing folder is a new person's; one that is there but cannot be listed may hold
        // their data, and the setup would rewrite it.
        if (errno != ENOENT) {
            logLine(QStringLiteral("data folder cannot be listed (") + QString::fromLocal8Bit(std::strerror(errno))
                    + QStringLiteral("): counted as in use"));
            suite.setBoolean(kOnboardingDone, true);
        }
        return;
    }
    bool found = false;
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.') {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    if (found)
        suite.setBoolean(kOnboardingDone, true);
}

bool shouldShowOnboarding()
{
    if (LaunchHooks::showOnboarding())
        return true;
    return !Defaults::suite().boolean(kOnboardingDone);
}

void setOnboardingDone(bool done)
{
    Defaults::suite().setBoolean(kOnboardingDone, done);
    Defaults::suite().sync();
}
