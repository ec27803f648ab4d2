/*
 * Draws chat messages and running lines whose sizes follow their text. MessageView creates
 * children for the role it is constructed with, setMessage fills them, and place does the
 * arithmetic for both measuring and arranging. Painting then uses the rectangles that the last
 * applying call of place stored, so a change of text or width has to go through place before the
 * bubble is drawn. Said paints its text itself, while ActivityRow leaves that to a spinner and a
 * label in a layout.
 */
#include "ui/assistant/MessageView.h"

#include "look/Symbols.h"
#include "look/Theme.h"
#include "ui/ambient/GlyphSpinner.h"
#include "ui/controls/PillButton.h"
#include "ui/controls/SelectableText.h"
#include "ui/controls/BubbleShape.h"
#include "ui/controls/RichText.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <cmath>

namespace {

constexpr qreal kTextSize = 12.5;
constexpr int kPadX = 10;
constexpr int kPadY = 6;
constexpr int kPersonFree = 40;
constexpr int kAgentFree = 36;
constexpr int kRowGap = 3;
constexpr int kErrorGap = 6;
constexpr qreal kErrorSize = 11.5;
constexpr int kErrorLines = 4;
constexpr qreal kFilesSize = 10.5;
constexpr qreal kSaidQuiet = 11.5;

} // namespace

QString MessageView::filesLine(const std::optional<QStringList> &files)
{
    // No list and an empty list both give an empty string, which setMessage takes as the sign to
    // hide the line. Paths /a/report.pdf and /b/d.png give the two file names alone, without their
    // folders.
    if (!files || files->isEmpty())
        return {};
    QStringList names;
    for (const QString &file : *files)
        names.append(QFileInfo(file).fileName());
    return names.join(QStringLiteral(" · "));
}

MessageView::MessageView(const ChatMessage &message, std::function<void()> signIn, QWidget *parent)
    : QWidget(parent)
    , m_message(message)
    , m_signIn(std::move(signIn))
{
    setObjectName(QStringLiteral("message-") + message.role.rawValue());
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Only this role's children are created; the other pointers stay null. A later setMessage
    // therefore has to bring a message of the same role.
    switch (message.role) {
    case ChatRole::user:
        m_plain = new SelectableText(this);
        m_plain->setTextColor(Qt::white);
        m_plain->setTextFont(Theme::font(kTextSize));
        m_files = new SelectableText(this);
        m_files->setTextColor(Theme::faintText());
        m_files->setTextFont(Theme::font(kFilesSize));
        m_files->setMaximumLines(1);
        m_files->setLineWrapMode(QTextEdit::NoWrap);
        break;
    case ChatRole::assistant:
        m_rich = new RichText(kTextSize, this);
        break;
    case ChatRole::error:
        m_plain = new SelectableText(this);
        m_plain->setTextColor(Theme::amber());
        m_plain->setTextFont(Theme::font(kErrorSize));
        m_plain->setMaximumLines(kErrorLines);
        // The member is tested because the parameter was moved from above. Other roles may be
        // given an action too: they get no button, though offersSignIn still answers true.
        if (m_signIn) {
            m_signInButton = new PillButton(QStringLiteral("Sign In"), QStringLiteral("person.crop.circle"), true,
                                            m_signIn, this);
            m_signInButton->setToolTip(QStringLiteral("Opens Terminal to sign in. Then send your message again."));
        }
        break;
    case ChatRole::handoff:
        break;
    }
    setMessage(message);
}

void MessageView::setMessage(const ChatMessage &message)
{
    m_message = message;
    if (m_message.role == ChatRole::user) {
        m_plain->setPlain(message.text);
        const QString files = filesLine(message.files);
        m_files->setPlain(files);
        m_files->setVisible(!files.isEmpty());
    } else if (m_message.role == ChatRole::assistant) {
        m_rich->setText(message.text);
    } else if (m_message.role == ChatRole::error) {
        // Errors name paths and commands to run: those wrap at their slashes only.
        m_plain->setPlainBreakingPaths(message.text);
    }
    updateGeometry();
    // New text can need another height at the same width, and then no resize event is certain to
    // come, so the children are placed here as well as in resizeEvent.
    if (width() > 0)
        place(width(), true);
    update();
}

// With apply false this is a dry run that only measures; with apply true the same numbers also
// move the children and store m_bubble and m_filesIcon, which are mutable because the method is
// const. Sharing one path keeps heightForWidth in step with what is drawn.
int MessageView::place(int width, bool apply) const
{
    switch (m_message.role) {
    case ChatRole::user: {
        // At width 300 the text may take 300 - 40 - 20 = 240. The floor of 40 keeps a very narrow
        // view from giving a zero or negative width: 50 would otherwise give -10.
        const int max = std::max(40, width - kPersonFree - 2 * kPadX);
        const int textWidth = std::min(max, std::max(8, m_plain->idealWidth(max) + 2));
        const int textHeight = m_plain->heightForWidth(textWidth);
        // Text with an ideal width of 100 gets 102, so at width 300 the bubble starts at 300 - 102
        // - 20 = 178 and is 122 wide, flush with the right edge.
        const QRect bubble(width - textWidth - 2 * kPadX, 0, textWidth + 2 * kPadX, textHeight + 2 * kPadY);
        int h = bubble.height();
        if (apply) {
            m_bubble = bubble;
            m_plain->setGeometry(bubble.adjusted(kPadX, kPadY, -kPadX, -kPadY));
        }
        // isHidden tells only whether the line itself was hidden. isVisible would be false until
        // the parents are shown as well, and a measurement taken before that would lack the file
        // line.
        if (!m_files->isHidden()) {
            const int icon = int(std::ceil(symbolBoxSize(kFilesSize)));
            const int fh = m_files->heightForWidth(width - kPersonFree);
            const int fw = std::min(width - kPersonFree - icon - 3, m_files->idealWidth() + 4);
            if (apply) {
                m_files->setGeometry(width - fw, h + kRowGap, fw, fh);
                m_filesIcon = QRectF(width - fw - icon - 3, h + kRowGap + (fh - icon) / 2.0, icon, icon);
            }
            h += kRowGap + fh;
        }
        return h;
    }
    case ChatRole::assistant: {
        const int max = std::max(40, width - kAgentFree - 2 * kPadX);
        const int textWidth = std::min(max, std::max(8, m_rich->idealWidth(max) + 2));
        const int textHeight = m_rich->heightForWidth(textWidth);
        const QRect bubble(0, 0, textWidth + 2 * kPadX, textHeight + 2 * kPadY);
        if (apply) {
            m_bubble = bubble;
            m_rich->setGeometry(bubble.adjusted(kPadX, kPadY, -kPadX, -kPadY));
        }
        return bubble.height();
    }
    case ChatRole::error: {
        const int icon = int(std::ceil(symbolBoxSize(kErrorSize)));
        const int textWidth = std::max(20, width - icon - 4);
        const int textHeight = m_plain->heightForWidth(textWidth);
        if (apply)
            m_plain->setGeometry(icon + 4, 0, textWidth, textHeight);
        int h = std::max(textHeight, icon);
        if (m_signInButton) {
            const QSize hint = m_signInButton->sizeHint();
            if (apply)
                m_signInButton->setGeometry(0, h + kErrorGap, hint.width(), hint.height());
            h += kErrorGap + hint.height();
        }
        return h;
    }
    case ChatRole::handoff:
        return 0;
    }
    return 0;
}

int MessageView::heightForWidth(int width) const
{
    return place(width, false);
}

QSize MessageView::sizeHint() const
{
    const int w = width() > 0 ? width() : 400;
    return {w, heightForWidth(w)};
}

void MessageView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place(width(), true);
}

void MessageView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    switch (m_message.role) {
    case ChatRole::user:
        p.fillPath(bubbleShape(m_bubble, BubbleTail::trailing), personBubbleBlue());
        if (!m_files->isHidden())
            paintSymbol(p, m_filesIcon, QStringLiteral("paperclip"), Theme::faintText());
        break;
    case ChatRole::assistant:
        // The cast cuts 0.09 * 255 = 22.95 to 22, a faint white over whatever lies behind.
        p.fillPath(bubbleShape(m_bubble, BubbleTail::leading), QColor(255, 255, 255, int(0.09 * 255)));
        break;
    case ChatRole::error: {
        const qreal icon = symbolBoxSize(kErrorSize);
        paintSymbol(p, QRectF(0, 1, icon, icon), QStringLiteral("exclamationmark.triangle.fill"), Theme::amber());
        break;
    }
    case ChatRole::handoff:
        break;
    }
}

Said::Said(const QString &text, bool quiet, bool tail, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
    , m_quiet(quiet)
    , m_tail(tail)
{
    setObjectName(QStringLiteral("said"));
}

void Said::setText(const QString &text)
{
    // A repeated status stops here and causes no new layout or repaint.
    if (text == m_text)
        return;
    m_text = text;
    updateGeometry();
    update();
}

QSize Said::sizeHint() const
{
    const QFontMetricsF metrics(Theme::font(m_quiet ? kSaidQuiet : kTextSize));
    // Padding on both sides plus 8 for the space around the bubble: text 99.3 wide gives 100 + 20
    // + 8 = 128, with the width rounded up so the last letter is not cut.
    return {int(std::ceil(metrics.horizontalAdvance(m_text))) + 2 * kPadX + 8, int(std::ceil(metrics.height())) + 2 * kPadY};
}

void Said::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The bubble is sized from the hint and not from the widget, so it hugs the text even when a
    // layout makes the widget wider. A hint of 128 gives a bubble from 6 to 126, whose padding
    // leaves 100 for the text.
    const QSize hint = sizeHint();
    const QRectF bubble(6, 0, hint.width() - 8, hint.height());
    p.fillPath(bubbleShape(bubble, m_tail ? BubbleTail::leading : BubbleTail::none), QColor(255, 255, 255, int(0.09 * 255)));
    p.setFont(Theme::font(m_quiet ? kSaidQuiet : kTextSize));
    p.setPen(m_quiet ? Theme::secondaryText() : Theme::text());
    p.drawText(bubble.adjusted(kPadX, 0, -kPadX, 0), Qt::AlignVCenter | Qt::AlignLeft, m_text);
}

ActivityRow::ActivityRow(ChatProvider provider, const QString &text, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("activityRow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto *spinner = new GlyphSpinner(provider == ChatProvider::chatGPT ? GlyphSpinner::Style::chatGPT()
                                                                       : GlyphSpinner::Style::claude(),
                                     11, true, this);
    spinner->setFixedWidth(14);
    row->addWidget(spinner);
    m_label = new QLabel(this);
    // QLabel would otherwise guess the format, and a status holding tags could be shown as rich
    // text.
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(Theme::font(11.5));
    // The list's style sheet repolishes its rows and drops a palette set before: the colour
    // goes in a style sheet of the label's own.
    const QColor soft = Theme::secondaryText();
    m_label->setStyleSheet(QStringLiteral("QLabel { color: rgba(%1, %2, %3, %4); background: transparent; }")
                               .arg(soft.red())
                               .arg(soft.green())
                               .arg(soft.blue())
                               .arg(soft.alpha()));
    row->addWidget(m_label, 1);
    setText(text);
}

void ActivityRow::setText(const QString &text)
{
    m_label->setText(text);
}

QString ActivityRow::text() const
{
    return m_label->text();
}
