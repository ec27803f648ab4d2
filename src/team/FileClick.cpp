/*
 * Sorts a path by what is on disk at the moment of the click, then hands it to one of two services
 * or to none. The sorting and the acting are separate free functions, and FileOpeners supplies the
 * services that the acting one needs.
 */
#include "team/FileClick.h"

#include "platform/FileReveal.h"
#include "platform/UrlOpener.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {

bool isDesktopEntry(const QFileInfo &info)
{
    if (info.suffix().compare(QStringLiteral("desktop"), Qt::CaseInsensitive) == 0)
        return true;
    // A desktop entry under another name still launches what it says.
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(512);
    // The first line that is neither blank nor a # comment decides, so "[Desktop Entry]" further
    // down in a text file does not count.
    for (const QByteArray &line : head.split('\n')) {
        const QByteArray t = line.trimmed();
        if (t.isEmpty() || t.startsWith('#'))
            continue;
        return t == "[Desktop Entry]";
    }
    return false;
}

} // namespace

FileClick fileClickFor(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return FileClick::nothing;
    if (!info.isFile() || info.isExecutable() || isDesktopEntry(info))
        return FileClick::reveal;
    return FileClick::open;
}

bool clickFile(const QString &path, UrlOpener &opener, FileReveal &reveal)
{
    switch (fileClickFor(path)) {
    case FileClick::open:
        return opener.open(QUrl::fromLocalFile(path));
    case FileClick::reveal:
        return reveal.reveal({path});
    case FileClick::nothing:
        break;
    }
    return false;
}

FileOpeners::FileOpeners() = default;
FileOpeners::~FileOpeners() = default;

void FileOpeners::set(UrlOpener *opener, FileReveal *reveal)
{
    // Both stay the caller's and must outlive their use here; a null one falls back to the
    // system's at the next request.
    m_opener = opener;
    m_reveal = reveal;
}

UrlOpener &FileOpeners::opener()
{
    if (!m_opener) {
        m_ownOpener = makeSystemUrlOpener();
        m_opener = m_ownOpener.get();
    }
    return *m_opener;
}

FileReveal &FileOpeners::reveal()
{
    if (!m_reveal) {
        // Going through opener() lets a given opener serve the system's file manager too.
        m_ownReveal = makeSystemFileReveal(opener());
        m_reveal = m_ownReveal.get();
    }
    return *m_reveal;
}
