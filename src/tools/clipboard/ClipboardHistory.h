#pragma once

#include "look/Characters.h"
#include "store/ClipItem.h"
#include "store/StoredList.h"

#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

class FrontmostApp;
class Pasteboard;

// The plain texts the person copied, newest first: every pinned clip and the 60 newest others,
// in clipboard.json (readable by its owner only). While started it listens to the clipboard's
// changes; nothing polls. Main thread only.
class ClipboardHistory final : public QObject
{
    Q_OBJECT

public:
    static inline const QString fileName = QStringLiteral("clipboard.json");
    static constexpr int maxUnpinned = 60;
    static constexpr int maxCharacters = 20000;
    // Bytes a character of a copied text takes at most, but for a freak of stacked accents: a
    // clip with more bytes than this allows is skipped without being read.
    static constexpr int maxBytesPerCharacter = 64;

    // Formats whose presence marks a copy as secret or passing; such a copy is never recorded.
    static const QSet<QString> &skippedTypes();
    // Desktop ids compared exactly, or any id with "password", "keepass" or "bitwarden" in it.
    static bool isPasswordApp(const QString &desktopId);

    ClipboardHistory(const SaveContext &saving, Pasteboard &pasteboard, FrontmostApp *frontmost, const QString &folder,
                     QObject *parent = nullptr);
    ~ClipboardHistory() override;

    const QList<ClipItem> &items() const { return m_list.items(); }
    StoredList<ClipItem> &list() { return m_list; }
    bool isRunning() const { return bool(m_connection); }
    qint64 lastChange() const { return m_lastChange; }

    void start();
    void stop();
    void flush() { m_list.flush(); }
    void saveNow() { m_list.saveNow(); }
    void reload() { m_list.reload(); }
    // Takes up a change of the clipboard (the changes' listener calls it).
    void poll();

    void copy(const ClipItem &item);
    void copyText(const QString &text);
    void togglePin(const QUuid &id);
    void setName(const QUuid &id, const QString &name);
    void forget(const QUuid &id);
    void clear();

    // The pure steps, on a list.
    static QList<ClipItem> added(QList<ClipItem> items, const QString &text, const std::optional<QString> &appPath,
                                 const QDateTime &now);
    static QList<ClipItem> addedOwnCopy(QList<ClipItem> items, const QString &text, const QDateTime &now);
    static QList<ClipItem> trimmed(const QList<ClipItem> &items);

signals:
    void itemsChanged();

private:
    // Puts our own text on the clipboard; the change it makes is not recorded.
    void write(const QString &text);

    Pasteboard &m_pasteboard;
    FrontmostApp *m_frontmost;
    StoredList<ClipItem> m_list;
    QMetaObject::Connection m_connection;
    qint64 m_lastChange = 0;
    bool m_writing = false;
};

// Texts equal under Unicode canonical equivalence.
bool sameText(const QString &a, const QString &b);
// Whitespace and newlines trimmed from both ends.
QString trimmedText(const QString &text);
// Only the tab and the Unicode space separators trimmed; newlines stay.
QString trimmedSpaces(const QString &text);
