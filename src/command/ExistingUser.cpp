#include "command/ExistingUser.h"

#include "platform/Defaults.h"

#include <QDir>

void markExistingUserOnboarded(const QString &dataFolder)
{
    const QString key = QStringLiteral("onboardingDone");
    Defaults &suite = Defaults::suite();
    if (suite.contains(key))
        return;
    const QStringList entries = QDir(dataFolder)
                                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : entries) {
        if (!name.startsWith(QLatin1Char('.'))) {
            suite.setBoolean(key, true);
            return;
        }
    }
}
