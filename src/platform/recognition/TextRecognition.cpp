/*
 * Reads the barcodes of an image and then its words. The picture is converted to packed RGB, ZXing
 * finds the codes, their areas are painted white, and tesseract reads what remains with the
 * installed packs that match the asked languages. Packs are looked up on disk at each call. When
 * no pack matches or tesseract does not start, the barcodes already found are still returned.
 */
#include "platform/recognition/TextRecognition.h"

#include "platform/Apertium.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QPolygon>

// Payloads as UTF-8 text.
#define ZX_USE_UTF8 1
#include <ReadBarcode.h>
#include <tesseract/baseapi.h>

#include <memory>

namespace {

// Words read with less confidence are the recogniser guessing at lines and dots (a barcode's
// squares, say), not text.
constexpr float kMinimumConfidence = 45;
// Screen text is small for tesseract: a small region is read at twice its size.
constexpr int kUpscaleBelow = 900;

// The environment's folder is tried as the data folder itself and as its parent, before the usual
// system places. The first one that holds a language pack wins.
QString tessdataFolder()
{
    const QString prefix = qEnvironmentVariable("TESSDATA_PREFIX");
    QStringList candidates;
    if (!prefix.isEmpty())
        candidates << prefix << QDir(prefix).filePath(QStringLiteral("tessdata"));
    candidates << QStringLiteral("/usr/share/tesseract-ocr/5/tessdata") << QStringLiteral("/usr/share/tesseract-ocr/4.00/tessdata")
               << QStringLiteral("/usr/share/tessdata");
    for (const QString &folder : candidates) {
        if (!QDir(folder).entryList({QStringLiteral("*.traineddata")}, QDir::Files).isEmpty())
            return folder;
    }
    return QString();
}

// The installed packs: two-letter (or own) code → tesseract's name.
QList<std::pair<QString, QString>> packs()
{
    QList<std::pair<QString, QString>> out;
    const QString folder = tessdataFolder();
    if (folder.isEmpty())
        return out;
    for (const QString &file : QDir(folder).entryList({QStringLiteral("*.traineddata")}, QDir::Files, QDir::Name)) {
        const QString name = QFileInfo(file).completeBaseName();
        if (name == QLatin1String("osd") || name == QLatin1String("equ"))
            continue;
        // "chi_sim", "deu_latf": the language is the part before "_".
        const QString base = name.section(QLatin1Char('_'), 0, 0);
        // "chi_sim" and "chi_tra" share the base "chi", so one code can stand for several packs:
        // installedLanguages() lists it once, and read() loads them all.
        out.append({shortLanguageCode(base), name});
    }
    return out;
}

// "pt-BR" and "PT_br" both give "pt".
QString codeBase(const QString &code)
{
    return code.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
}

} // namespace

QStringList TextRecognition::installedLanguages()
{
    QStringList out;
    for (const auto &[code, name] : packs()) {
        if (!out.contains(code))
            out.append(code);
    }
    return out;
}

TextRecognition::Result TextRecognition::read(const QImage &source, const QStringList &languages)
{
    Result result;
    if (source.isNull())
        return result;
    // Three bytes per pixel, as both readers are told below. QImage pads rows to four bytes, so a
    // width of 5 takes 16 bytes and not 15; that is why the row length is passed along.
    QImage image = source.convertToFormat(QImage::Format_RGB888);

    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    // The view only points at the image's pixels, so the image must stay unchanged until the codes
    // are read.
    const ZXing::ImageView view(image.constBits(), image.width(), image.height(), ZXing::ImageFormat::RGB,
                                int(image.bytesPerLine()));
    QList<QRect> codeAreas;
    for (const ZXing::Result &code : ZXing::ReadBarcodes(view, hints)) {
        if (!code.isValid())
            continue;
        result.barcodes.append(QString::fromStdString(code.text()));
        QPolygon corners;
        for (const ZXing::PointI &point : code.position())
            corners.append(QPoint(point.x, point.y));
        codeAreas.append(corners.boundingRect().adjusted(-8, -8, 8, 8));
    }
    // A code's squares are no words: the recogniser reads the picture without them.
    if (!codeAreas.isEmpty()) {
        // The painter ends with this block, before the image is replaced or its pixels are handed
        // on.
        QPainter painter(&image);
        for (const QRect &area : codeAreas)
            painter.fillRect(area, Qt::white);
    }

    QStringList names;
    const auto installed = packs();
    for (const QString &language : languages) {
        for (const auto &[code, name] : installed) {
            // Names keep the order of the caller's languages, each once, and are joined as
            // "deu+eng" for tesseract.
            if (codeBase(language) == code.toLower() && !names.contains(name))
                names.append(name);
        }
    }
    if (names.isEmpty())
        return result;

    qreal scale = 1;
    // Both sides must be small: 800 by 600 is read at 1600 by 1200, while 1000 by 200 stays as it
    // is.
    if (image.width() < kUpscaleBelow && image.height() < kUpscaleBelow) {
        scale = 2;
        image = image.scaled(image.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    if (api->Init(tessdataFolder().toLocal8Bit().constData(), names.join(QLatin1Char('+')).toLatin1().constData(),
                  tesseract::OEM_LSTM_ONLY) != 0)
        return result;
    // Keeps tesseract from writing its notices into the child's output.
    api->SetVariable("debug_file", "/dev/null");
    api->SetImage(image.constBits(), image.width(), image.height(), 3, int(image.bytesPerLine()));
    // A doubled image is declared as 192 dpi, so its text keeps the same physical size as at 96.
    api->SetSourceResolution(int(96 * scale));
    if (api->Recognize(nullptr) == 0) {
        std::unique_ptr<tesseract::ResultIterator> it(api->GetIterator());
        if (it) {
            do {
                // Tesseract hands over an array made with new[], so the pointer must be of the
                // array kind.
                const std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_WORD));
                // In a do-while loop, continue jumps to the condition, so the iterator still moves
                // on to the next word.
                if (!text || it->Confidence(tesseract::RIL_WORD) < kMinimumConfidence)
                    continue;
                int left = 0, top = 0, right = 0, bottom = 0;
                if (!it->BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom))
                    continue;
                const QString word = QString::fromUtf8(text.get()).trimmed();
                if (word.isEmpty())
                    continue;
                // Boxes go back to source pixels: a left edge at 40 in a doubled image is 20.
                result.words.append({QRectF(left / scale, top / scale, (right - left) / scale, (bottom - top) / scale), word});
            } while (it->Next(tesseract::RIL_WORD));
        }
    }
    // The iterator reads the engine's own results and is already gone here, before they are freed.
    api->End();
    return result;
}
