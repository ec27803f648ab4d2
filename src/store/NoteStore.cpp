#include "store/NoteStore.h"

#include "platform/Clock.h"
#include "platform/Log.h"
#include "store/DataFiles.h"
#include "store/Json.h"

QJsonObject toJson(const NoteStore::Payload &payload)
{
    return QJsonObject{
        {QStringLiteral("text"), payload.text},
        {QStringLiteral("updatedAt"), isoDateText(payload.updatedAt)},
    };
}

bool fromJson(const QJsonValue &value, NoteStore::Payload &payload, QString &error)
{
    JsonReader reader(value, error);
    reader.required("text", payload.text);
    reader.required("updatedAt", payload.updatedAt);
    return reader.ok();
}

NoteStore::NoteStore(const QString &folder, QObject *parent)
    : QObject(parent)
    , m_file(folder, fileName, [this] { save(); })
{
    // Without a folder the path would point at the file-system root.
    if (folder.isEmpty())
        return;
    if (const auto payload = m_file.loadRecord<Payload>())
        m_text = payload->text;
}

void NoteStore::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    if (!m_isReloading)
        m_file.saver().schedule();
    Q_EMIT textChanged();
}

void NoteStore::append(const QString &line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty())
        return;
    setText(m_text.isEmpty() ? trimmed : m_text + QLatin1Char('\n') + trimmed);
}

void NoteStore::save()
{
    if (folder().isEmpty()) {
        logLine(QStringLiteral("could not save %1: the workspace has no folder").arg(fileName));
        return;
    }
    m_file.save([this] { return encodeRecord(Payload{m_text, Clock::instance().now()}); },
                [this](const QByteArray &bytes) { return take(bytes); });
}

void NoteStore::reload()
{
    if (folder().isEmpty())
        return;
    if (const auto bytes = m_file.changedBytes())
        take(*bytes);
}

bool NoteStore::take(const QByteArray &bytes)
{
    QString error;
    const auto payload = decodeRecord<Payload>(bytes, error);
    if (!payload) {
        m_file.reject(bytes, error);
        return false;
    }
    m_file.accept(bytes);
    m_isReloading = true;
    setText(payload->text);
    m_isReloading = false;
    return true;
}
