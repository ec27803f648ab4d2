/*
 * Shows the folder of one conversation as an icon, a name and a chevron, and changes it through a
 * menu. The chip holds no copy of the folder: label, symbol, tooltip and check marks read it from
 * the chat's state when needed, and signals of the chat lead to refresh. Choices from the menu and
 * from the folder panel both end in AgentChat::setFolder, together with the provider they are
 * meant for. The chat's managing-team flag is raised while the menu or the panel is up.
 */
#include "ui/team/ProjectChip.h"

#include "assistant/AgentChat.h"
#include "look/Symbols.h"
#include "look/Theme.h"
#include "ui/controls/FileDialogFolder.h"
#include "ui/controls/DarkMenu.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QWidgetAction>

namespace {
constexpr qreal kTextSize = 11;
constexpr qreal kChevronSize = 8;
constexpr qreal kHeadingSize = 10.5;
// The menu's items start their text this far in (its style sheet).
constexpr int kHeadingInset = 22;

// Empty until setFolderPanel stores a function; while empty, chooseChatFolder uses the system
// panel. One value serves all chips.
std::function<QString(QWidget *, const QString &)> &folderPanel()
{
    static std::function<QString(QWidget *, const QString &)> panel;
    return panel;
}

QString systemFolderPanel(QWidget *parent, const QString &message)
{
    QFileDialog dialog(parent, message);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Choose"));
    dialog.setDirectory(fileDialogFolder());
    // Cancelling gives an empty string, which chooseChatFolder takes as no change. The choice is
    // remembered only after it was accepted.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    rememberFileDialogChoice(dialog.selectedFiles());
    return dialog.selectedFiles().first();
}
} // namespace

void setFolderPanel(std::function<QString(QWidget *, const QString &)> panel)
{
    folderPanel() = std::move(panel);
}

void chooseChatFolder(AgentChat &chat, QWidget *parent, std::optional<ChatProvider> shown)
{
    // Settled before the panel opens, so the folder goes to the conversation the message named,
    // even if the chat's current provider changes meanwhile.
    const ChatProvider provider = shown.value_or(chat.provider());
    const QString message = provider == ChatProvider::team ? QStringLiteral("Claude and Codex will work in this folder.")
                                                           : provider.title() + QStringLiteral(" will work in this folder.");
    // The notch panel stays open while the picker is up.
    const bool held = chat.isManagingTeam();
    chat.setManagingTeam(true);
    const QString path = folderPanel() ? folderPanel()(parent, message) : systemFolderPanel(parent, message);
    // Puts back the earlier value rather than false, since the flag may already have been raised
    // before this call.
    chat.setManagingTeam(held);
    if (!path.isEmpty())
        chat.setFolder(path, provider);
}

ProjectChip::ProjectChip(AgentChat &chat, QWidget *parent)
    : QAbstractButton(parent)
    , m_chat(chat)
{
    setUp();
}

ProjectChip::ProjectChip(AgentChat &chat, ChatProvider provider, QWidget *parent)
    : QAbstractButton(parent)
    , m_chat(chat)
    , m_provider(provider)
{
    // m_provider is already set here, which matters because setUp ends with a refresh that reads
    // it.
    setUp();
}

void ProjectChip::setUp()
{
    AgentChat &chat = m_chat;
    setObjectName(QStringLiteral("projectChip"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, &ProjectChip::openMenu);
    // Any of these can change the folder, the provider or the busy state, and refresh works all
    // three out again.
    for (auto signal : {&AgentChat::providerChanged, &AgentChat::conversationsChanged, &AgentChat::replyingChanged,
                        &AgentChat::recentFoldersChanged, &AgentChat::teamChatsChanged, &AgentChat::roomsBusyChanged})
        connect(&chat, signal, this, &ProjectChip::refresh);
    refresh();
}

ChatProvider ProjectChip::provider() const
{
    // Without a fixed provider this is asked anew each time, so the chip moves along when the chat
    // switches.
    return m_provider.value_or(m_chat.provider());
}

std::optional<QString> ProjectChip::folder() const
{
    return m_chat.state().conversation(provider()).folder;
}

QString ProjectChip::label() const
{
    const auto f = folder();
    // Only the last part of the path is shown: "/work/site" reads "site". The full path is in the
    // tooltip.
    return f ? QFileInfo(*f).fileName() : QStringLiteral("No project");
}

QString ProjectChip::symbol() const
{
    return folder() ? QStringLiteral("folder") : QStringLiteral("bubble.left");
}

bool ProjectChip::isBusy() const
{
    // For the team: the current room's work, from the moment the chat counts it as busy.
    if (provider() == ChatProvider::team) {
        const std::optional<QUuid> id = m_chat.state().teamChatID();
        if (id && m_chat.roomsBusy().contains(*id))
            return true;
    }
    // Also reached for the team when no room is selected or the selected one is not among the busy
    // ones.
    return m_chat.isReplying(provider());
}

void ProjectChip::refresh()
{
    const auto f = folder();
    setEnabled(!isBusy());
    if (!f)
        setToolTip(QStringLiteral("A plain chat, not in a project"));
    else if (provider() == ChatProvider::team)
        setToolTip(*f);
    else
        setToolTip(QStringLiteral("Works in ") + *f + QStringLiteral(". Another project starts a new chat."));
    // The hinted width depends on the label, so a new folder name needs a new layout as well as a
    // repaint.
    updateGeometry();
    update();
}

QSize ProjectChip::sizeHint() const
{
    const QFontMetricsF metrics(Theme::font(kTextSize));
    // Icon, gap of 4, text, gap of 4, chevron. With boxes of 14 and 10 and a text 40 wide this
    // gives 72. paintEvent places the parts by the same sums, so change both together.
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
    paintSymbol(p, QRectF(0, mid - icon / 2, icon, icon), symbol(), Theme::secondaryText());
    const QFont font = Theme::font(kTextSize);
    p.setFont(font);
    p.setPen(Theme::secondaryText());
    const qreal textWidth = QFontMetricsF(font).horizontalAdvance(label());
    p.drawText(QRectF(icon + 4, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, label());
    const qreal chevron = symbolBoxSize(kChevronSize);
    paintSymbol(p, QRectF(icon + 4 + textWidth + 4, mid - chevron / 2, chevron, chevron), QStringLiteral("chevron.down"),
                Theme::secondaryText());
}

QMenu *ProjectChip::makeMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    styleDarkMenu(menu);
    // Read once for the check marks. The actions ask for the provider only when triggered.
    const auto current = folder();
    QAction *none = menu->addAction(QStringLiteral("No project"));
    none->setCheckable(true);
    none->setChecked(!current);
    connect(none, &QAction::triggered, this, [this] { m_chat.setFolder(std::nullopt, provider()); });
    if (!m_chat.recentFolders().isEmpty()) {
        // A heading of its own: a menu section's title shows in no dark menu.
        auto *heading = new QWidgetAction(menu);
        heading->setText(QStringLiteral("Recent projects"));
        // Disabled, so the heading can't be chosen like a folder.
        heading->setEnabled(false);
        auto *label = new QLabel(QStringLiteral("Recent projects"));
        label->setObjectName(QStringLiteral("recentProjectsHeading"));
        label->setFont(Theme::font(kHeadingSize, QFont::DemiBold));
        label->setContentsMargins(kHeadingInset, 6, kHeadingInset, 2);
        QPalette soft = label->palette();
        soft.setColor(QPalette::WindowText, Theme::secondaryText());
        label->setPalette(soft);
        // The widget action takes ownership of the label, and the menu owns the action, so both go
        // with the menu.
        heading->setDefaultWidget(label);
        menu->addAction(heading);
        for (const QString &path : m_chat.recentFolders()) {
            QAction *action = menu->addAction(QFileInfo(path).fileName());
            action->setCheckable(true);
            // Compares whole paths, so of two folders with the same name only the current one is
            // checked. With no folder set, none matches and "No project" carries the mark.
            action->setChecked(current == path);
            action->setToolTip(path);
            connect(action, &QAction::triggered, this, [this, path] { m_chat.setFolder(path, provider()); });
        }
    }
    menu->addSeparator();
    QAction *choose = menu->addAction(QStringLiteral("Choose folder…"));
    // Queued, so the modal panel starts from a later pass of the event loop and not inside the
    // menu's own signal. The chip is the receiver, so the call arrives even if the menu is gone by
    // then.
    connect(choose, &QAction::triggered, this, [this] { chooseChatFolder(m_chat, this, provider()); }, Qt::QueuedConnection);
    return menu;
}

void ProjectChip::openMenu()
{
    // Asked again here, because the enabled state is only as fresh as the last refresh.
    if (isBusy())
        return;
    QMenu *menu = makeMenu(this);
    m_chat.setManagingTeam(true);
    // Blocks until the menu closes, so the flag stays raised for exactly that time.
    menu->exec(mapToGlobal(QPoint(0, height())));
    m_chat.setManagingTeam(false);
    menu->deleteLater();
}
