#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QDateTime;
class QUuid;

// Reads a top-level array of flat objects in exactly the form JsonWriter writes (sorted keys,
// 4-space indent, its escaping), straight into records. Anything else (other spacing, escapes
// or keys, a hand edit) makes a call return false, after which the caller reads the bytes with
// the general parser instead; so this only has to be right for what it accepts.
class JsonFormReader final
{
public:
    explicit JsonFormReader(const QByteArray &bytes);

    // True when another object of the array begins; false at the array's end or a failure.
    bool nextObject();
    // Whether the open object's next member is `name` (for optional fields).
    bool has(const char *name) const;
    bool string(const char *name, QString &out);
    // A string of printable ASCII without escapes, as its bytes (valid until the reader goes).
    bool plainString(const char *name, QByteArrayView &out);
    bool boolean(const char *name, bool &out);
    // The data files' date and id forms (isoDateText, uuidText), read from the bytes.
    bool date(const char *name, QDateTime &out);
    bool uuid(const char *name, QUuid &out);
    bool endObject();
    // The whole document was read, and nothing failed.
    bool finished() const { return m_ok && m_done && m_at == m_end; }

private:
    bool take(const char *text, qsizetype size);
    bool memberPrefix(const char *name, qsizetype &length) const;
    bool member(const char *name);
    bool quoted(QString &out);
    // A string of exactly `size` bytes, as `parse` reads them (an optional; nothing fails the
    // reader). `parse` must take only plain ASCII without quotes or backslashes.
    template<class T, class Parse>
    bool fixedString(const char *name, qsizetype size, T &out, Parse parse);

    const char *m_at;
    const char *m_end;
    bool m_ok = true;
    bool m_started = false;
    bool m_done = false;
    bool m_anyMember = false;
};
