#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <optional>

class AppModel;
class NoteEditor;
class QLabel;
class QSizeGrip;
class SymbolButton;

// The floating note's content: a header that moves the window, with the note's title and the
// "Back to the notch" button, over the note editor. Children: "stickyHeader", "stickyTitle",
// "stickyDock", "noteEditor", "stickyResize".
class StickyNoteView final : public QWidget
{
    Q_OBJECT
public:
    StickyNoteView(AppModel &model, std::function<void()> dock, QWidget *parent = nullptr);

    NoteEditor *editor() const { return m_editor; }
    QString title() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateTitle();

    AppModel &m_model;
    QWidget *m_header = nullptr;
    QLabel *m_title = nullptr;
    SymbolButton *m_dock = nullptr;
    NoteEditor *m_editor = nullptr;
    QSizeGrip *m_grip = nullptr;
    std::optional<QPoint> m_moveFrom;
    bool m_hovering = false;
};

// Floats the current workspace's quick note as a sticky note: a frameless window that stays
// above other windows, takes typing and keeps its frame ("OmbrelStickyNote") and its floating
// state ("noteFloating") across launches.
class StickyNoteController final : public QObject
{
    Q_OBJECT
public:
    static inline const QString frameKey = QStringLiteral("OmbrelStickyNote");
    static inline const QString floatingKey = QStringLiteral("noteFloating");

    explicit StickyNoteController(AppModel &model, QObject *parent = nullptr);
    ~StickyNoteController() override;

    // True floats the note (while the note feature is on), false docks it.
    void toggle(bool floating);
    // At launch: floats the note when it floated at the last quit, or when the launch asks.
    void restore();

    QWidget *panel() const { return m_panel; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void open();
    void close();
    void saveFrame();

    AppModel &m_model;
    QPointer<QWidget> m_panel;
};
