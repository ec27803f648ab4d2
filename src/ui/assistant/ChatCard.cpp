/*
 * Puts together one chat card: for the Assistant a bare page, for other chats a header, team row,
 * branch note and footer around the same middle. Inside m_content two widgets overlap: m_main,
 * replaced when the area or provider changes, and m_stack, which holds the composer and floats at
 * the bottom. Chat signals lead to refresh, which rebuilds m_main if needed, updates what is
 * visible and ends in place. Dictation problems and attachments go through refreshStack, which
 * ends there too. Several members stay null on one of the two kinds of card, so the shared methods
 * test them first.
 */
#include "ui/assistant/ChatCard.h"

#include "assistant/AgentChat.h"
#include "assistant/AgentReadiness.h"
#include "assistant/Dictation.h"
#include "look/Theme.h"
#include "platform/LaunchHooks.h"
#include "ui/assistant/AssistantPage.h"
#include "ui/assistant/ChatList.h"
#include "ui/assistant/ChatUsageLine.h"
#include "ui/assistant/Composer.h"
#include "ui/assistant/EmptyChat.h"
#include "ui/assistant/Messages.h"
#include "ui/assistant/OmbrelAttachments.h"
#include "ui/assistant/ProviderSwitch.h"
#include "ui/assistant/TeamCardRow.h"
#include "ui/team/TeamWelcome.h"
#include "ui/controls/UsageLine.h"
#include "look/Symbols.h"
#include "ui/controls/CardBackground.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/SymbolButton.h"
#include "ui/controls/ThemedText.h"
#include "ui/team/Bubbles.h"
#include "ui/team/ProjectChip.h"
#include "ui/team/TeamComposer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kPadding = 10;
constexpr int kSpacing = 5;
constexpr int kHeaderHeight = 28;
constexpr int kFooterHeight = 20;
constexpr qreal kBranchTextSize = 11;

// The branch note's "arrow.turn.down.right", in the note's faint colour.
class BranchSymbol final : public QWidget
{
public:
    // The box is rounded up so the symbol isn't cut off, and mouse events pass through to the row,
    // which carries the note's tooltip.
    explicit BranchSymbol(QWidget *parent)
        : QWidget(parent)
    {
        const int side = int(std::ceil(symbolBoxSize(kBranchTextSize)));
        setFixedSize(side, side);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintSymbol(p, rect(), QStringLiteral("arrow.turn.down.right"), Theme::faintText());
    }
};

} // namespace

bool ChatCard::chatUnderField()
{
    // The hook is read on the first call and its answer kept for the life of the process, so a
    // later change has no effect.
    static const bool under = LaunchHooks::chatUnderField();
    return under;
}

// The chat's kind decides here which parts exist. m_composer starts as null and is made in the
// body, after the parts that stand above it in the stack, because the order of adding is the order
// on screen. m_main stays null until refresh, called last, builds it; place returns early until
// then, so a height signal during construction changes nothing.
ChatCard::ChatCard(AgentChat &chat, std::function<void()> openTeamWindow, QWidget *parent)
    : QWidget(parent)
    , m_chat(chat)
    , m_openTeamWindow(std::move(openTeamWindow))
    , m_content(new QWidget(this))
    , m_stack(new QWidget(m_content))
    , m_composer(nullptr)
{
    setObjectName(chat.isHelper() ? QStringLiteral("assistantCard") : QStringLiteral("chatCard"));
    if (!chat.isHelper())
        cardBackground(this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kSpacing);

    if (!chat.isHelper()) {
        m_header = new QWidget(this);
        m_header->setFixedHeight(kHeaderHeight);
        auto *row = new QHBoxLayout(m_header);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        row->addWidget(new ProviderSwitch(chat, m_header));
        row->addStretch(1);
        m_openWindow = makeOpenTeamWindowButton(m_openTeamWindow, m_header);
        row->addWidget(m_openWindow);
        m_newChat = new SymbolButton(QStringLiteral("square.and.pencil"), 12, QSize(26, 26), m_header);
        m_newChat->setObjectName(QStringLiteral("newChat"));
        m_newChat->setToolTip(QStringLiteral("New chat"));
        m_newChat->setAccessibleName(QStringLiteral("New chat"));
        m_newChat->setColor(Theme::secondaryText());
        connect(m_newChat, &QAbstractButton::clicked, &chat, &AgentChat::newChat);
        row->addWidget(m_newChat);
        column->addWidget(m_header);
        m_teamRow = new TeamCardRow(chat, this);
        column->addWidget(m_teamRow);

        // The branch note: the symbol, then one line that keeps both of its ends.
        m_branch = new QWidget(this);
        m_branch->setObjectName(QStringLiteral("branchRow"));
        auto *branchRow = new QHBoxLayout(m_branch);
        branchRow->setContentsMargins(0, 0, 0, 0);
        branchRow->setSpacing(4);
        branchRow->addWidget(new BranchSymbol(m_branch));
        m_branchText = new ElidedLabel(m_branch);
        m_branchText->setObjectName(QStringLiteral("branchNote"));
        m_branchText->setTextFont(Theme::font(kBranchTextSize));
        m_branchText->setColor(Theme::faintText());
        m_branchText->setElideMode(Qt::ElideMiddle);
        branchRow->addWidget(m_branchText, 1);
        column->addWidget(m_branch);
    }
    column->addWidget(m_content, 1);
    // m_content can change size while the card does not, as when the branch note appears above it,
    // so its own resizes have to reach place.
    m_content->installEventFilter(this);

    auto *stack = new QVBoxLayout(m_stack);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(3);
    if (chat.isHelper()) {
        m_attachments = new OmbrelAttachments(chat, m_stack);
        stack->addWidget(m_attachments);
        m_problem = themedLabel(QString(), 10.5, QFont::Normal, Theme::amber(), m_stack);
        m_problem->setObjectName(QStringLiteral("dictationProblem"));
        m_problem->setWordWrap(true);
        m_problem->setContentsMargins(6, 0, 6, 0);
        stack->addWidget(m_problem);
        connect(&chat.dictation(), &Dictation::problemChanged, this, &ChatCard::refreshStack);
        connect(&chat, &AgentChat::attachmentsChanged, this, &ChatCard::refreshStack);
    }
    m_composer = new Composer(chat, m_stack);
    stack->addWidget(m_composer);
    connect(m_composer, &Composer::heightChanged, this, &ChatCard::place);
    if (!chat.isHelper()) {
        // A team chat writes in the team composer, in its compact form.
        m_teamComposer = new TeamComposer(chat, true, m_stack);
        stack->addWidget(m_teamComposer);
        connect(m_teamComposer, &TeamComposer::heightChanged, this, &ChatCard::place);
    }
    if (!chat.isHelper()) {
        m_footer = new QWidget(m_stack);
        m_footer->setFixedHeight(kFooterHeight);
        auto *row = new QHBoxLayout(m_footer);
        row->setContentsMargins(4, 0, 4, 0);
        row->setSpacing(6);
        row->addWidget(new ProjectChip(chat, m_footer));
        row->addStretch(1);
        // The usage line of the chat's agents.
        m_usageSlot = new QWidget(m_footer);
        m_usageSlot->setObjectName(QStringLiteral("usageSlot"));
        auto *slot = new QHBoxLayout(m_usageSlot);
        slot->setContentsMargins(0, 0, 0, 0);
        m_usageLine = new ChatUsageLine(chat, m_usageSlot);
        slot->addWidget(m_usageLine);
        row->addWidget(m_usageSlot);
        stack->addWidget(m_footer);
    } else {
        // On the Assistant's card this button lies in no layout; it floats over the page, and
        // place moves it to the top right corner.
        m_helperNewChat = new SymbolButton(QStringLiteral("square.and.pencil"), 12, QSize(26, 26), this);
        m_helperNewChat->setObjectName(QStringLiteral("newChat"));
        m_helperNewChat->setToolTip(QStringLiteral("New chat"));
        m_helperNewChat->setAccessibleName(QStringLiteral("New chat"));
        m_helperNewChat->setColor(Theme::secondaryText());
        connect(m_helperNewChat, &QAbstractButton::clicked, &chat, &AgentChat::newChat);
    }

    // These signals share one member function type, which lets a single loop connect them; one of
    // another type would need its own connect call.
    for (auto signal : {&AgentChat::providerChanged, &AgentChat::conversationsChanged, &AgentChat::readinessChanged,
                        &AgentChat::replyingChanged, &AgentChat::teamChatsChanged})
        connect(&chat, signal, this, &ChatCard::refresh);
    refreshStack();
    refresh();
}

ChatCard::~ChatCard() = default;

UsageLine *ChatCard::usageLine() const
{
    // Null on the Assistant's card, which has no footer, so callers have to test it.
    return m_usageLine ? m_usageLine->line() : nullptr;
}

void ChatCard::setMotionGate(std::function<bool()> gate)
{
    // The gate is kept as well as passed on, because rebuildMain may later make a new page that
    // needs it.
    m_gate = std::move(gate);
    if (auto *page = qobject_cast<AssistantPage *>(m_main))
        page->setOrbGate(m_gate);
}

bool ChatCard::hasMessages() const
{
    // An invitation to sign in over an earlier conversation is an empty state: it sits above the
    // composer like the others.
    using ChatRules::MainArea;
    const bool list = m_area == MainArea::messages || m_area == MainArea::bubbles || m_area == MainArea::assistantPage;
    // This decides whether m_main runs behind the composer. The assistant page counts as a list
    // area even when its conversation is empty, so the messages are tested too.
    return list && m_chat.hasCLI() && !m_chat.state().conversation(m_chat.provider()).messages.isEmpty();
}

void ChatCard::refresh()
{
    const ChatRules::MainArea area = ChatRules::mainArea(m_chat);
    // The main area speaks of the provider it was made for ("Get Claude Code"): another
    // provider makes it anew.
    if (!m_built || area != m_area || m_chat.provider() != m_areaProvider) {
        // m_built is tested first, so the first call builds whatever the area is, and
        // m_areaProvider, which has no initial value, isn't read before it is set here. The fields
        // are set before rebuildMain, which switches on m_area.
        m_area = area;
        m_areaProvider = m_chat.provider();
        m_built = true;
        rebuildMain();
    }
    const ChatConversation conversation = m_chat.state().conversation(m_chat.provider());
    const bool team = m_chat.provider() == ChatProvider::team;
    if (m_openWindow)
        m_openWindow->setVisible(team);
    if (m_teamRow)
        m_teamRow->setVisible(team);
    if (m_teamComposer) {
        // One of the two composers shows at a time; the hidden one takes no room in the stack's
        // height.
        m_composer->setVisible(!team);
        m_teamComposer->setVisible(team);
    }
    // Starting anew needs a conversation that holds messages, and is held back while a reply is
    // running.
    if (m_newChat)
        m_newChat->setEnabled(!conversation.messages.isEmpty() && !m_chat.isReplying(m_chat.provider()));
    if (m_helperNewChat) {
        m_helperNewChat->setVisible(!conversation.messages.isEmpty());
        m_helperNewChat->setEnabled(!m_chat.isReplying(ChatProvider::ombrel));
        m_helperNewChat->raise();
    }
    if (m_branch) {
        const QString note = ChatRules::branchNote(conversation, m_chat.provider());
        m_branchText->setText(note);
        m_branch->setToolTip(note);
        m_branch->setVisible(!note.isEmpty());
    }
    // Placement comes last, because the parts shown or hidden above change the stack's height and
    // the room left for m_content.
    place();
}

void ChatCard::rebuildMain()
{
    delete m_main;
    m_main = nullptr;
    using ChatRules::MainArea;
    switch (m_area) {
    case MainArea::teamWelcome:
        m_main = new TeamWelcome(m_chat, true, m_content);
        break;
    case MainArea::assistantPage: {
        auto *page = new AssistantPage(m_chat, [this] { m_composer->focusField(); }, m_content);
        if (m_gate)
            page->setOrbGate(m_gate);
        m_main = page;
        break;
    }
    case MainArea::ombrelWelcome:
        m_main = new OmbrelWelcome(m_chat, m_content);
        break;
    case MainArea::emptyChat:
        m_main = new EmptyChat(m_chat, m_content);
        break;
    case MainArea::bubbles:
        m_main = new Bubbles(m_chat, true, m_content);
        break;
    case MainArea::messages:
        m_main = new Messages(m_chat, Messages::Kind::agents, m_content);
        break;
    case MainArea::notInstalled:
        m_main = new NotInstalled(m_chat.provider(), m_content);
        break;
    }
    // A child added to a parent already on screen stays hidden until shown. It also lands above
    // its siblings, so the stack is raised again to keep the composer on top.
    m_main->show();
    m_stack->raise();
}

void ChatCard::refreshStack()
{
    if (m_attachments)
        m_attachments->setVisible(m_chat.provider() == ChatProvider::ombrel && !m_chat.attachments().isEmpty());
    if (m_problem) {
        const auto problem = m_chat.dictation().problem();
        m_problem->setText(problem.value_or(QString()));
        m_problem->setVisible(problem.has_value());
    }
    place();
}

void ChatCard::place()
{
    if (!m_main)
        return;
    const QRect area = m_content->rect();
    const int stackHeight = m_stack->sizeHint().height();
    m_composerHeight = stackHeight;
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: with m_content 400 high
    // and a stack of 60, the stack starts at 399 + 1 - 60 = 340.
    m_stack->setGeometry(area.left(), area.bottom() + 1 - stackHeight, area.width(), stackHeight);
    const bool messages = hasMessages();
    // An empty state ends 5 points above the stack, so it is 400 - 65 = 335 high in that example.
    // A list takes the full 400 and runs under the composer; the inset worked out below is what it
    // gets to allow for that.
    const int padding = messages ? 0 : stackHeight + 5;
    m_main->setGeometry(area.adjusted(0, 0, 0, -padding));
    const int inset = ChatRules::bottomInset(messages, chatUnderField(), stackHeight);
    if (auto *list = qobject_cast<Messages *>(m_main))
        list->setBottomInset(inset);
    else if (auto *bubbles = qobject_cast<Bubbles *>(m_main))
        bubbles->setInsets(0, inset);
    else if (auto *page = qobject_cast<AssistantPage *>(m_main))
        page->setBottomInset(inset);
    // Measured from the card, not from m_content: on a card 360 wide, a 26-point button gets x =
    // 360 - 8 - 26 = 326.
    if (m_helperNewChat)
        m_helperNewChat->move(width() - 8 - m_helperNewChat->width(), 8);
    m_stack->raise();
}

bool ChatCard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void ChatCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void ChatCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Readiness is asked for on every show, since a sign-in may have been finished elsewhere while
    // the card was hidden; readinessChanged leads back to refresh.
    m_chat.agents().checkReadiness();
    place();
}

void ChatCard::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Leaving the screen ends team management and dictation, so neither goes on behind a hidden
    // card.
    if (m_chat.isManagingTeam())
        m_chat.setManagingTeam(false);
    m_chat.dictation().stop();
}
