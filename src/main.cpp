#include "command/CommandOutput.h"
#include "command/Confinement.h"
#include "command/ExistingUser.h"
#include "command/NotchCommand.h"
#include "command/NotchToolServer.h"
#include "command/TeamToolBridge.h"
#include "platform/AppLibrary.h"
#include "platform/Defaults.h"
#include "platform/Log.h"
#include "store/DataFiles.h"
#include "store/SaveWriter.h"
#include "store/Workspace.h"

#include <QCoreApplication>
#include <QStringList>


int main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // A tool server's call: its words come on standard input, too long for an argument list.
    if (takesWordsOnInput(arguments)) {
        const std::optional<QStringList> called = argumentsWithWordsFromInput(arguments);
        if (!called)
            return printError(QStringLiteral("Ombrel couldn't read the command's words from its input."));
        arguments = *called;
    }

    const std::optional<QStringList> words = notchCommandWords(arguments);
    const StartMode mode = startModeOf(words);
    if (mode == StartMode::app) {
        // A mistyped verb is refused here, before a running app could take the start as a reopen.
        if (const std::optional<QString> unknown = notchUnknownWord(arguments))
            return refuseUnknownWord(*unknown);
        return AppLibrary::run(argc, argv);
    }

    // The text-grab child reads pictures with the recognisers' library and needs no data folder;
    // without it there is simply no text.
    if (mode == StartMode::textGrab) {
        using Grab = int (*)(int, char **, const QStringList &);
        const auto grab = reinterpret_cast<Grab>(AppLibrary::entry(AppLibrary::textGrabFileName, AppLibrary::textGrabSymbol));
        return grab ? grab(argc, argv, words->mid(1)) : 0;
    }

    // A command matches each of its few patterns about once: compiling them to machine code
    // would cost more than it saves. (`notch open` gives the app its own setting back.)
    if (qEnvironmentVariableIsEmpty("QT_ENABLE_REGEXP_JIT"))
        qputenv("QT_ENABLE_REGEXP_JIT", "0");
    // A command needs no display: never a GUI application object here.
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(OMBREL_VERSION));
    if (mode == StartMode::version) {
        printLine(QStringLiteral("Ombrel ") + QCoreApplication::applicationVersion());
        return 0;
    }
    // Only the pairs before the command word are settings; later words belong to the verb
    // (a to-do titled "-workspace Work" must not pick a workspace).
    Defaults::setLaunchArguments(notchOptionWords(arguments, *words));
    // The tool servers speak on standard output and keep standard error clean.
    if (mode == StartMode::toolServer || mode == StartMode::teamToolServer)
        setLogToStandardError(false);

    // A confined run of an agent's command: it reads the data folder's place only to hide it,
    // and takes no lock of the store (only a place among the runs that go at once).
    if (mode == StartMode::confine)
        return Confinement::run(words->mid(1));

    // The media helper touches no data: it reads the players on the session bus, so it comes
    // with a small library of its own.
    if (mode == StartMode::mediaHelper) {
        using Helper = int (*)(const QStringList &);
        const auto helper = reinterpret_cast<Helper>(AppLibrary::entry(AppLibrary::mediaFileName, AppLibrary::mediaHelperSymbol));
        return helper ? helper(words->mid(1)) : 1;
    }

    // The one place a command or a tool server resolves its data folder; the verbs are handed it.
    const QString dataFolder = DataDirectory::resolve();
    DataFolderLock::lockFolder(dataFolder);
    // A writer that waits for another process's lock says so, on standard error (a tool server
    // keeps it clean; the commands it runs say it in their answers).
    if (mode != StartMode::toolServer && mode != StartMode::teamToolServer)
    {
        DataFolderLock::setWaitingReporter([](const QString &line) { printError(line); });
        // A disk that does not answer: the caller hears within seconds that the change is on its
        // way, never that it failed.
        setHeldUpReporter([](const QString &line) { printError(line); });
    }
    markExistingUserOnboarded(dataFolder);
    migrateIntoWorkspaces(SaveContext::command(), dataFolder);
    const QStringList rest = words->mid(1);
    switch (mode) {
    case StartMode::intents: {
        // Serves the intents on the session bus without the app (started by bus activation). It
        // speaks D-Bus, so it comes with a library of its own.
        using Serve = int (*)(const QString &);
        const auto serve = reinterpret_cast<Serve>(AppLibrary::entry(AppLibrary::intentsFileName, AppLibrary::intentsServerSymbol));
        return serve ? serve(dataFolder) : 1;
    }
    case StartMode::toolServer:
        return runNotchToolServer({});
    case StartMode::teamToolServer:
        return TeamToolBridge::serveTools(rest.value(0), rest.value(1).split(QLatin1Char(','), Qt::SkipEmptyParts));
    default:
        return runNotchCommand(*words, dataFolder);
    }
}
