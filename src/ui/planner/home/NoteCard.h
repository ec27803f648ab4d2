#pragma once

#include "store/NoteStore.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QWidget>

class AppModel;
class SymbolButton;

// The text field of a quick note: it edits the store's text in place and shows what the store
// holds, also after the store reloads its file. objectName "noteEditor".
class NoteEditor final : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit NoteEditor(NoteStore &note, QWidget *parent = nullptr);

    NoteStore *note() const { return m_note; }
    // Shows another workspace's note.
    void setNote(NoteStore &note);

private:
    void showStoreText();

    QPointer<NoteStore> m_note;
    QMetaObject::Connection m_noteConnection;
    bool m_applying = false;
};

// The current workspace's quick note as a card, with a button in its top right corner that
// floats the note as a sticky note and docks it again. Children: "noteEditor", "noteFloat".
class NoteCard final : public QWidget
{
    Q_OBJECT
public:
    explicit NoteCard(AppModel &model, QWidget *parent = nullptr);

    NoteEditor *editor() const { return m_editor; }

    QSize sizeHint() const override { return {260, 200}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void updateFloatButton();

    AppModel &m_model;
    NoteEditor *m_editor = nullptr;
    SymbolButton *m_float = nullptr;
    bool m_hovering = false;
};
