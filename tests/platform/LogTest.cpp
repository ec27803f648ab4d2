#include "platform/Log.h"
#include "platform/QtMessages.h"

#include <QStringList>

#include <gtest/gtest.h>

// A warning of Qt or one of its plugins (the sound backend with no sound server, say) is a log
// line like the app's own, prefix included, not a bare line on standard error.
TEST(Log, QtMessagesCarryTheAppsPrefix)
{
    QStringList lines;
    setLogToStandardError(false);
    setLogSink([&lines](const QString &line) { lines.append(line); });
    logQtMessages();
    qWarning("PulseAudioService: pa_context_connect() failed");
    qInfo("a plugin's note");
    qInstallMessageHandler(nullptr);
    setLogSink({});
    setLogToStandardError(true);
    EXPECT_EQ(lines, (QStringList{"Ombrel: PulseAudioService: pa_context_connect() failed", "Ombrel: a plugin's note"}));
}
