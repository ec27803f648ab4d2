/*
 * Turns one picture into text on standard output. run takes the picture from a file or, to warm
 * up, from warmUpImage; recognize reads it and has TextLines put the words and barcodes together,
 * and writeOut sends the bytes.
 */
#include "tools/textgrab/TextGrabCommand.h"

#include "platform/recognition/TextRecognition.h"
#include "tools/textgrab/TextLines.h"

#include <QImageReader>
#include <QLocale>
#include <QPainter>

#include <unistd.h>

#include <cerrno>

namespace {

void writeOut(const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than asked: if the first call takes 6 of 10, done becomes 6
        // and the next call asks for the last 4.
        const ssize_t n = ::write(STDOUT_FILENO, bytes.constData() + done, size_t(bytes.size() - done));
        // A signal that interrupts the call is no failure, so it is repeated; any other error ends
        // the output.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += n;
    }
}

} // namespace

QString TextGrabCommand::recognize(const QImage &image)
{
    const QStringList languages = TextLines::recognitionLanguages(QLocale::system().uiLanguages(),
                                                                  TextRecognition::installedLanguages());
    const TextRecognition::Result result = TextRecognition::read(image, languages);
    QList<RecognizedPiece> pieces;
    for (const TextRecognition::Word &word : result.words)
        pieces.append({word.box, word.text});
    return TextLines::compose(pieces, result.barcodes);
}

QImage TextGrabCommand::warmUpImage()
{
    QImage image(1600, 300, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font = painter.font();
    // The sample's sizes are in pixels of the bitmap.
    font.setPixelSize(26);
    // font() gave a copy, so the new size counts only once it is set back.
    painter.setFont(font);
    painter.setPen(Qt::black);
    // Baselines 230, 178 and 126 from the bottom.
    const char *const lines[] = {
        "Text Grab reads the words on your screen, on this computer.",
        "Toplant\u0131y\u0131 pazartesiye ald\u0131k \u00B7 R\u00E9union d\u00E9plac\u00E9e \u00E0 lundi \u00B7 Besprechung am Montag",
        "File  Edit  View  Window  Help      12:45   1,250.50   hello@example.org",
    };
    const int baselines[] = {230, 178, 126};
    // drawText counts y from the top, hence 300 - 230 = 70 for the first line, then 122 and 174.
    for (int i = 0; i < 3; ++i)
        painter.drawText(QPointF(40, 300 - baselines[i]), QString::fromUtf8(lines[i]));
    painter.end();
    return image;
}

int TextGrabCommand::run(const QStringList &words)
{
    if (words.isEmpty())
        return 0;
    if (words.first() == QLatin1String("--warm")) {
        // The text is dropped; only the work of reading matters here.
        recognize(warmUpImage());
        return 0;
    }
    QImageReader reader(words.first());
    // Applies the orientation stored in the picture, so a photo taken sideways is read upright.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        return 0;
    const QString text = recognize(image);
    if (!text.isEmpty())
        writeOut(text.toUtf8());
    return 0;
}
