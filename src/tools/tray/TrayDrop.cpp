/*
 * Reduces a drag's many formats to files, one data format or text, decides whether the tray takes
 * the drop, and builds file names for dropped data. `read` sorts the formats by precedence: local
 * files beat pictures, pictures beat other data, and a web link becomes text only when neither is
 * there. `acceptsTrayDrop` then judges that result, and `droppedFileName` uses the data format and
 * the suggested name it found.
 */
#include "tools/tray/TrayDrop.h"

#include <QFileInfo>
#include <QMimeData>
#include <QMimeDatabase>

namespace {

const QString kUriList = QStringLiteral("text/uri-list");
const QString kPlain = QStringLiteral("text/plain");
// Firefox's name for a dragged picture.
const QString kPromiseName = QStringLiteral("application/x-moz-file-promise-dest-filename");

// Formats that carry text or links rather than data of their own.
bool isTextOrLink(const QString &format)
{
    // This also covers text/uri-list and text/html, so neither is taken for data.
    if (format.startsWith(QLatin1String("text/")))
        return true;
    static const QStringList others{
        QStringLiteral("application/x-qt-image"), // Qt's own image marker, not a file format
        QStringLiteral("application/x-moz-file-promise-url"),
        QStringLiteral("application/x-moz-file-promise-dest-filename"),
        QStringLiteral("application/x-moz-nativeimage"),
        QStringLiteral("application/x-moz-custom-clipdata"),
        QStringLiteral("chromium/x-renderer-taint"),
        QStringLiteral("chromium/x-source-url"),
        QStringLiteral("x-special/gnome-icon-list"),
        QStringLiteral("application/x-kde-suggestedfilename"),
        QStringLiteral("application/x-kde-cutselection"),
        QStringLiteral("TIMESTAMP"),
        QStringLiteral("TARGETS"),
        QStringLiteral("MULTIPLE"),
        QStringLiteral("SAVE_TARGETS"),
    };
    if (others.contains(format) || format.startsWith(QLatin1String("application/x-qt-")))
        return true;
    // Catches text formats outside "text/", such as application/xml, which inherits text/plain. A
    // name the MIME database doesn't know is not text, so `read` may take it as data.
    const QMimeType type = QMimeDatabase().mimeTypeForName(format);
    return type.isValid() && (type.inherits(kPlain) || type.name() == QLatin1String("application/x-mozurl"));
}

} // namespace

const QStringList &TrayDrop::acceptedTypes()
{
    static const QStringList types{kUriList, QStringLiteral("image/*"), QStringLiteral("application/octet-stream"),
                                   kPlain};
    return types;
}

TrayDrop TrayDrop::read(const QMimeData &mime)
{
    TrayDrop drop;
    const bool hasUriList = mime.hasFormat(kUriList);
    if (hasUriList) {
        for (const QUrl &url : mime.urls()) {
            // Web addresses are skipped here, so a uri-list of links alone leaves `files` empty
            // and can become text further down.
            if (url.isLocalFile())
                drop.files.append(url);
        }
    }
    const QStringList formats = mime.formats();
    for (const QString &format : formats) {
        // The first picture format in the source's own order wins, even when other data formats
        // are listed before it.
        if (format.startsWith(QLatin1String("image/"))) {
            drop.hasImage = true;
            drop.dataFormat = format;
            break;
        }
    }
    if (!drop.dataFormat && drop.files.isEmpty()) {
        for (const QString &format : formats) {
            if (format != kUriList && !isTextOrLink(format)) {
                drop.dataFormat = format;
                break;
            }
        }
    }
    if (drop.dataFormat && mime.hasFormat(kPromiseName)) {
        const QString name = QString::fromUtf8(mime.data(kPromiseName)).trimmed();
        if (!name.isEmpty())
            drop.suggestedName = name;
    }
    // Files come first: a file's picture or data is the file itself.
    if (!drop.files.isEmpty()) {
        drop.dataFormat.reset();
        drop.hasImage = false;
    }
    // Text is kept beside a picture too; `hasImage` then stops the drop from counting as text
    // only.
    if (!hasUriList && mime.hasText())
        drop.text = mime.text();
    // A link to a web page (a uri-list without files) is dropped as its text.
    if (hasUriList && drop.files.isEmpty() && !drop.dataFormat) {
        // With a picture beside the link this branch is skipped, so a picture dragged from a web
        // page stays a picture.
        QStringList links;
        for (const QUrl &url : mime.urls())
            links.append(url.toString());
        if (!links.isEmpty())
            drop.text = mime.hasText() ? mime.text() : links.join(QLatin1Char('\n'));
    }
    return drop;
}

bool TrayDrop::isTextOnly() const
{
    return text.has_value() && files.isEmpty() && !hasImage;
}

bool acceptsTrayDrop(const TrayDrop &drop, const QSet<Feature> &features, bool trayDragging)
{
    if (trayDragging)
        return false;
    // An empty drop is not text only, so it asks for the tray feature here and is refused by the
    // last test.
    if (!features.contains(drop.neededFeature()))
        return false;
    return !drop.isEmpty();
}

QString safeFileName(const QString &name)
{
    QString out;
    for (const QChar c : name) {
        // The format category holds invisible characters, such as those that reverse the direction
        // of text and could disguise a name's ending.
        if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            out.append(u'_');
        else
            out.append(c);
    }
    // Slashes are already underscores here, so "../x" has become ".._x" and now turns into "__x".
    out.replace(QStringLiteral(".."), QStringLiteral("_"));
    out = out.trimmed();
    while (!out.isEmpty() && (out[0] == u'.' || out[0] == u'-'))
        out.remove(0, 1);
    // A file name may take 255 bytes.
    while (out.toUtf8().size() > 255)
        out.chop(1);
    // The result may be empty, for example for "." or "-", so callers need a fallback.
    return out;
}

QString droppedFileName(const std::optional<QString> &suggested, const QString &tempExtension,
                        const QString &format)
{
    QString extension = tempExtension;
    if (extension.isEmpty()) {
        const QMimeType type = QMimeDatabase().mimeTypeForName(format);
        if (type.isValid())
            extension = type.preferredSuffix();
    }
    // Leading dots go as well, so "png" and ".png" give the same extension.
    extension = safeFileName(extension);
    QString base = suggested.value_or(QString());
    if (!extension.isEmpty()) {
        // Compared in lower case: "Photo.JPG" with "jpg" loses its ending and comes out as
        // "Photo.jpg".
        const QString ending = QLatin1Char('.') + extension.toLower();
        if (base.toLower().endsWith(ending))
            base.chop(ending.size());
    }
    // Cleaned only after the ending is cut: ".jpg" leaves an empty base and becomes "Dropped
    // File.jpg", where cleaning first would give "jpg.jpg".
    base = safeFileName(base);
    if (base.isEmpty())
        base = QStringLiteral("Dropped File");
    return extension.isEmpty() ? base : base + QLatin1Char('.') + extension;
}
