/*
 * Walks a folder tree for its visible files and checks raw bytes for strict UTF-8, both without
 * keeping state between calls.
 */
#include "assistant/AgentFiles.h"

#include <QDir>

namespace {

void collect(const QDir &folder, QList<QFileInfo> &files)
{
    const QFileInfoList entries = folder.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir()) {
            // Linked folders are not entered, so a link back to a parent cannot make the walk
            // endless; linked files are still listed.
            if (!entry.isSymLink())
                collect(QDir(entry.filePath()), files);
        } else {
            files.append(entry);
        }
    }
}

} // namespace

QList<QFileInfo> visibleFilesBelow(const QString &root)
{
    QList<QFileInfo> files;
    collect(QDir(root), files);
    return files;
}

bool isWholeUtf8(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra = 0;
        unsigned int point = 0;
        if ((c & 0xE0) == 0xC0) {
            extra = 1;
            point = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            point = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            point = c & 0x07;
        } else {
            return false;
        }
        // The last byte needed is at i + extra, so a sequence cut off by the end fails before
        // anything past it is read.
        if (i + extra >= n)
            return false;
        for (int k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            point = (point << 6) | (p[i + k] & 0x3F);
        }
        static constexpr unsigned int smallest[] = {0, 0x80, 0x800, 0x10000};
        // Rejects overlong forms, surrogates and values beyond Unicode: C0 AF decodes to 0x2F,
        // below the 0x80 a two-byte form must reach.
        if (point < smallest[extra] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}
