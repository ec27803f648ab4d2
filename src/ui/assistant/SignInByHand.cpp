/*
 * Shows the sign-in command to run by hand, with a button that copies it, when the chat has a note
 * that no terminal could be opened. The command is taken from that note's text. Each
 * conversationsChanged signal reads it again through refresh, which updates the text, the button
 * and the width, and hides the widget when there is no command.
 */
#include "ui/assistant/SignInByHand.h"

#include "assistant/AgentChat.h"
#include "assistant/AgentReadiness.h"
#include "look/Theme.h"
#include "ui/controls/CommandText.h"
#include "ui/controls/PillButton.h"
#include "ui/controls/ThemedText.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kWidth = 360;

// The command of the chat's latest note that no terminal could be opened, empty when none.
QString noTerminalCommand(const AgentChat &chat, ChatProvider provider)
{
    const QString start = AgentReadiness::noTerminalNote();
    // Held in a named list so that both iterators below come from the same container.
    const QList<ChatMessage> messages = chat.state().conversation(provider).messages;
    // Searched from the end, so a newer note wins. What follows the fixed opening is the command:
    // an opening of 40 characters in a text of 52 leaves 12, less the spaces around them.
    for (auto it = messages.crbegin(); it != messages.crend(); ++it)
        if (it->role == ChatRole::error && it->isNote.value_or(false) && it->text.startsWith(start))
            return it->text.mid(start.size()).trimmed();
    return {};
}

} // namespace

SignInByHand::SignInByHand(AgentChat &chat, ChatProvider provider, QWidget *parent)
    : QWidget(parent)
    , m_chat(chat)
    , m_provider(provider)
{
    setObjectName(QStringLiteral("signInByHand"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(6);
    auto *why = themedLabel(AgentReadiness::noTerminalNote().trimmed(), 11, QFont::Normal, Theme::amber(), this);
    why->setObjectName(QStringLiteral("noTerminal"));
    why->setAlignment(Qt::AlignCenter);
    why->setWordWrap(true);
    why->setFixedWidth(kWidth);
    column->addWidget(why, 0, Qt::AlignHCenter);

    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    QFont mono = Theme::font(11);
    mono.setFamilies({QStringLiteral("monospace")});
    mono.setStyleHint(QFont::Monospace);
    // Wrapped anywhere, as a path may be long; what is selected in it copies as it runs.
    m_commandText = new CommandText(this);
    m_commandText->setObjectName(QStringLiteral("signInCommand"));
    m_commandText->setTextFont(mono);
    m_commandText->setTextColor(Theme::text());
    m_commandText->setMaximumLines(3);
    row->addWidget(m_commandText);
    m_copy = new PillButton(QStringLiteral("Copy"), QStringLiteral("doc.on.doc"), false, [this] {
        // Reads the member when pressed, so the one button copies whichever command is shown by
        // then.
        QGuiApplication::clipboard()->setText(m_command);
        m_copy->setTitle(QStringLiteral("Copied"));
    }, this);
    m_copy->setObjectName(QStringLiteral("copySignIn"));
    m_copy->setToolTip(QStringLiteral("Copies the command, to paste into a terminal"));
    row->addWidget(m_copy, 0, Qt::AlignVCenter);
    row->addStretch(1);
    column->addLayout(row);

    connect(&chat, &AgentChat::conversationsChanged, this, &SignInByHand::refresh);
    refresh();
}

void SignInByHand::refresh()
{
    const QString command = noTerminalCommand(m_chat, m_provider);
    // Compared before m_command is overwritten: a new command needs copying again, while other
    // chat changes leave "Copied" standing.
    if (command != m_command)
        m_copy->setTitle(QStringLiteral("Copy"));
    m_command = command;
    if (command != m_commandText->command())
        m_commandText->setCommand(command);
    // As wide as the command, up to the line's width less the button: it wraps only when long.
    const int wide = int(std::ceil(QFontMetricsF(m_commandText->font()).horizontalAdvance(m_commandText->shownText()))) + 4;
    // The limit is 270: a text 150.3 wide gets 151 + 4 = 155, and one of 400 is held to 270 and
    // wraps.
    m_commandText->setFixedWidth(std::min(wide, kWidth - 90));
    setVisible(!command.isEmpty());
}
