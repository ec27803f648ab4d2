#include "store/NoteStore.h"

#include "platform/Clock.h"
#include "store/FreshChange.h"
#include "store/Json.h"
#include "store/TextLimits.h"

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
    , m_text(
          folder, fileName, [](const QString &text) { return encodeRecord(Payload{text, Clock::instance().now()}); },
          [](const QByteArray &bytes, QString &error) {
              const auto payload = decodeRecord<Payload>(bytes, error);
              return payload ? std::optional<QString>(payload->text) : std::nullopt;
          },
          // Another process's text: shown, and not saved back.
          [this](bool changed) {
              if (changed)
                  Q_EMIT textChanged();
          })
{
}

void NoteStore::setText(const QString &text)
{
    if (!m_text.set(text))
        return;
    m_text.scheduleSave();
    Q_EMIT textChanged();
}

void NoteStore::append(const QString &line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || noteInputProblem(trimmed))
        return;
    const FreshChange fresh(m_text);
    setText(text().isEmpty() ? trimmed : text() + QLatin1Char('\n') + trimmed);
}
