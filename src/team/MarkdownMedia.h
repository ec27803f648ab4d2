#pragma once

#include <QList>
#include <QSet>
#include <QString>

// How an agent's Markdown names pictures and files: images and links to picture files become
// pictures shown below the words that name them; links to absolute paths become file links.
namespace MarkdownMedia {

struct Part
{
    enum class Kind { words, picture };
    Kind kind = Kind::words;
    QString text;   // the words, or the picture's alt text
    QString target; // a picture's cleaned target

    friend bool operator==(const Part &, const Part &) = default;
};

// Never empty; each picture target shows once per block.
QList<Part> parts(const QString &block);
// Trimmed of spaces and tabs, angle brackets and "file://" taken off, a ":123" line number
// dropped from an absolute path.
QString cleanTarget(const QString &raw);
// Links to absolute paths rewritten to percent-escaped file URLs.
QString fileLinks(const QString &text);

// Links whose target has one of these extensions name a picture.
const QSet<QString> &pictureExtensions();

} // namespace MarkdownMedia

// The files a reply made that are shown as pictures (no "bmp").
const QSet<QString> &madePictureExtensions();

// The file list under a message: pictures (by extension, existing on disk) and the rest.
struct MadeFileSplit
{
    QStringList pictures; // absolute paths
    QStringList others;
};
MadeFileSplit splitMadeFiles(const QStringList &files, const QString &folder);
// Paths relative to the folder are resolved against it.
QString madeFilePath(const QString &file, const QString &folder);
