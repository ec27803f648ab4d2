#include "store/StoredFile.h"

#include "store/DataFiles.h"

StoredFile::StoredFile(QString folder, QString file, std::function<void()> saveAction)
    : m_folder(std::move(folder))
    , m_file(std::move(file))
    , m_saver(std::move(saveAction))
{
}

void StoredFile::readInitial()
{
    m_lastDisk = readFileBytes(path());
}

std::optional<QByteArray> StoredFile::changedBytes() const
{
    auto bytes = readFileBytes(path());
    if (!bytes || (m_lastDisk && *bytes == *m_lastDisk))
        return std::nullopt;
    return bytes;
}

void StoredFile::accept(const QByteArray &bytes)
{
    m_lastDisk = bytes;
    m_saver.cancel();
}

void StoredFile::reject(const QByteArray &bytes, const QString &error)
{
    keepUnreadableCopy(path(), error);
    // Remembered so the same bytes are not copied again; the next save replaces them.
    m_lastDisk = bytes;
}

void StoredFile::save(const std::function<QByteArray()> &encode,
                      const std::function<bool(const QByteArray &)> &takeForeign)
{
    DataFolderLock lock;
    if (const auto foreign = changedBytes()) {
        if (takeForeign(*foreign))
            return;
    }
    if (auto written = saveJSONBytes(encode(), m_file, m_folder, m_ownerOnly))
        m_lastDisk = std::move(written);
}
