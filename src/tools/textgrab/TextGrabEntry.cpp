#include "tools/textgrab/TextGrabEntry.h"

#include "tools/textgrab/TextGrabCommand.h"

#include <QGuiApplication>

int ombrel_run_text_grab(int argc, char **argv, const QStringList &words)
{
    // Fonts for the warm-up picture, and never a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    return TextGrabCommand::run(words);
}
