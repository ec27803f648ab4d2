/*
 * Turns one readiness value into a single label or button, chosen in the constructor and not
 * changed by a later state. A member whose readiness changes therefore needs a new MemberState.
 */
#include "ui/team/MemberState.h"

#include "assistant/AgentReadiness.h"
#include "look/Theme.h"
#include "ui/controls/DownloadPage.h"
#include "ui/controls/PlainTextButton.h"
#include "ui/controls/ThemedText.h"

#include <QHBoxLayout>
#include <QLabel>

MemberState::MemberState(AgentChat &chat, ChatProvider provider, Readiness state, QWidget *parent)
    : QWidget(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("memberState"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    switch (state) {
    case Readiness::checking:
        row->addWidget(themedLabel(QStringLiteral("\u2026"), 11, QFont::Normal, Theme::faintText(), this));
        break;
    case Readiness::ready: {
        auto *tick = themedLabel(QStringLiteral("\u2714"), 11, QFont::Normal, Theme::green(), this);
        tick->setObjectName(QStringLiteral("ready"));
        tick->setToolTip(QStringLiteral("Ready · uses your ") + provider.title() + QStringLiteral(" account"));
        row->addWidget(tick);
        break;
    }
    case Readiness::signIn: {
        auto *button = new PlainTextButton(QStringLiteral("Sign In"), Theme::font(11, QFont::DemiBold), Theme::amber(), this);
        button->setObjectName(QStringLiteral("signIn"));
        // The handler keeps the chat's address and its own copy of the provider, so the chat must
        // outlive this widget. With this widget as the context, the connection ends when it is
        // destroyed.
        AgentChat *c = &chat;
        connect(button, &QAbstractButton::clicked, this, [c, provider] { c->agents().openSignIn(provider); });
        row->addWidget(button);
        break;
    }
    case Readiness::notInstalled: {
        auto *button = new PlainTextButton(QStringLiteral("Get"), Theme::font(11, QFont::DemiBold), Theme::amber(), this);
        button->setObjectName(QStringLiteral("get"));
        connect(button, &QAbstractButton::clicked, this, [this, provider, button] {
            // The callback can replace the button's label but leaves its click connection alone,
            // so another click tries the download page again.
            openDownloadPage(provider, this, [button](const QString &line) {
                // Too narrow a place for the whole line: the button says it, its tooltip all of it.
                button->setText(QStringLiteral("No browser"));
                button->setToolTip(line);
                // "No browser" is wider than "Get", so the layout has to ask for the button's size
                // again or the text could be cut.
                button->updateGeometry();
            });
        });
        row->addWidget(button);
        break;
    }
    }
}
