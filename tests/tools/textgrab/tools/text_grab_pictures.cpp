// Writes the pictures the text-grab child is tried on into the folder given: "words.png" (two
// lines of text), "qr-link.png" (a word and a QR code holding a link that is not printed),
// "qr-word.png" (a QR code holding the printed word), "qr-only.png" and "blank.png".
#define ZX_USE_UTF8 1
#include <BitMatrix.h>
#include <MultiFormatWriter.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

namespace {

QImage page(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

void write(QImage &image, const QString &text, int x, int baseline)
{
    QPainter p(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(30);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QPoint(x, baseline), text);
}

void drawQr(QImage &image, const std::string &payload, int x, int y, int side)
{
    const ZXing::BitMatrix matrix = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode).setMargin(2).encode(payload, side, side);
    QPainter p(&image);
    for (int row = 0; row < matrix.height(); ++row) {
        for (int column = 0; column < matrix.width(); ++column) {
            if (matrix.get(column, row))
                p.fillRect(x + column, y + row, 1, 1, Qt::black);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QDir folder(QString::fromLocal8Bit(argv[1]));

    QImage words = page(900, 160);
    write(words, QStringLiteral("Invoice number 4711"), 30, 60);
    write(words, QStringLiteral("Due on Friday"), 30, 120);
    QImage link = page(900, 300);
    write(link, QStringLiteral("Scan me"), 30, 60);
    drawQr(link, "https://example.org/pay", 500, 40, 220);
    QImage word = page(900, 300);
    write(word, QStringLiteral("Invoice"), 30, 60);
    drawQr(word, "Invoice", 500, 40, 220);
    QImage only = page(400, 300);
    drawQr(only, "WIFI:S:Ombrel;;", 80, 40, 220);
    QImage blank = page(400, 200);
    const bool ok = words.save(folder.filePath(QStringLiteral("words.png"))) && link.save(folder.filePath(QStringLiteral("qr-link.png")))
        && word.save(folder.filePath(QStringLiteral("qr-word.png"))) && only.save(folder.filePath(QStringLiteral("qr-only.png")))
        && blank.save(folder.filePath(QStringLiteral("blank.png")));
    return ok ? 0 : 1;
}
