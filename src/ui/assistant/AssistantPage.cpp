/*
 * Lays out the Assistant page in one of two forms, picked by whether the ombrel conversation holds
 * messages, and builds a separate sign-in invitation. Chat signals lead to refresh, which swaps
 * the suggestion carousel for the message list or back when that emptiness changes, then calls
 * place to set the geometry by hand. A resize goes straight to place. A chosen suggestion becomes
 * the chat's draft and is either sent or left for the person to finish. m_empty records the form
 * now built, so refresh can tell a real change from a new greeting.
 */
#include "ui/assistant/AssistantPage.h"

#include "assistant/AgentChat.h"
#include "assistant/AgentReadiness.h"
#include "look/ContinuousShapes.h"
#include "look/Theme.h"
#include "platform/Defaults.h"
#include "ui/assistant/AssistantOrb.h"
#include "ui/assistant/ChatList.h"
#include "ui/assistant/Messages.h"
#include "ui/assistant/OmbrelAttachButton.h"
#include "ui/assistant/SignInByHand.h"
#include "ui/assistant/SuggestionCarousel.h"
#include "ui/controls/PillButton.h"
#include "ui/controls/ThemedText.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kGreetingHeight = 26;
constexpr int kGreetingPadX = 14;
constexpr int kCarouselBottom = 2;

// The greeting capsule under the orb.
class Greeting final : public QLabel
{
public:
    explicit Greeting(QWidget *parent) : QLabel(parent)
    {
        setObjectName(QStringLiteral("greeting"));
        setTextFormat(Qt::PlainText);
        setFont(Theme::font(12.5, QFont::DemiBold));
        setLabelColor(this, Theme::text());
        setAlignment(Qt::AlignCenter);
    }

    // The width follows the text: 100.3 wide gives 101 + 28 = 129. The greeting sits in no layout,
    // so place has to ask for this hint itself.
    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(font());
        return {int(std::ceil(metrics.horizontalAdvance(text()))) + 2 * kGreetingPadX, kGreetingHeight};
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(rect());
        p.fillPath(capsulePath(r), QColor(30, 32, 38, 150));
        p.fillPath(capsulePath(r), QColor(255, 255, 255, int(0.07 * 255)));
        p.setPen(QPen(Theme::edgeFocused().brush(r), 1));
        p.drawPath(capsulePath(r.adjusted(0.5, 0.5, -0.5, -0.5)));
        // The painter has to finish here, since QLabel opens its own on the same widget to draw
        // the text.
        p.end();
        QLabel::paintEvent(event);
    }
};

QStringList storedPersonas()
{
    return Defaults::suite().stringList(QStringLiteral("personas")).value_or(QStringList());
}

// The capsule overlaps the marble's lower fifth.
int headerOverlap(int orb)
{
    // The marble counts as 0.74 of the orb's side, with half of the remaining margin below it. For
    // the 72-point orb that is 0.2 * 53.28 + 0.5 * 18.72 = 20.016, rounded to 20, so the greeting
    // starts at 72 - 20 = 52.
    return int(std::lround(0.74 * orb * 0.2 + (orb - 0.74 * orb) * 0.5));
}

} // namespace

AssistantPage::AssistantPage(AgentChat &chat, std::function<void()> focus, QWidget *parent)
    : QWidget(parent)
    , m_chat(chat)
    , m_focus(std::move(focus))
    , m_orb(new AssistantOrb(chat, emptyOrb, std::nullopt, this))
    , m_greeting(new Greeting(this))
{
    setObjectName(QStringLiteral("assistantPage"));
    connect(&chat, &AgentChat::conversationsChanged, this, &AssistantPage::refresh);
    connect(&chat, &AgentChat::greetingChanged, this, &AssistantPage::refresh);
    // Start from the opposite of the truth, so that the first refresh sees a change and builds a
    // form; with equal values it would just place the orb and greeting.
    m_empty = !isEmpty();
    refresh();
}

bool AssistantPage::isEmpty() const
{
    return m_chat.state().conversation(ChatProvider::ombrel).messages.isEmpty();
}

void AssistantPage::setOrbGate(std::function<bool()> gate)
{
    m_orb->setGate(std::move(gate));
}

void AssistantPage::setBottomInset(int inset)
{
    // Kept even while there is no message list, because refresh hands it to the list it makes
    // later.
    m_bottomInset = inset;
    if (m_messages)
        m_messages->setBottomInset(inset);
}

void AssistantPage::refresh()
{
    m_greeting->setText(m_chat.greeting());
    const bool empty = isEmpty();
    // The form stays, yet a new greeting may need another width, so the geometry is set again.
    if (empty == m_empty) {
        place();
        return;
    }
    m_empty = empty;
    delete m_carousel;
    m_carousel = nullptr;
    delete m_messages;
    m_messages = nullptr;
    if (empty) {
        // A new empty layout draws the suggestions in a new order.
        m_carousel = new SuggestionCarousel(OmbrelHelper::suggestions(storedPersonas()),
                                            [this](const OmbrelHelper::Suggestion &s) { useSuggestion(s); }, this);
        m_carousel->show();
    } else {
        m_messages = new Messages(m_chat, Messages::Kind::assistant, this);
        m_messages->setTopInset(listTopInset);
        m_messages->setBottomInset(m_bottomInset);
        m_messages->show();
    }
    m_orb->setSide(empty ? emptyOrb : talkingOrb);
    m_greeting->setVisible(empty);
    // A newly made child lies above its older siblings, so the orb and greeting are brought back
    // to the front.
    m_orb->raise();
    m_greeting->raise();
    place();
}

void AssistantPage::place()
{
    const int orb = m_empty ? emptyOrb : talkingOrb;
    m_orb->setGeometry((width() - orb) / 2, 0, orb, orb);
    if (m_empty) {
        const QSize hint = m_greeting->sizeHint();
        const int w = std::min(width(), hint.width());
        m_greeting->setGeometry((width() - w) / 2, orb - headerOverlap(orb), w, hint.height());
        if (m_carousel)
            m_carousel->setGeometry(0, height() - kCarouselBottom - m_carousel->height(), width(), m_carousel->height());
    } else if (m_messages) {
        // The list fills the whole page and runs behind the orb; its top inset of 100 keeps the
        // first row clear of the 96-point orb.
        m_messages->setGeometry(rect());
        m_messages->lower();
    }
}

void AssistantPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void AssistantPage::useSuggestion(const OmbrelHelper::Suggestion &suggestion)
{
    if (suggestion.needsFile) {
        // Files come before the draft, so an empty choice returns with the draft untouched.
        const QStringList files = pickFiles(m_chat);
        if (files.isEmpty())
            return;
        m_chat.setAttachments(files);
    }
    m_chat.setDraft(suggestion.prompt);
    // A trailing space marks a prompt the person still has to complete: "Write about " would wait
    // in the field with the focus, while "Plan my day" is sent at once.
    if (suggestion.prompt.endsWith(QLatin1Char(' '))) {
        if (m_focus)
            m_focus();
        return;
    }
    m_chat.send();
}

OmbrelWelcome::OmbrelWelcome(AgentChat &chat, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ombrelWelcome"));
    auto *column = new QVBoxLayout(this);
    column->setSpacing(6);
    column->addStretch(1);
    auto *title = themedLabel(QStringLiteral("Sign in to Claude Code once"), 12.5, QFont::Medium, Theme::text(), this);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    auto *explain = themedLabel(QStringLiteral("Ombrel works through Claude Code with your Claude account. Terminal opens: sign in, then come back."),
                                11, QFont::Normal, Theme::faintText(), this);
    explain->setAlignment(Qt::AlignCenter);
    explain->setWordWrap(true);
    explain->setFixedWidth(360);
    auto *explainRow = new QHBoxLayout;
    explainRow->addStretch(1);
    explainRow->addWidget(explain);
    explainRow->addStretch(1);
    column->addLayout(explainRow);
    // The button's action keeps a plain pointer, so the chat has to outlive this widget.
    AgentChat *c = &chat;
    auto *button = new PillButton(QStringLiteral("Sign In"), QStringLiteral("person.crop.circle"), true,
                                  [c] { c->agents().openSignIn(ChatProvider::ombrel); }, this);
    button->setObjectName(QStringLiteral("signIn"));
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(button);
    buttonRow->addStretch(1);
    column->addLayout(buttonRow);
    // When the sign-in found no terminal, what to run instead, where the person looks.
    column->addWidget(new SignInByHand(chat, ChatProvider::ombrel, this), 0, Qt::AlignHCenter);
    column->addStretch(1);
}
