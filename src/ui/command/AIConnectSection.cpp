#include "ui/command/AIConnectSection.h"

#include "command/AIConnect.h"
#include "command/AIConnectTexts.h"
#include "look/Theme.h"
#include "platform/AppIdentity.h"
#include "platform/Clock.h"
#include "ui/controls/DesktopAppIcon.h"
#include "ui/controls/PillButton.h"
#include "ui/controls/SettingsRow.h"
#include "ui/controls/ThemedText.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>

namespace {

constexpr double kMissingOpacity = 0.55;
constexpr qint64 kCopiedMs = 2000;

QWidget *statusLabel(AIConnect::Status status)
{
    using S = AIConnect::Status;
    if (status == S::on || status == S::byHand) {
        auto *label = themedLabel(QStringLiteral("\u2713 Connected"), 12, QFont::Medium, Theme::green());
        label->setObjectName(QStringLiteral("statusLabel"));
        return label;
    }
    if (status == S::off) {
        auto *label = themedLabel(QStringLiteral("Not connected"), 12, QFont::Normal, Theme::secondaryText());
        label->setObjectName(QStringLiteral("statusLabel"));
        return label;
    }
    return nullptr;
}

QIcon targetIcon(AIConnect::Target target)
{
    for (const QString &identifier : AIConnectTexts::appIdentifiers(target)) {
        const QIcon icon = desktopAppIcon(AppIdentity::desktopId(identifier));
        if (!icon.isNull())
            return icon;
    }
    return {};
}

} // namespace

AIConnectSection::AIConnectSection(AIConnect &ai, QWidget *parent)
    : SettingsSection(QStringLiteral("Claude & ChatGPT"), QString(), std::nullopt, parent)
    , m_ai(ai)
{
    setObjectName(QStringLiteral("aiConnectSection"));
    connect(&ai, &AIConnect::statusesChanged, this, &AIConnectSection::rebuild);
    connect(&ai, &AIConnect::hasCommandChanged, this, &AIConnectSection::rebuild);
    connect(&ai, &AIConnect::problemChanged, this, &AIConnectSection::rebuild);
    rebuild();
}

bool AIConnectSection::refreshIfStale(AIConnect &ai)
{
    const QDateTime last = ai.lastRefresh();
    if (last.isValid() && last.msecsTo(Clock::instance().now()) <= refreshAfterMs)
        return false;
    ai.refresh();
    return true;
}

void AIConnectSection::showEvent(QShowEvent *event)
{
    SettingsSection::showEvent(event);
    refreshIfStale(m_ai);
}

void AIConnectSection::rebuild()
{
    clearRows();
    setFooter(AIConnectTexts::footer(m_ai.problem(), m_ai.anyClientFound()));

    QList<AIConnect::Status> statuses;
    for (const AIConnect::Target target : AIConnect::targets())
        statuses.append(m_ai.status(target));
    const bool disconnect = AIConnectTexts::offersDisconnect(m_ai.isConnected(), m_ai.hasCommand(), statuses);
    QPointer<AIConnectSection> self(this);
    auto *button = new PillButton(disconnect ? QStringLiteral("Disconnect") : QStringLiteral("Connect"), {}, false,
                                  [self, disconnect] {
                                      if (!self)
                                          return;
                                      if (disconnect)
                                          self->m_ai.disconnect();
                                      else
                                          self->m_ai.connect();
                                  });
    button->setObjectName(QStringLiteral("aiConnectButton"));
    button->setEnabled(disconnect || m_ai.anyClientFound());
    addRow(new SettingsRow(QStringLiteral("Let your AI use the notch"),
                           QStringLiteral("Then just ask, in your own words: \u201Cadd \u2018call the bank\u2019 to my "
                                          "to-dos\u201D, \u201Cwhat's on my notch?\u201D, \u201Cremind me tomorrow at 9 to "
                                          "send the invoice\u201D."),
                           std::nullopt, button));

    for (const AIConnect::Target target : AIConnect::targets()) {
        const AIConnect::Status status = m_ai.status(target);
        const QIcon icon = targetIcon(target);
        auto *row = new SettingsRow(AIConnectTexts::name(target), AIConnectTexts::hint(target, status),
                                    icon.isNull() ? std::nullopt : std::optional<SettingsRow::Icon>({QString(), icon}),
                                    statusLabel(status));
        row->setObjectName(QStringLiteral("aiTarget-") + AIConnect::rawValue(target));
        if (status == AIConnect::Status::missing) {
            auto *dim = new QGraphicsOpacityEffect(row);
            dim->setOpacity(kMissingOpacity);
            row->setGraphicsEffect(dim);
        }
        addRow(row);
    }

    auto *copy = new PillButton(QStringLiteral("Copy Instructions"), {}, false, {});
    copy->setObjectName(QStringLiteral("copyInstructions"));
    QPointer<PillButton> weakCopy(copy);
    // Each press copies again and schedules its own reset; the first reset clears the mark.
    copy->setAction([self, weakCopy] {
        if (!self || !weakCopy)
            return;
        self->m_ai.copyInstructions();
        weakCopy->setTitle(QStringLiteral("Copied"));
        Clock::instance().schedule(kCopiedMs, [weakCopy] {
            if (weakCopy)
                weakCopy->setTitle(QStringLiteral("Copy Instructions"));
        });
    });
    addRow(new SettingsRow(QStringLiteral("Another AI tool"), QStringLiteral("Paste these instructions into its settings."),
                           std::nullopt, copy));
}
