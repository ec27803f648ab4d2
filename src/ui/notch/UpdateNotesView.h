#pragma once

#include <QStringList>
#include <QWidget>

class AppModel;
class QLabel;
class QPropertyAnimation;
class QScrollArea;
class QVBoxLayout;

// What a waiting update brings, in place of the page: a back button, "Ombrel <version>" with
// its date, the release notes as a bulleted list that scrolls on its own, and "Later" and
// "Update Now". The notes are the feed's text shown as plain text: nothing in them is
// interpreted, run or loaded. Children: "notesBack", "notesTitle", "notesDate", "notesList"
// with its "noteLine" rows, "notesLater", "notesUpdateNow".
class UpdateNotesView final : public QWidget
{
    Q_OBJECT

public:
    explicit UpdateNotesView(AppModel &model, QWidget *parent = nullptr);

    // The lines the list shows now.
    QStringList shownNotes() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refresh();
    void endFade();

    // Set only while the view fades in, so that it draws directly the rest of the time.
    QPropertyAnimation *m_fade = nullptr;

    AppModel &m_model;
    QLabel *m_title = nullptr;
    QLabel *m_date = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_lines = nullptr;
};
