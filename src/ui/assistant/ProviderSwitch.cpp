/*
 * Draws a capsule holding one pill per provider and lets a click choose among them. The chat holds
 * the choice: a click sets it there, and providerChanged makes the pills repaint, each comparing
 * the chat's provider with its own. The chat must therefore outlive the widgets, which keep a
 * reference to it.
 */
#include "ui/assistant/ProviderSwitch.h"

#include "assistant/AgentChat.h"
#include "look/ContinuousShapes.h"
#include "look/Theme.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

namespace {

constexpr qreal kTextSize = 11.5;
constexpr int kPadX = 7;
constexpr int kPillHeight = 22;

class ProviderPill final : public QAbstractButton
{
public:
    ProviderPill(AgentChat &chat, ChatProvider provider, QWidget *parent)
        : QAbstractButton(parent)
        , m_chat(chat)
        , m_provider(provider)
    {
        setObjectName(QStringLiteral("provider-") + provider.rawValue());
        setText(provider.title());
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        // Pressing the pill already chosen does nothing, so the chat is not told of a change that
        // is none.
        connect(this, &QAbstractButton::clicked, this, [this] {
            if (m_chat.provider() != m_provider)
                m_chat.setProvider(m_provider);
        });
        // Each pill listens, since a change affects both the pill that loses the highlight and the
        // one that gains it.
        connect(&chat, &AgentChat::providerChanged, this, qOverload<>(&QWidget::update));
    }

    QSize sizeHint() const override
    {
        // Measured in the font paintEvent draws with; an advance of 40.3 gives 41 + 14 = 55
        // pixels.
        const QFontMetricsF metrics(Theme::font(kTextSize, QFont::DemiBold));
        return {int(std::ceil(metrics.horizontalAdvance(text()))) + 2 * kPadX, kPillHeight};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool selected = m_chat.provider() == m_provider;
        if (selected)
            p.fillPath(capsulePath(QRectF(rect())), QColor(255, 255, 255, int(0.12 * 255)));
        p.setFont(Theme::font(kTextSize, QFont::DemiBold));
        p.setPen(selected ? Theme::text() : Theme::secondaryText());
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    AgentChat &m_chat;
    ChatProvider m_provider;
};

} // namespace

ProviderSwitch::ProviderSwitch(AgentChat &chat, QWidget *parent)
    : QWidget(parent)
    , m_chat(chat)
{
    setObjectName(QStringLiteral("providerSwitch"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    for (ChatProvider provider : {ChatProvider::claude, ChatProvider::chatGPT, ChatProvider::team})
        row->addWidget(new ProviderPill(chat, provider, this));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ProviderSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the 1-pixel outline inside the widget and on whole pixels.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(Theme::edge().brush(r), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(capsulePath(r));
}
