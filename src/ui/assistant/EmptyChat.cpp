/*
 * Fills an empty chat with a card about its agent: title, readiness, sign-in or an offer to try
 * Team. The card comes in four variants, and the first that fits the height is kept. refresh
 * replaces the whole card whenever the chat changes, while resizeEvent only tries the variants and
 * calls refresh if the choice differs. NotInstalled is a page of its own, with a download button
 * and room for the reason when the page does not open.
 */
#include "ui/assistant/EmptyChat.h"

#include "assistant/AgentChat.h"
#include "assistant/AgentReadiness.h"
#include "command/Confinement.h"
#include "look/Symbols.h"
#include "look/Theme.h"
#include "ui/ambient/GlyphSpinner.h"
#include "ui/assistant/SignInByHand.h"
#include "ui/controls/ChatRules.h"
#include "ui/controls/DownloadPage.h"
#include "ui/controls/PillButton.h"
#include "ui/controls/ThemedText.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QPainter>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The width of the line that says why commands ask: wide enough for two lines.
constexpr int kNoteWidth = 340;

// Empty when the chat has no entry for its provider yet; build treats that like checking.
std::optional<Readiness> readinessOf(const AgentChat &chat)
{
    const auto it = chat.state().readiness().find(chat.provider());
    return it == chat.state().readiness().end() ? std::nullopt : std::optional<Readiness>(*it);
}

QWidget *centredRow(QWidget *child, QWidget *parent)
{
    auto *holder = new QWidget(parent);
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(child);
    row->addStretch(1);
    return holder;
}

QLabel *centred(QLabel *label)
{
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// "… · Try Team" and a chevron on one line; the whole row takes clicks.
class TryTeamButton final : public QAbstractButton
{
public:
    explicit TryTeamButton(QWidget *parent) : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("tryTeam"));
        setText(QStringLiteral("Claude and ChatGPT can work together · Try Team"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }

    QSize sizeHint() const override
    {
        // The same font as in paintEvent, which never uses the widget's own font: change both
        // together, or the text is cut or the chevron moves away from the room kept for it.
        const QFontMetricsF metrics(Theme::font(11, QFont::Medium));
        // The text, a gap of 3 and the chevron's box, rounded up: 250.4 + 3 + 11 would give 265.
        return {int(std::ceil(metrics.horizontalAdvance(text()) + 3 + symbolBoxSize(9))), int(std::ceil(metrics.height()))};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QFont font = Theme::font(11, QFont::Medium);
        p.setFont(font);
        p.setPen(Theme::textSecondary());
        const qreal w = QFontMetricsF(font).horizontalAdvance(text());
        // One unit wider than measured, so that rounding does not clip the last letter.
        p.drawText(QRectF(0, 0, w + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
        const qreal box = symbolBoxSize(9);
        paintSymbol(p, QRectF(w + 3, (height() - box) / 2, box, box), QStringLiteral("chevron.right"), Theme::textSecondary());
    }
};

} // namespace

EmptyChat::EmptyChat(AgentChat &chat, QWidget *parent)
    : QWidget(parent)
    , m_chat(chat)
{
    setObjectName(QStringLiteral("emptyChat"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The card decides the height; the variants adapt to it.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    for (auto signal : {&AgentChat::readinessChanged, &AgentChat::providerChanged, &AgentChat::conversationsChanged})
        connect(&chat, signal, this, &EmptyChat::refresh);
    refresh();
}

// Builds one variant from the chat's present state. The card has no parent, so it can be measured
// and thrown away without being shown; the caller must delete it or put it in a layout.
QWidget *EmptyChat::build(const Variant &v)
{
    const ChatProvider provider = m_chat.provider();
    const std::optional<Readiness> readiness = readinessOf(m_chat);
    const bool checking = !readiness || *readiness == Readiness::checking;
    // Every provider other than ChatGPT gets the Claude style.
    const GlyphSpinner::Style &style = provider == ChatProvider::chatGPT ? GlyphSpinner::Style::chatGPT()
                                                                          : GlyphSpinner::Style::claude();
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(v.large ? 6 : 4);
    column->addStretch(1);
    if (v.large) {
        auto *spinner = new GlyphSpinner(style, 18, checking, box);
        spinner->setFixedSize(22, 22);
        column->addWidget(centredRow(spinner, box));
    }
    auto *titleRow = new QWidget(box);
    auto *title = new QHBoxLayout(titleRow);
    title->setContentsMargins(0, 0, 0, 0);
    title->setSpacing(6);
    title->addStretch(1);
    // Smaller variants put the spinner beside the title instead of above it, which saves a row.
    if (!v.large) {
        auto *spinner = new GlyphSpinner(style, 12, checking, titleRow);
        spinner->setFixedSize(14, 14);
        title->addWidget(spinner);
    }
    auto *titleText = themedLabel(ChatRules::emptyChatTitle(provider, readiness, m_chat.state().conversation(provider).folder),
                                  12.5, QFont::Medium, Theme::text(), titleRow);
    titleText->setObjectName(QStringLiteral("emptyTitle"));
    title->addWidget(titleText);
    title->addStretch(1);
    column->addWidget(titleRow);

    // An empty readiness equals no value, so it takes the other branch and ends at the "Checking"
    // line.
    if (readiness == Readiness::signIn) {
        auto *explain = centred(themedLabel(v.large ? QStringLiteral("Terminal opens: sign in with your ") + provider.title()
                                                          + QStringLiteral(" account, then come back.")
                                                    : QStringLiteral("Terminal opens: sign in, then come back."),
                                            11, QFont::Normal, Theme::faintText(), box));
        // Only the large variant may wrap; the others use the shorter sentence on one line to save
        // height.
        explain->setWordWrap(v.large);
        explain->setMaximumWidth(320);
        column->addWidget(centredRow(explain, box));
        // The button captures the chat, not this widget, and asks for the provider at the click.
        AgentChat *chat = &m_chat;
        auto *button = new PillButton(QStringLiteral("Sign In"), QStringLiteral("person.crop.circle"), true,
                                      [chat] { chat->agents().openSignIn(chat->provider()); }, box);
        button->setObjectName(QStringLiteral("signIn"));
        column->addSpacing(v.large ? 4 : 1);
        column->addWidget(centredRow(button, box));
        // When the sign-in found no terminal, what to run instead, where the person looks.
        column->addWidget(new SignInByHand(m_chat, provider, box), 0, Qt::AlignHCenter);
    } else {
        if (readiness == Readiness::ready) {
            auto *ready = centred(themedLabel(QStringLiteral("\u2713 Ready · uses your ") + provider.title() + QStringLiteral(" account"),
                                              11, QFont::Normal, Theme::green(), box));
            ready->setObjectName(QStringLiteral("ready"));
            column->addWidget(ready);
            const QString unconfined = ChatRules::confinementNote(provider, Confinement::unavailableSentence());
            if (!unconfined.isEmpty()) {
                auto *why = centred(themedLabel(unconfined, 10.5, QFont::Normal, Theme::faintText(), box));
                why->setObjectName(QStringLiteral("unconfined"));
                why->setWordWrap(true);
                // The height of wrapped text depends on its width, so the width is fixed to give
                // refresh a steady height to compare.
                why->setFixedWidth(kNoteWidth);
                column->addWidget(why, 0, Qt::AlignHCenter);
            }
            if (v.note && provider == ChatProvider::claude) {
                auto *note = centred(themedLabel(QStringLiteral("Chats here stay in Ombrel; the Claude app doesn't list them."),
                                                 10.5, QFont::Normal, Theme::faintText(), box));
                note->setObjectName(QStringLiteral("note"));
                column->addWidget(note);
            }
        } else {
            auto *check = centred(themedLabel(QStringLiteral("Checking ") + provider.agentName() + QStringLiteral(" on this computer\u2026"),
                                              11, QFont::Normal, Theme::faintText(), box));
            check->setObjectName(QStringLiteral("checking"));
            column->addWidget(check);
        }
        // Offered while ready or still checking, but only when the programs of both agents were
        // found, and never beside the sign-in button.
        if (v.team && m_chat.executable(ChatProvider::claude) && m_chat.executable(ChatProvider::chatGPT)) {
            auto *tryTeam = new TryTeamButton(box);
            AgentChat *chat = &m_chat;
            // Queued because a provider change leads to refresh, which deletes the card and this
            // button with it; the click must be finished first. The chat is the receiver, so the
            // call does not depend on the button still being there.
            connect(tryTeam, &QAbstractButton::clicked, chat, [chat] { chat->setProvider(ChatProvider::team); },
                    Qt::QueuedConnection);
            column->addSpacing(v.large ? 6 : 1);
            column->addWidget(centredRow(tryTeam, box));
        }
    }
    column->addStretch(1);
    return box;
}

// Takes the first variant that fits. With a height of 90 and variants needing 140, 110 and 84, the
// first two are built and deleted, the third is kept and the fourth is never built.
void EmptyChat::refresh()
{
    // A height of zero says nothing about the room, so it counts as practically no limit.
    const int available = height() > 0 ? height() : 10000;
    int chosen = 3;
    QWidget *content = nullptr;
    for (int i = 0; i < 4; ++i) {
        QWidget *candidate = build(variants[i]);
        // The last variant is taken even when it is too tall, so there is always a card.
        if (candidate->sizeHint().height() <= available || i == 3) {
            content = candidate;
            chosen = i;
            break;
        }
        delete candidate;
    }
    // Deleted at once, which also takes it out of the layout, so the old and new cards never share
    // the space. Code running inside a widget of the card must therefore not reach this point
    // directly.
    delete m_content;
    m_content = content;
    m_variant = chosen;
    // The layout gives the card this widget as its parent, which then owns it.
    layout()->addWidget(m_content);
}

void EmptyChat::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A new height may fit another variant.
    const int before = m_variant;
    // Stays at 3 when nothing fits, the same fallback as in refresh; otherwise each resize of a
    // very low card would build it again.
    int fits = 3;
    for (int i = 0; i < 4; ++i) {
        // Each probe is a full card, built only for its height. The one on show is left alone, so
        // a resize that keeps the variant does not restart its spinner.
        QWidget *probe = build(variants[i]);
        const bool ok = probe->sizeHint().height() <= height();
        delete probe;
        if (ok) {
            fits = i;
            break;
        }
    }
    // refresh makes the choice again with the same order and the same height, so it arrives at
    // this variant.
    if (fits != before)
        refresh();
}

// Stands apart from EmptyChat's variants: one fixed column, centred by the stretches at both ends,
// which does not follow the chat's signals.
NotInstalled::NotInstalled(ChatProvider provider, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("notInstalled"));
    auto *column = new QVBoxLayout(this);
    column->setSpacing(8);
    column->addStretch(1);
    auto *text = themedLabel(provider.agentName() + QStringLiteral(" isn't on this computer"), 12.5, QFont::Medium, Theme::text(), this);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    // The ombrel provider shares the Claude download; any other provider gets the ChatGPT one.
    const bool claude = provider == ChatProvider::claude || provider == ChatProvider::ombrel;
    // Why the page did not open, under the button.
    auto *problem = themedLabel(QString(), 11, QFont::Normal, Theme::amber(), this);
    problem->setObjectName(QStringLiteral("downloadProblem"));
    problem->setAlignment(Qt::AlignCenter);
    problem->setWordWrap(true);
    problem->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Takes no room in the column until there is something to say.
    problem->hide();
    auto *button = new PillButton(claude ? QStringLiteral("Get Claude Code") : QStringLiteral("Get the ChatGPT App"),
                                  QStringLiteral("arrow.down.circle"), false,
                                  [this, provider, problem] {
                                      // Clears the reason left by the last try, so that it does
                                      // not stand there during a new one.
                                      problem->hide();
                                      openDownloadPage(provider, this, [problem](const QString &line) {
                                          problem->setText(line);
                                          problem->show();
                                      });
                                  },
                                  this);
    button->setObjectName(QStringLiteral("download"));
    column->addWidget(centredRow(button, this));
    column->addWidget(problem);
    column->addStretch(1);
}
