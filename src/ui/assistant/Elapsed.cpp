/*
 * Shows the time since a fixed moment, worked out from the clock at each tick rather than counted,
 * so a late tick causes no drift. The timer runs only between show and hide.
 */
#include "ui/assistant/Elapsed.h"

#include "look/Theme.h"
#include "platform/Clock.h"
#include "ui/controls/ChatRules.h"
#include "ui/controls/ThemedText.h"

Elapsed::Elapsed(const QDateTime &since, QWidget *parent)
    : QLabel(parent)
    , m_since(since)
{
    setObjectName(QStringLiteral("elapsed"));
    setTextFormat(Qt::PlainText);
    setFont(monospacedDigitsFont(10.5, QFont::Normal));
    setLabelColor(this, Theme::faintText());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &Elapsed::tick);
    tick();
}

void Elapsed::tick()
{
    setText(ChatRules::elapsedText(m_since.secsTo(Clock::instance().now())));
}

void Elapsed::showEvent(QShowEvent *event)
{
    QLabel::showEvent(event);
    // The text is stale after a hidden spell; without this it would stay so for a second.
    tick();
    m_timer.start();
}

void Elapsed::hideEvent(QHideEvent *event)
{
    QLabel::hideEvent(event);
    m_timer.stop();
}
