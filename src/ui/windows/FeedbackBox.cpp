/*
 * Turns typed text into a message to the makers and keeps the status line and the Send button in
 * step with it. Typing and sending both end in refresh(), which works out what to show from two
 * things: the editor's text and the last result. send() passes the trimmed text on with the stored
 * kind and services, records what came back and empties the editor only when the result is opened.
 * That result stays on the status line until something new is typed.
 */
#include "ui/windows/FeedbackBox.h"

#include "look/ContinuousShapes.h"
#include "look/ControlPainting.h"
#include "look/Theme.h"
#include "ui/controls/CardBackground.h"
#include "ui/controls/PillButton.h"
#include "ui/controls/ThemedText.h"
#include "ui/controls/OmbrelSymbol.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

constexpr int kPadding = 16;
constexpr int kEditorHeight = 84;

// The editor's well: black at 0.25 with the rim.
class EditorWell final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(rect());
        p.fillPath(continuousRoundedRect(r, 10), QColor::fromRgbF(0, 0, 0, 0.25f));
        strokeInsideRoundedRect(p, r, 10, Theme::rim().brush(r), 1);
    }
};

} // namespace

FeedbackBox::FeedbackBox(Feedback::Kind kind, const QString &title, const QString &detail, const QString &placeholder,
                         QWidget *parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_services(Feedback::systemServices())
{
    setObjectName(QStringLiteral("feedbackBox"));
    cardBackground(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(10);

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    auto *symbol = new OmbrelSymbol(kind == Feedback::Kind::feedback ? QStringLiteral("bubble.left.and.text.bubble.right.fill")
                                                                     : QStringLiteral("lightbulb.max.fill"),
                                    this);
    symbol->setObjectName(QStringLiteral("feedbackSymbol"));
    symbol->setSymbolSize(22);
    symbol->setForeground(Theme::accent());
    header->addWidget(symbol, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(themedLabel(title, 14, QFont::DemiBold, Theme::text(), this));
    auto *detailLabel = themedLabel(detail, 12, QFont::Normal, Theme::secondaryText(), this);
    detailLabel->setWordWrap(true);
    texts->addWidget(detailLabel);
    header->addLayout(texts, 1);
    column->addLayout(header);

    auto *well = new EditorWell(this);
    well->setFixedHeight(kEditorHeight);
    auto *wellLayout = new QVBoxLayout(well);
    wellLayout->setContentsMargins(4, 6, 4, 6);
    m_editor = new QPlainTextEdit(well);
    m_editor->setObjectName(QStringLiteral("feedbackEditor"));
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editor->setFont(Theme::font(13));
    m_editor->setPlaceholderText(placeholder);
    // The editor must paint no ground of its own: the transparent Base and the unfilled viewport
    // let the well's rounded shape show through.
    QPalette p = m_editor->palette();
    p.setColor(QPalette::Base, Qt::transparent);
    p.setColor(QPalette::Text, Theme::text());
    p.setColor(QPalette::PlaceholderText, Theme::tertiaryText());
    m_editor->setPalette(p);
    m_editor->viewport()->setAutoFillBackground(false);
    wellLayout->addWidget(m_editor);
    column->addWidget(well);

    auto *footer = new QHBoxLayout;
    footer->setSpacing(10);
    m_status = themedLabel({}, 11.5, QFont::Normal, Theme::tertiaryText(), this);
    m_status->setObjectName(QStringLiteral("feedbackStatus"));
    m_status->setWordWrap(true);
    footer->addWidget(m_status, 1);
    footer->addSpacing(8);
    m_send = new PillButton(QStringLiteral("Send"), {}, false, [this] { send(); }, this);
    m_send->setObjectName(QStringLiteral("feedbackSend"));
    footer->addWidget(m_send);
    column->addLayout(footer);

    // Emptying the editor after a send also emits textChanged. The result is dropped only for
    // non-empty text, so the outcome of that send is still there to read in the empty box.
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_editor->toPlainText().isEmpty())
            m_result.reset();
        refresh();
    });
    // The editor, status label and button have no value until they are made above, so the first
    // refresh() has to come last. With no text yet, it leaves Send disabled.
    refresh();
}

void FeedbackBox::send()
{
    const QString text = m_editor->toPlainText().trimmed();
    // The button is disabled for blank text, but send() is public and may be called without it, so
    // it checks again.
    if (text.isEmpty())
        return;
    // The result is stored before the editor is cleared, because clear() runs refresh() at once
    // through textChanged and the status should already be the new one.
    const Feedback::Result result = Feedback::send(m_kind, text, m_services);
    m_result = result;
    // After any other result the text stays, so the person can try again without retyping it.
    if (result == Feedback::Result::opened)
        m_editor->clear();
    refresh();
}

void FeedbackBox::refresh()
{
    m_status->setText(Feedback::statusLine(m_result, Feedback::address()));
    setLabelColor(m_status, m_result ? Theme::secondaryText() : Theme::tertiaryText());
    // Spaces and line breaks alone do not count: " \n" trims to nothing and Send stays disabled,
    // matching the check in send().
    m_send->setEnabled(!m_editor->toPlainText().trimmed().isEmpty());
}
