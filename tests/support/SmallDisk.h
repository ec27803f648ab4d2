#pragma once

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>

#include <sys/mount.h>

// A small file system of its own at a folder (the data folder), so that a test can fill it to
// its last byte. Unmounted at the end.
class SmallDisk final
{
public:
    explicit SmallDisk(QString folder)
        : m_folder(std::move(folder))
    {
    }
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(m_folder.toLocal8Bit().constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    // False (the test skips) where mounting is not allowed.
    bool mount()
    {
        m_mounted = ::mount("tmpfs", m_folder.toLocal8Bit().constData(), "tmpfs", 0, "size=512k") == 0;
        return m_mounted;
    }
    bool fill()
    {
        QFile filler(file("filler"));
        if (!filler.open(QIODevice::WriteOnly))
            return false;
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();
        // What a failed flush left is kept out of the way, so the disk stays full.
        QFile extra(file("filler2"));
        if (!extra.open(QIODevice::WriteOnly))
            return false;
        while (extra.write("x", 1) == 1 && extra.flush()) {
        }
        return true;
    }
    void free()
    {
        QFile::remove(file("filler"));
        QFile::remove(file("filler2"));
    }

private:
    QString file(const QString &name) const { return m_folder + QLatin1Char('/') + name; }

    QString m_folder;
    bool m_mounted = false;
};
