/*
 * Keeps a text field and a note store in step, and wraps that field in a card with a button for
 * floating the note. Typing goes from the editor to the store through setText(); a change in the
 * store comes back through showStoreText(), which stops when both texts already agree. m_applying
 * marks text being loaded, so that it is not taken for typing. The card points the editor at
 * another store when the workspace changes, and redraws its button from the shared interface
 * state.
 */
#include "ui/planner/home/NoteCard.h"

#include "app/AppModel.h"
#include "look/ControlPainting.h"
#include "look/Theme.h"
#include "ui/controls/SymbolButton.h"
#include "store/NoteStore.h"
#include "store/WorkspaceData.h"

#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

namespace {

constexpr int kCardPadding = 10;
constexpr int kFloatPadding = 5;
constexpr QSize kFloatFrame(24, 22);
constexpr qreal kFloatSymbol = 11;
constexpr qreal kTextSize = 13;
constexpr qreal kLineSpacing = 2;

} // namespace

NoteEditor::NoteEditor(NoteStore &note, QWidget *parent)
    : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("noteEditor"));
    setFrameShape(QFrame::NoFrame);
    setFont(Theme::font(kTextSize));
    setPlaceholderText(QStringLiteral("Quick note\u2026"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    document()->setDocumentMargin(0);
    QPalette palette = this->palette();
    // The field paints no background of its own, so the surface painted by the widget behind it
    // shows through.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Theme::text());
    palette.setColor(QPalette::PlaceholderText, Theme::tertiaryText());
    palette.setColor(QPalette::Highlight, QColor::fromRgbF(1, 1, 1, 0.25));
    palette.setColor(QPalette::HighlightedText, Theme::text());
    setPalette(palette);
    viewport()->setPalette(palette);

    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // Loading text also emits textChanged, and must not be written back. m_note becomes null
        // by itself if the store is destroyed; typing then goes nowhere.
        if (m_applying || !m_note)
            return;
        m_note->setText(toPlainText());
    });
    setNote(note);
}

void NoteEditor::setNote(NoteStore &note)
{
    if (m_note == &note)
        return;
    // The old store has to be cut off first, or its later changes would still trigger a refresh of
    // this editor.
    disconnect(m_noteConnection);
    m_note = &note;
    m_noteConnection = connect(&note, &NoteStore::textChanged, this, &NoteEditor::showStoreText);
    showStoreText();
}

void NoteEditor::showStoreText()
{
    // Equal text is left alone: setPlainText() would reset the cursor and the undo history, which
    // must not happen while the person types.
    if (!m_note || toPlainText() == m_note->text())
        return;
    // A reload from the file: keep the cursor where it was, as far as the new text allows.
    const int position = textCursor().position();
    // Covers the block format as well as the text, since applying either one emits textChanged.
    m_applying = true;
    setPlainText(m_note->text());
    QTextBlockFormat spacing;
    spacing.setLineHeight(kLineSpacing, QTextBlockFormat::LineDistanceHeight);
    QTextCursor all(document());
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(spacing);
    QTextCursor cursor = textCursor();
    // Clamped to the new length, as a position past the end is invalid: a cursor at 40 lands at 25
    // when the reloaded text has 25 characters.
    cursor.setPosition(std::min(position, static_cast<int>(m_note->text().size())));
    setTextCursor(cursor);
    m_applying = false;
}

NoteCard::NoteCard(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("noteCard"));
    setAttribute(Qt::WA_Hover);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    m_editor = new NoteEditor(model.currentSpace()->note(), this);
    layout->addWidget(m_editor);

    m_float = new SymbolButton(QStringLiteral("pip.exit"), kFloatSymbol, kFloatFrame, this);
    m_float->setObjectName(QStringLiteral("noteFloat"));
    // Only asks for the opposite state. The button's look follows later, from noteFloatingChanged,
    // so it shows the actual state even when the change started elsewhere.
    connect(m_float, &QAbstractButton::clicked, this, [this] {
        if (m_model.setNoteFloating)
            m_model.setNoteFloating(!m_model.interfaceState().noteFloating());
    });
    connect(&model.interfaceState(), &InterfaceState::noteFloatingChanged, this, &NoteCard::updateFloatButton);
    connect(&model, &AppModel::workspaceChanged, this, [this] { m_editor->setNote(m_model.currentSpace()->note()); });
    updateFloatButton();
}

void NoteCard::updateFloatButton()
{
    const bool floating = m_model.interfaceState().noteFloating();
    m_float->setSymbol(floating ? QStringLiteral("pip.enter") : QStringLiteral("pip.exit"));
    m_float->setColor(floating ? Theme::text() : Theme::secondaryText());
    m_float->setToolTip(floating ? QStringLiteral("Back to the notch") : QStringLiteral("Keep on screen"));
    // Invisible but in place while docked and the pointer is elsewhere.
    m_float->setOpacity(m_hovering || floating ? 1 : 0);
}

void NoteCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintCardBackground(painter, rect(), surfaceOf(this));
}

void NoteCard::resizeEvent(QResizeEvent *)
{
    // The button is outside the layout and overlaps the editor's corner, so it is placed by hand
    // and kept on top. In a card 260 wide it sits at x = 260 - 5 - 24 = 231, while the editor
    // reaches to 250.
    m_float->move(width() - kFloatPadding - kFloatFrame.width(), kFloatPadding);
    m_float->raise();
}

void NoteCard::enterEvent(QEnterEvent *)
{
    m_hovering = true;
    updateFloatButton();
}

void NoteCard::leaveEvent(QEvent *)
{
    m_hovering = false;
    updateFloatButton();
}
