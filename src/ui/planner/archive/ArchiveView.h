#pragma once

#include <QWidget>

class AppModel;
class ArchiveColumn;
class CapsuleButton;
class QLabel;

// The archive of the current workspace: the to-dos and reminders finished on the six days
// before today, in two columns grouped by week, newest first. Each entry can be put back into
// its list or deleted; Download saves the whole archive as a spreadsheet in Downloads.
//
// Children by objectName: "archiveOlder", "archiveDownload", "archiveTodos" and
// "archiveReminders" (the columns), each row "archiveRow" with "archivePutBack" and
// "archiveDelete", and "archiveEmpty" in an empty column.
class ArchiveView final : public QWidget
{
    Q_OBJECT

public:
    explicit ArchiveView(AppModel &model, QWidget *parent = nullptr);

    ArchiveColumn *todosColumn() const { return m_todos; }
    ArchiveColumn *remindersColumn() const { return m_reminders; }

    void download();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void bindWorkspace();
    void refresh();

    AppModel &m_model;
    QLabel *m_older;
    CapsuleButton *m_download;
    ArchiveColumn *m_todos;
    ArchiveColumn *m_reminders;
};
