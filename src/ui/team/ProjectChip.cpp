#include "ui/team/ProjectChip.h"

#include "assistant/AgentChat.h"
#include "look/Symbols.h"
#include "look/Theme.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QMenu>
#include <QPainter>

namespace {
constexpr qreal kTextSize = 11;
constexpr qreal kChevronSize = 8;
} // namespace

ProjectChip::ProjectChip(AgentChat &chat, QWidget *parent)
    : QAbstractButton(parent)
    , m_chat(chat)
{
    setObjectName(QStringLiteral("projectChip"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, &ProjectChip::openMenu);
    for (auto signal : {&AgentChat::providerChanged, &AgentChat::conversationsChanged, &AgentChat::replyingChanged,
                        &AgentChat::recentFoldersChanged})
        connect(&chat, signal, this, &ProjectChip::refresh);
    refresh();
}

std::optional<QString> ProjectChip::folder() const
{
    return m_chat.conversation(m_chat.provider()).folder;
}

QString ProjectChip::label() const
{
    const auto f = folder();
    return f ? QFileInfo(*f).fileName() : QStringLiteral("No project");
}

void ProjectChip::refresh()
{
    const auto f = folder();
    setEnabled(!m_chat.isReplying(m_chat.provider()));
    if (!f)
        setToolTip(QStringLiteral("A plain chat, not in a project"));
    else if (m_chat.provider() == ChatProvider::team)
        setToolTip(*f);
    else
        setToolTip(QStringLiteral("Works in ") + *f + QStringLiteral(". Another project starts a new chat."));
    updateGeometry();
    update();
}

QSize ProjectChip::sizeHint() const
{
    const QFontMetricsF metrics(Theme::font(kTextSize));
    const qreal w = symbolBoxSize(kTextSize) + 4 + metrics.horizontalAdvance(label()) + 4 + symbolBoxSize(kChevronSize);
    return {int(std::ceil(w)), int(std::ceil(std::max(metrics.height(), symbolBoxSize(kTextSize))))};
}

void ProjectChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(isEnabled() ? 1 : 0.4);
    const qreal icon = symbolBoxSize(kTextSize);
    const qreal mid = height() / 2.0;
    paintSymbol(p, QRectF(0, mid - icon / 2, icon, icon), folder() ? QStringLiteral("folder") : QStringLiteral("bubble.left"),
                Theme::secondaryText());
    const QFont font = Theme::font(kTextSize);
    p.setFont(font);
    p.setPen(Theme::secondaryText());
    const qreal textWidth = QFontMetricsF(font).horizontalAdvance(label());
    p.drawText(QRectF(icon + 4, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, label());
    const qreal chevron = symbolBoxSize(kChevronSize);
    paintSymbol(p, QRectF(icon + 4 + textWidth + 4, mid - chevron / 2, chevron, chevron), QStringLiteral("chevron.down"),
                Theme::secondaryText());
}

void ProjectChip::openMenu()
{
    QMenu menu(this);
    const auto current = folder();
    QAction *none = menu.addAction(QStringLiteral("No project"));
    none->setCheckable(true);
    none->setChecked(!current);
    connect(none, &QAction::triggered, this, [this] { m_chat.setFolder(std::nullopt); });
    if (!m_chat.recentFolders().isEmpty()) {
        menu.addSection(QStringLiteral("Recent projects"));
        for (const QString &path : m_chat.recentFolders()) {
            QAction *action = menu.addAction(QFileInfo(path).fileName());
            action->setCheckable(true);
            action->setChecked(current == path);
            action->setToolTip(path);
            connect(action, &QAction::triggered, this, [this, path] { m_chat.setFolder(path); });
        }
    }
    menu.addSeparator();
    QAction *choose = menu.addAction(QStringLiteral("Choose folder…"));
    connect(choose, &QAction::triggered, this, [this] {
        const ChatProvider provider = m_chat.provider();
        const QString message = provider == ChatProvider::team ? QStringLiteral("Claude and Codex will work in this folder.")
                                                               : provider.title() + QStringLiteral(" will work in this folder.");
        // The panel stays open while the picker is up.
        const bool held = m_chat.isManagingTeam();
        m_chat.setManagingTeam(true);
        const QString path = QFileDialog::getExistingDirectory(this, message);
        m_chat.setManagingTeam(held);
        if (!path.isEmpty())
            m_chat.setFolder(path);
    });
    m_chat.setManagingTeam(true);
    menu.exec(mapToGlobal(QPoint(0, height())));
    m_chat.setManagingTeam(false);
}
