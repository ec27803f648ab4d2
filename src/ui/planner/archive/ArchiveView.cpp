/*
 * Builds the archive page and keeps its two columns in step with the current workspace. A change
 * of workspace runs bindWorkspace, which moves the list connections over; a change in a followed
 * list, a rebind or the page being shown runs refresh, which computes the content anew and hands
 * it to the columns. The row actions write to the stores and leave the page alone, so what the
 * user sees follows from the stores' signals. The export reads the same stores directly, not what
 * the columns hold.
 */
#include "ui/planner/archive/ArchiveView.h"

#include "app/AppModel.h"
#include "look/Theme.h"
#include "ui/planner/archive/ArchiveColumn.h"
#include "ui/controls/ThemedText.h"
#include "ui/controls/CapsuleButton.h"
#include "platform/FileReveal.h"
#include "platform/Log.h"
#include "platform/UrlOpener.h"
#include "store/WorkspaceData.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QLabel>
#include <QUrl>

namespace {

constexpr int kSpacing = 8;
constexpr int kColumnSpacing = 10;
constexpr qreal kHeaderTextSize = 11;
constexpr qreal kDownloadSymbolSize = 11;
constexpr qreal kDownloadTextSize = 12;
constexpr int kDownloadInset = 10;
constexpr int kDownloadHeight = 24;
constexpr int kDownloadSpacing = 5;
constexpr double kNoticeSeconds = 5;

} // namespace

ArchiveView::ArchiveView(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("archiveView"));
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(kSpacing);

    auto *header = new QHBoxLayout;
    header->setSpacing(kSpacing);
    header->addWidget(themedLabel(QStringLiteral("Last 7 days"), kHeaderTextSize, QFont::Normal, Theme::tertiaryText(), this));
    header->addStretch(1);
    // Starts without text; refresh fills it in and hides it when nothing is older.
    m_older = themedLabel(QString(), kHeaderTextSize, QFont::Normal, Theme::tertiaryText(), this);
    m_older->setObjectName(QStringLiteral("archiveOlder"));
    header->addWidget(m_older);
    m_download = new CapsuleButton(this);
    m_download->setObjectName(QStringLiteral("archiveDownload"));
    m_download->setSymbol(QStringLiteral("arrow.down.circle"), kDownloadSymbolSize);
    m_download->setLabel(QStringLiteral("Download"), Theme::font(kDownloadTextSize, QFont::DemiBold));
    m_download->setColors(Theme::text(), Theme::text());
    m_download->setMetrics(kDownloadInset, kDownloadHeight, 0, kDownloadSpacing);
    m_download->setToolTip(QStringLiteral("Save the whole archive as a spreadsheet in Downloads"));
    header->addWidget(m_download);
    page->addLayout(header);

    // Each action looks up the current workspace's store at the moment of the click.
    m_todos = new ArchiveColumn(
        QStringLiteral("To-dos"),
        [this](const QUuid &id) { m_model.currentSpace()->todos().setDone(id, false); },
        [this](const QUuid &id) { m_model.currentSpace()->todos().remove(id); }, this);
    m_todos->setObjectName(QStringLiteral("archiveTodos"));
    m_reminders = new ArchiveColumn(
        QStringLiteral("Reminders"),
        [this](const QUuid &id) { m_model.currentSpace()->reminders().setDone(id, false); },
        [this](const QUuid &id) { m_model.currentSpace()->reminders().remove(id); }, this);
    m_reminders->setObjectName(QStringLiteral("archiveReminders"));
    auto *columns = new QHBoxLayout;
    columns->setSpacing(kColumnSpacing);
    // Equal stretch shares the width evenly between the columns, and the stretch on their layout
    // gives them the height the header leaves.
    columns->addWidget(m_todos, 1);
    columns->addWidget(m_reminders, 1);
    page->addLayout(columns, 1);

    connect(m_download, &QAbstractButton::clicked, this, &ArchiveView::download);
    connect(&m_model, &AppModel::workspaceChanged, this, &ArchiveView::bindWorkspace);
    connect(&m_model, &AppModel::workspacesChanged, this, &ArchiveView::bindWorkspace);
    // Last, because the refresh it ends with writes to both columns and to the older label.
    bindWorkspace();
}

void ArchiveView::bindWorkspace()
{
    // Follow only the current workspace's two lists.
    WorkspaceData *space = m_model.currentSpace();
    // The view doesn't remember which workspace it followed, so it lets go of all of them. A null
    // signal and slot drop whatever connects that list to this view, which also keeps a repeated
    // bind from connecting one list twice.
    for (const auto &[id, data] : m_model.spaces()) {
        disconnect(&data->todos(), nullptr, this, nullptr);
        disconnect(&data->reminders().list(), nullptr, this, nullptr);
    }
    if (space) {
        connect(&space->todos(), &TodoStore::itemsChanged, this, &ArchiveView::refresh);
        connect(&space->reminders().list(), &StoredListSignals::itemsChanged, this, &ArchiveView::refresh);
    }
    refresh();
}

void ArchiveView::refresh()
{
    WorkspaceData *space = m_model.currentSpace();
    // Without a current workspace the columns keep what they last showed.
    if (!space)
        return;
    const ArchiveContent content = archiveContent(space->todos(), space->reminders());
    m_todos->setEntries(content.todos);
    m_reminders->setEntries(content.reminders);
    // With 3 older entries the label reads "3 older"; with none it is hidden, so "0 older" is set
    // but not seen.
    m_older->setVisible(content.olderCount > 0);
    m_older->setText(QString::number(content.olderCount) + QStringLiteral(" older"));
}

void ArchiveView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // What counts as the last days follows the clock.
    refresh();
}

void ArchiveView::download()
{
    WorkspaceData *space = m_model.currentSpace();
    if (!space)
        return;
    QString error;
    // `error` is read only when no file comes back. Its text goes to the log, while the user gets
    // a fixed sentence.
    const auto file = exportArchive(space->todos(), space->reminders(), m_model.workspace(), std::nullopt, error);
    if (!file) {
        m_model.notices().showToast(QStringLiteral("Couldn't save the archive"), Notice::Tone::attention, kNoticeSeconds);
        logLine(QStringLiteral("archive export failed: ") + error);
        return;
    }
    m_model.notices().showToast(QStringLiteral("Archive saved to Downloads"), Notice::Tone::success, kNoticeSeconds);
    // The file selected in the file manager, as Downloads shows one. Said after the notice, so
    // that a file manager's failure (told on screen) is the notice that stays.
    if (FileReveal *files = m_model.services().fileReveal.get())
        files->reveal({*file});
    else if (UrlOpener *opener = m_model.services().urlOpener.get())
        opener->open(QUrl::fromLocalFile(QFileInfo(*file).absolutePath()));
}
