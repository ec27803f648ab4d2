#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

// Reading an image: tesseract's words with their boxes, and the payloads of the barcodes zxing
// finds. Used only by the text-grab child process.
namespace TextRecognition {

struct Word
{
    QRectF box; // pixels of the image, origin top left
    QString text;
};

struct Result
{
    QList<Word> words;
    QStringList barcodes;
};

// The installed language packs as two-letter codes where the language has one ("en" for
// "eng"), in tesseract's names otherwise; the script and orientation data is not a language.
QStringList installedLanguages();

// Reads `image` in those languages (the codes installedLanguages gives); an unusable image, or
// no installed pack among them, gives words from none.
Result read(const QImage &image, const QStringList &languages);

} // namespace TextRecognition
