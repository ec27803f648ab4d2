#pragma once

#include "store/StoredFile.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

// The one value a store keeps on its file, and the one way it is read, taken up again and saved:
// read at construction, replaced when another process writes the file (our own bytes change
// nothing), written by the debounced save. Bytes that do not decode leave the value as it is
// and are copied aside. The owner notifies; `taken` tells it the file's bytes were taken.
template<class Value>
class StoredValue final
{
public:
    using Encode = std::function<QByteArray(const Value &)>;
    using Decode = std::function<std::optional<Value>(const QByteArray &, QString &)>;
    // Runs after bytes from the file were taken, with whether they gave another value.
    using Taken = std::function<void(bool changed)>;

    StoredValue(const QString &folder, const QString &file, Encode encode, Decode decode, Taken taken)
        : m_file(folder, file, [this] { save(); })
        , m_encode(std::move(encode))
        , m_decode(std::move(decode))
        , m_taken(std::move(taken))
    {
        if (auto value = m_file.load(m_decode))
            m_value = std::move(*value);
    }

    const Value &value() const { return m_value; }
    // False (and nothing changes) for an equal value. Schedules nothing: the owner does, in
    // its own order with its notification.
    bool set(Value value)
    {
        if (value == m_value)
            return false;
        m_value = std::move(value);
        return true;
    }
    // Changes the value in place, so a large one is not copied for a small change.
    template<class Edit>
    void edit(Edit edit)
    {
        edit(m_value);
    }

    void scheduleSave() { m_file.saver().schedule(); }
    void flush() { m_file.saver().flushNow(); }
    void reload()
    {
        if (const auto bytes = m_file.changedBytes())
            take(*bytes);
    }
    void save()
    {
        m_file.save([this] { return m_encode(m_value); }, [this](const QByteArray &bytes) { return take(bytes); });
    }

    StoredFile &storedFile() { return m_file; }
    const StoredFile &storedFile() const { return m_file; }

private:
    bool take(const QByteArray &bytes)
    {
        QString error;
        auto decoded = m_decode(bytes, error);
        if (!decoded) {
            m_file.reject(bytes, error);
            return false;
        }
        m_file.accept(bytes);
        const bool changed = set(std::move(*decoded));
        if (m_taken)
            m_taken(changed);
        return true;
    }

    StoredFile m_file;
    Encode m_encode;
    Decode m_decode;
    Taken m_taken;
    Value m_value{};
};
