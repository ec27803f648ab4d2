/*
 * Finds Markdown images and links with two regular expressions and reworks the text around them.
 * parts() cuts a block into words and pictures, and fileLinks() rewrites links in place; both pass
 * targets through cleanTarget(), so a bracketed and a bare spelling of a path come out the same.
 * The functions outside the namespace sort a reply's list of files, looking at the disk as well as
 * the extension.
 */
#include "team/MarkdownMedia.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

namespace MarkdownMedia {
namespace {

const QRegularExpression &imagePattern()
{
    // A bare target ends at the first space or closing parenthesis, so a path with spaces matches
    // only inside angle brackets. The alt text may be empty.
    static const QRegularExpression pattern(QStringLiteral(R"(!\[([^\]]*)\]\((<[^>]+>|[^)\s]+)\))"));
    return pattern;
}

const QRegularExpression &linkPattern()
{
    // The lookbehind leaves out images, which otherwise look like links.
    static const QRegularExpression pattern(QStringLiteral(R"((?<!!)\[([^\]]+)\]\((<[^>]+>|[^)\s]+)\))"));
    return pattern;
}

QString extensionOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // "/a/.png" has its slash at 2 and its dot at 3, so it counts as a hidden file without an
    // extension. In "/a.b/c" the dot belongs to the folder.
    if (dot <= slash + 1)
        return {};
    return path.mid(dot + 1).toLower();
}

struct Candidate
{
    qsizetype start = 0;
    qsizetype length = 0;
    QString alt;
    QString target;
    // True for a link, which stays in the words with its picture after them; an image's markup is
    // taken out.
    bool keepsText = false;
};

} // namespace

const QSet<QString> &pictureExtensions()
{
    static const QSet<QString> set{QStringLiteral("png"),  QStringLiteral("jpg"),  QStringLiteral("jpeg"),
                                   QStringLiteral("gif"),  QStringLiteral("webp"), QStringLiteral("heic"),
                                   QStringLiteral("tiff"), QStringLiteral("bmp")};
    return set;
}

// The order of steps matters: brackets hide the scheme, and the scheme hides the leading slash
// that the line-number step looks for. A bracketed "/a/my b.cpp:12" ends as "/a/my b.cpp", while a
// web address ending in a port keeps it.
QString cleanTarget(const QString &raw)
{
    qsizetype from = 0, to = raw.size();
    while (from < to && (raw[from] == QLatin1Char(' ') || raw[from] == QLatin1Char('\t')))
        ++from;
    while (to > from && (raw[to - 1] == QLatin1Char(' ') || raw[to - 1] == QLatin1Char('\t')))
        --to;
    QString target = raw.mid(from, to - from);
    if (target.size() >= 2 && target.startsWith(QLatin1Char('<')) && target.endsWith(QLatin1Char('>')))
        target = target.mid(1, target.size() - 2);
    if (target.startsWith(QStringLiteral("file://"), Qt::CaseInsensitive)) {
        const QUrl url(target);
        // Percent escapes are decoded for file URLs only. If parsing gives no path, the seven
        // characters of the scheme are cut off instead.
        target = url.isValid() && !url.path().isEmpty() ? url.path(QUrl::FullyDecoded) : target.mid(7);
    }
    if (target.startsWith(QLatin1Char('/'))) {
        static const QRegularExpression line(QStringLiteral(R"(:\d+$)"));
        target.remove(line);
    }
    return target;
}

QList<Part> parts(const QString &block)
{
    QList<Candidate> candidates;
    for (auto it = imagePattern().globalMatch(block); it.hasNext();) {
        const auto m = it.next();
        candidates.append({m.capturedStart(), m.capturedLength(), m.captured(1), cleanTarget(m.captured(2)), false});
    }
    for (auto it = linkPattern().globalMatch(block); it.hasNext();) {
        const auto m = it.next();
        const QString target = cleanTarget(m.captured(2));
        if (target.startsWith(QLatin1Char('/')) && pictureExtensions().contains(extensionOf(target)))
            candidates.append({m.capturedStart(), m.capturedLength(), m.captured(1), target, true});
    }
    if (candidates.isEmpty())
        return {Part{Part::Kind::words, block, {}}};
    // Images and links were gathered in separate passes, and the walk below needs them in text
    // order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate &a, const Candidate &b) { return a.start < b.start; });
    QList<Part> out;
    QSet<QString> shown;
    qsizetype cursor = 0;
    for (const Candidate &c : candidates) {
        // A match that begins inside the previous one is passed over, so no text comes out twice.
        if (c.start < cursor)
            continue;
        QString words = block.mid(cursor, c.start - cursor);
        if (c.keepsText)
            words += block.mid(c.start, c.length);
        // Added even when empty, so a picture always follows a words part. A repeated target still
        // splits the words but adds no second picture.
        out.append({Part::Kind::words, words, {}});
        if (!shown.contains(c.target)) {
            shown.insert(c.target);
            out.append({Part::Kind::picture, c.alt, c.target});
        }
        cursor = c.start + c.length;
    }
    out.append({Part::Kind::words, block.mid(cursor), {}});
    return out;
}

QString fileLinks(const QString &text)
{
    QList<QRegularExpressionMatch> matches;
    for (auto it = linkPattern().globalMatch(text); it.hasNext();)
        matches.append(it.next());
    QString out = text;
    // Last match first, since a replacement changes the length and would shift the offsets of
    // later matches.
    for (auto m = matches.crbegin(); m != matches.crend(); ++m) {
        const QString target = cleanTarget(m->captured(2));
        if (!target.startsWith(QLatin1Char('/')))
            continue;
        const QString url = QString::fromUtf8(QUrl::fromLocalFile(target).toEncoded());
        out.replace(m->capturedStart(), m->capturedLength(),
                    QLatin1Char('[') + m->captured(1) + QStringLiteral("](") + url + QLatin1Char(')'));
    }
    return out;
}

} // namespace MarkdownMedia

const QSet<QString> &madePictureExtensions()
{
    static const QSet<QString> set{QStringLiteral("png"),  QStringLiteral("jpg"),  QStringLiteral("jpeg"),
                                   QStringLiteral("gif"),  QStringLiteral("webp"), QStringLiteral("heic"),
                                   QStringLiteral("tiff")};
    return set;
}

QString madeFilePath(const QString &file, const QString &folder)
{
    if (file.startsWith(QLatin1Char('/')))
        return file;
    // This only joins the two, so ".." parts stay in the path.
    return QDir(folder).filePath(file);
}

MadeFileSplit splitMadeFiles(const QStringList &files, const QString &folder)
{
    MadeFileSplit split;
    for (const QString &file : files) {
        const QString path = madeFilePath(file, folder);
        const QFileInfo info(path);
        // A picture missing on disk goes to the others, so no entry is lost.
        if (madePictureExtensions().contains(info.suffix().toLower()) && info.exists())
            split.pictures.append(path);
        else
            split.others.append(path);
    }
    return split;
}
