#pragma once

#include <QImage>
#include <QStringList>

// The text-grab child process: "text-grab <image>" prints the image's text (UTF-8, no line break
// added) and "text-grab --warm" reads a built-in sample to warm the recogniser up. It prints
// nothing for a missing or unreadable image, and its status is always 0.
namespace TextGrabCommand {

int run(const QStringList &words);

// The image's text, as the child prints it.
QString recognize(const QImage &image);

// 1600 × 300, white, three lines of black text: several languages, digits, a time, a grouped
// number and an e-mail address. Drawing it needs a GUI application object (for the fonts).
QImage warmUpImage();

} // namespace TextGrabCommand
