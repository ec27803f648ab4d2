/*
 * Makes an empty widget that expands both ways; the chat and the flag are ignored.
 */
#include "ui/team/TeamWelcome.h"

TeamWelcome::TeamWelcome(AgentChat &, bool, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("teamWelcome"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}
