#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class AssistantSchema;
class WritingIntents;

// com.velmor.tolvane.Assistant1, beside Intents1 on the same object: the assistant-schema
// entities and intents for scripts, one method per query and intent. A refused intent is the
// error "com.velmor.tolvane.Error.Failed" carrying its sentence. In the app its changes wait their
// turn among the writing intents of Intents1 (`writes`).
class AssistantBus final : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.velmor.tolvane.Assistant1")

public:
    // Errors are answered on `connection`, the one the object is served on.
    AssistantBus(const QString &dataFolder, const QDBusConnection &connection, WritingIntents &writes, QObject *parent);

    std::function<void()> onCall;

public Q_SLOTS:
    QList<QVariantMap> Reminders(const QStringList &ids);
    QList<QVariantMap> RemindersMatching(const QString &text);
    QList<QVariantMap> SuggestedReminders();
    QList<QVariantMap> Lists(const QStringList &ids);
    QList<QVariantMap> ListsMatching(const QString &text);
    QList<QVariantMap> SuggestedLists();
    QList<QVariantMap> Notes(const QStringList &ids);
    QList<QVariantMap> NotesMatching(const QString &text);
    QList<QVariantMap> SuggestedNotes();
    QList<QVariantMap> Folders(const QStringList &ids);
    QList<QVariantMap> FoldersMatching(const QString &text);
    QList<QVariantMap> SuggestedFolders();
    QList<QVariantMap> Accounts(const QStringList &ids);
    QList<QVariantMap> SuggestedAccounts();

    QVariantMap CreateReminder(const QVariantMap &parameters, const QDBusMessage &message);
    QVariantMap UpdateReminder(const QVariantMap &parameters, const QDBusMessage &message);
    void DeleteReminders(const QStringList &ids, const QDBusMessage &message);
    QVariantMap CreateNote(const QVariantMap &parameters, const QDBusMessage &message);

private:
    QList<QVariantMap> query(int type, int request, const QStringList &ids, const QString &text);
    QVariantMap perform(int intent, const QVariantMap &parameters, const QDBusMessage &message);
    // Answers `message` with what `change` gives once it is made: in the app in its turn, else at
    // once in this process (which may wait for the lock).
    void write(const QDBusMessage &message, std::function<QDBusMessage(AssistantSchema &)> change);

    QString m_dataFolder;
    QDBusConnection m_connection;
    WritingIntents &m_writes;
};
