/*
 * Shows a chat's attachments as file chips and lets them be removed. The chat holds the list:
 * removing a chip sets a shorter list on the chat, and its attachmentsChanged signal refills the
 * chips.
 */
#include "ui/assistant/OmbrelAttachments.h"

#include "assistant/AgentChat.h"
#include "ui/controls/FileChips.h"

#include <QHBoxLayout>

OmbrelAttachments::OmbrelAttachments(AgentChat &chat, QWidget *parent)
    : QWidget(parent)
    , m_chat(chat)
    , m_chips(new FileChips({}, this))
{
    setObjectName(QStringLiteral("attachments"));
    m_chips->setObjectName(QStringLiteral("chips"));
    setFixedHeight(m_chips->height());
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_chips);
    m_chips->onRemove = [this](const QString &file) { remove(file); };
    connect(&chat, &AgentChat::attachmentsChanged, this, &OmbrelAttachments::rebuild);
    // The signal covers later changes, so files attached before this widget existed are loaded
    // here.
    rebuild();
}

int OmbrelAttachments::chipCount() const
{
    return m_chips->chipCount();
}

void OmbrelAttachments::remove(const QString &file)
{
    QStringList next = m_chat.attachments();
    next.removeAll(file);
    m_chat.setAttachments(next);
}

void OmbrelAttachments::rebuild()
{
    m_chips->setFiles(m_chat.attachments());
}
