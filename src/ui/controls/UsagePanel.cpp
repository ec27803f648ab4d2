/*
 * Builds the usage popover's whole content from the chat's current state, and builds it again from
 * nothing on every usageChanged signal. The constructor makes the first body; rebuild then swaps
 * in a new one holding one providerCard per agent and, for a lone agent with a token count, a
 * closing row. Nothing in a body is updated in place, so anything a child widget remembers is gone
 * after the next signal. Showing the panel also asks for new ChatGPT figures, and the cards change
 * only when a usageChanged follows.
 */
#include "ui/controls/UsagePanel.h"

#include "assistant/AgentChat.h"
#include "assistant/AgentReadiness.h"
#include "assistant/UsageTexts.h"
#include "look/ContinuousShapes.h"
#include "look/Theme.h"
#include "platform/Clock.h"
#include "ui/controls/EffortMenu.h"
#include "ui/controls/LimitRow.h"
#include "ui/controls/ModelMenu.h"
#include "ui/controls/SymbolButton.h"
#include "ui/controls/ThemedText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kPadding = 12;
constexpr int kSpacing = 10;
constexpr int kCardPadding = 14;
constexpr int kCardSpacing = 14;
constexpr qreal kCardRadius = 14;

// Only ChatGPT is told apart; every other provider gets the orange dot.
QColor providerColor(ChatProvider provider)
{
    return provider == ChatProvider::chatGPT ? QColor(Qt::white) : Theme::orange();
}

// A card's ground: white at 5 % with the rim inside its edge.
class ProviderCard final : public QWidget
{
public:
    explicit ProviderCard(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("usageCard")); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A 1-pixel pen is centred on its path, so the path is moved in by half a pixel: on a card
        // 316 wide it runs from 0.5 to 315.5 and the stroke fills 0 to 316 without being cut off
        // at the widget's edge.
        const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QPainterPath shape = continuousRoundedRect(frame, kCardRadius);
        painter.fillPath(shape, QColor(255, 255, 255, 13));
        painter.setPen(QPen(Theme::edge().brush(frame), 1));
        painter.drawPath(shape);
    }
};

class Dot final : public QWidget
{
public:
    // The fixed square size keeps the header's layout from stretching the circle into an ellipse.
    Dot(const QColor &color, QWidget *parent) : QWidget(parent), m_color(color) { setFixedSize(7, 7); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(rect());
    }

private:
    QColor m_color;
};

class PlanBadge final : public QLabel
{
public:
    PlanBadge(const QString &text, QWidget *parent) : QLabel(text, parent)
    {
        setObjectName(QStringLiteral("planBadge"));
        setTextFormat(Qt::PlainText);
        setFont(Theme::font(10.5, QFont::Medium));
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, Theme::textSecondary());
        setPalette(palette);
        setContentsMargins(7, 0, 7, 0);
        setFixedHeight(18);
        setAlignment(Qt::AlignCenter);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half the height as radius (9 for the fixed 18) gives the pill its fully round ends.
        painter.fillPath(continuousRoundedRect(QRectF(rect()), height() / 2.0), QColor(255, 255, 255, 20));
        // QLabel opens its own painter on this widget and two may not be active at once, so this
        // one ends first. The order also puts the text on top of the pill.
        painter.end();
        QLabel::paintEvent(event);
    }
};

} // namespace

// The chat is kept by reference, so it must stay alive as long as the panel can rebuild or be
// shown. Creating m_layout with the panel as parent installs it as the panel's layout, which
// rebuild relies on from its first call.
UsagePanel::UsagePanel(AgentChat &chat, QList<ChatProvider> providers, std::optional<qint64> tokens, QWidget *parent)
    : QWidget(parent)
    , m_chat(chat)
    , m_providers(std::move(providers))
    , m_tokens(tokens)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("usagePanel"));
    setFixedWidth(width);
    m_layout->setContentsMargins(0, 0, 0, 0);
    connect(&chat, &AgentChat::usageChanged, this, &UsagePanel::rebuild);
    rebuild();
}

// The request goes out at every show, not once per panel, and only when ChatGPT is among the
// providers. What is already on the cards stays in sight meanwhile.
void UsagePanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_providers.contains(ChatProvider::chatGPT))
        m_chat.agents().refreshCodexUsage(std::nullopt);
}

void UsagePanel::rebuild()
{
    // Later, not now: a menu of the old body may be open, its event loop running.
    if (m_body) {
        // The old body lives on until the event loop deletes it, so it must leave the layout and
        // be hidden now; otherwise both bodies would take up room in the size worked out below.
        m_layout->removeWidget(m_body);
        m_body->hide();
        m_body->deleteLater();
    }
    // m_body has to point at the new widget before the loop below, because providerCard takes it
    // as the parent of each card.
    m_body = new QWidget(this);
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kSpacing);
    for (ChatProvider provider : std::as_const(m_providers))
        column->addWidget(providerCard(provider));
    // The row needs exactly one provider and a count of at least 1: with two agents, no count or a
    // count of 0 it is left out.
    if (m_providers.size() == 1 && m_tokens && *m_tokens >= 1) {
        auto *row = new QWidget(m_body);
        row->setObjectName(QStringLiteral("chatTokens"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(4, 0, 4, 0);
        line->addWidget(themedLabel(QStringLiteral("This chat"), 12, QFont::Normal, Theme::textSecondary(), row));
        line->addStretch();
        line->addWidget(themedLabel(AgentModels::formatTokens(*m_tokens) + QStringLiteral(" tokens"), 12, QFont::Normal,
                                   Theme::textPrimary(), row));
        row->setToolTip(QStringLiteral("Everything its replies took: what was sent, read back from the cache and written."));
        column->addWidget(row);
    }
    m_layout->addWidget(m_body);
    // A new child counts as hidden until it is shown, and a layout gives hidden widgets no room.
    // Showing it before adjustSize lets the panel's height follow the new cards; the width stays
    // fixed.
    m_body->show();
    adjustSize();
}

QWidget *UsagePanel::providerCard(ChatProvider provider)
{
    // The time is read once, so every limit and the "updated" text of this card are measured
    // against the same moment.
    const QDateTime now = Clock::instance().now();
    const auto usage = m_chat.state().usage().constFind(provider);
    // Without an entry for the provider, usage is the end iterator and must not be dereferenced;
    // each use below stands behind this flag.
    const bool has = usage != m_chat.state().usage().cend();
    auto *card = new ProviderCard(m_body);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    column->setSpacing(kCardSpacing);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new Dot(providerColor(provider), card));
    header->addWidget(themedLabel(UsageTexts::panelName(provider), 13, QFont::DemiBold, Theme::textPrimary(), card));
    if (has && usage->plan)
        header->addWidget(new PlanBadge(UsageTexts::planName(*usage->plan), card));
    // The stretch keeps the row's spacing on both its sides: the pills need no more room taken
    // from them (a spacing of its own cut the model's name short).
    header->addStretch();
    // The conversation is looked up under one of two sides: any provider other than ChatGPT reads
    // its model from the Claude side. Both menus still get the provider itself.
    const ChatProvider side = provider == ChatProvider::chatGPT ? ChatProvider::chatGPT : ChatProvider::claude;
    header->addWidget(new ModelMenu(m_chat, provider, m_chat.state().conversation(side).model, card));
    header->addWidget(new EffortMenu(m_chat, provider, card));
    column->addLayout(header);

    // An entry whose limits are empty is treated like no entry: the card shows the hint instead of
    // rows and an update time, though its plan badge can still appear in the header.
    if (has && !usage->limits.isEmpty()) {
        auto *limits = new QVBoxLayout;
        limits->setSpacing(12);
        for (const AgentModels::Limit &limit : usage->limits)
            limits->addWidget(new LimitRow(UsageTexts::normalised(limit, now), card));
        column->addLayout(limits);
        // An unset flag counts as not blocked. The warning belongs to this branch, so it appears
        // only below at least one limit row.
        if (usage->blocked.value_or(false)) {
            auto *blocked = new QWidget(card);
            blocked->setObjectName(QStringLiteral("limitReached"));
            auto *line = new QHBoxLayout(blocked);
            line->setContentsMargins(0, 0, 0, 0);
            line->setSpacing(4);
            auto *symbol = new SymbolButton(QStringLiteral("exclamationmark.triangle.fill"), 11, QSize(14, 14), blocked);
            symbol->setColor(Theme::amber());
            // The symbol button serves as a plain picture here; letting mouse events through keeps
            // it from reacting to the pointer or being pressed.
            symbol->setAttribute(Qt::WA_TransparentForMouseEvents);
            line->addWidget(symbol);
            line->addWidget(themedLabel(QStringLiteral("Limit reached: ") + UsageTexts::panelName(provider)
                                           + QStringLiteral(" answers again when it resets."),
                                       11, QFont::Normal, Theme::amber(), blocked),
                            1);
            column->addWidget(blocked);
        }
        QLabel *updated = themedLabel(UsageTexts::updatedText(usage->at, now), 10.5, QFont::Normal, Theme::textFaint(), card);
        updated->setObjectName(QStringLiteral("usageUpdated"));
        column->addWidget(updated);
    } else {
        QLabel *hint = themedLabel(provider == ChatProvider::chatGPT
                                      ? QStringLiteral("Your limits show once ChatGPT (Codex) has worked on this computer.")
                                      : QStringLiteral("Your limits show after Claude's first reply here."),
                                  11.5, QFont::Normal, Theme::textFaint(), card);
        hint->setObjectName(QStringLiteral("usageHint"));
        // The text has 288 pixels at most: the panel's 340 less 12 on each side for the body and
        // 14 on each side for the card. Wrapping lets a longer hint grow downwards.
        hint->setWordWrap(true);
        column->addWidget(hint);
    }
    return card;
}
