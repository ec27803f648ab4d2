/*
 * Shows the downloads held by a DownloadsStore as a scrolling grid of rows. The store's
 * itemsChanged signal runs DownloadsView::rebuild(), which replaces the rows and switches between
 * the grid and an empty notice; showing the view tells the store to start watching. Each
 * DownloadRow keeps its own copy of a download and leaves clicks and drags to a FileDragSource,
 * while hovering swaps its age for a reveal button. The opener and the file manager link are
 * passed down as plain pointers and are checked for null before the buttons use them.
 */
#include "ui/tools/tray/DownloadsView.h"

#include "look/ContinuousShapes.h"
#include "look/Theme.h"
#include "platform/FileReveal.h"
#include "platform/UrlOpener.h"
#include "ui/controls/CapsuleButton.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/SymbolButton.h"
#include "ui/controls/ThemedText.h"
#include "ui/controls/QuietScrollArea.h"
#include "ui/controls/Retire.h"
#include "ui/controls/HomeBlockMark.h"
#include "ui/tools/tray/FileDragSource.h"
#include "ui/tools/tray/TrayTile.h"

#include <QBoxLayout>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>

// The opener and reveal pointers are captured by the row's callbacks and not owned, so both must
// outlive the row.
DownloadRow::DownloadRow(const DownloadsStore::Download &download, UrlOpener *opener, FileReveal *reveal,
                         QWidget *parent)
    : QWidget(parent)
    , m_download(download)
{
    setObjectName(QStringLiteral("downloadRow"));
    setFixedHeight(26);
    const QString path = download.url.toLocalFile();
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 0, 6, 0);
    row->setSpacing(8);
    auto *icon = new QLabel(this);
    icon->setFixedSize(16, 16);
    icon->setPixmap(QFileIconProvider().icon(QFileInfo(path)).pixmap(16, 16));
    // Lets mouse events fall through to the row. The drag source listens to the row alone, so a
    // press that the icon kept would start neither a click nor a drag; the age label is set up the
    // same way.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(icon);
    auto *name = new ElidedLabel(this);
    name->setObjectName(QStringLiteral("downloadName"));
    name->setText(QFileInfo(path).fileName());
    name->setTextFont(Theme::font(12.5));
    name->setColor(Theme::text());
    name->setElideMode(Qt::ElideMiddle);
    row->addWidget(name, 1);
    m_age = themedLabel(relativeTime(download.addedAt), 10, QFont::Normal, Theme::faintText(), this);
    m_age->setObjectName(QStringLiteral("downloadAge"));
    m_age->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_age);
    m_reveal = new SymbolButton(QStringLiteral("magnifyingglass"), 10, QSize(22, 22), this);
    m_reveal->setObjectName(QStringLiteral("downloadReveal"));
    m_reveal->setColor(Theme::secondaryText());
    m_reveal->setToolTip(QStringLiteral("Show in Files"));
    m_reveal->hide();
    row->addWidget(m_reveal);
    // With a reveal service the file itself is pointed out. Without one the folder that holds it
    // is opened, and with neither the click does nothing.
    connect(m_reveal, &QAbstractButton::clicked, this, [this, path, reveal, opener] {
        if (reveal)
            reveal->reveal({path});
        else if (opener)
            opener->openOrSay(QUrl::fromLocalFile(QFileInfo(path).absolutePath()), this, couldNotShowInFiles());
    });

    m_drag = new FileDragSource(this);
    // A copy for the lambda below, because the download parameter is a reference that may not last
    // beyond the constructor.
    const QUrl url = download.url;
    m_drag->urls = [url] { return QList<QUrl>{url}; };
    m_drag->onClick = [this, path, opener, reveal] { openOrReveal(path, opener, reveal, this); };
}

// The age goes before the button comes, so the row doesn't have to make room for both at once.
// leaveEvent() undoes this in the same order.
void DownloadRow::enterEvent(QEnterEvent *)
{
    m_hovering = true;
    m_age->hide();
    m_reveal->show();
    update();
}

void DownloadRow::leaveEvent(QEvent *)
{
    m_hovering = false;
    m_reveal->hide();
    m_age->show();
    update();
}

void DownloadRow::paintEvent(QPaintEvent *)
{
    // The row has no background of its own; only the hovered state paints a rounded fill behind
    // the child widgets.
    if (!m_hovering)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(continuousRoundedRect(QRectF(rect()), 8), Theme::hover());
}

// The column count is raised to at least 1, because rebuild() divides by it.
DownloadsView::DownloadsView(DownloadsStore &downloads, int columns, UrlOpener *opener, FileReveal *reveal,
                             QWidget *parent)
    : QWidget(parent)
    , m_downloads(downloads)
    , m_columns(std::max(1, columns))
    , m_opener(opener)
    , m_reveal(reveal)
{
    setObjectName(QStringLiteral("downloadsView"));
    setSurface(this, Surface::notch);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(6);
    auto *header = new QHBoxLayout;
    header->setContentsMargins(4, 0, 4, 0);
    header->setSpacing(6);
    m_title = themedLabel(QString(), 12, QFont::DemiBold, Theme::secondaryText(), this);
    m_title->setObjectName(QStringLiteral("downloadsTitle"));
    header->addWidget(m_title);
    header->addStretch(1);
    auto *open = new CapsuleButton(this);
    open->setObjectName(QStringLiteral("openFolder"));
    open->setSymbol(QStringLiteral("folder"), 9.5);
    open->setLabel(QStringLiteral("Open Folder"), Theme::font(10.5, QFont::DemiBold));
    open->setColors(Theme::secondaryText(), Theme::secondaryText());
    open->setMetrics(8, 20, 0, 4);
    open->setToolTip(QStringLiteral("Open Downloads in Files"));
    connect(open, &QAbstractButton::clicked, this, [this] {
        if (m_opener)
            m_opener->openOrSay(m_downloads.folder(), this, couldNotShowInFiles());
    });
    header->addWidget(open);
    column->addLayout(header);

    m_grid = new QWidget;
    m_scroll = quietScrollArea(m_grid, this);
    column->addWidget(m_scroll, 1);
    m_empty = themedLabel(QStringLiteral("New downloads show up here"), 12, QFont::Normal, Theme::faintText(), this);
    m_empty->setObjectName(QStringLiteral("downloadsEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    column->addWidget(m_empty, 1);

    connect(&downloads, &DownloadsStore::itemsChanged, this, &DownloadsView::rebuild);
    rebuild();
}

// The title is empty until the first showing. Whether the view is a Home block is asked again each
// time, so the text and color follow the place where it is shown.
void DownloadsView::showEvent(QShowEvent *)
{
    const bool home = isHomeBlock(this);
    m_title->setText(home ? QStringLiteral("Downloads") : QStringLiteral("Newest first"));
    setLabelColor(m_title, home ? Theme::text() : Theme::secondaryText());
    m_downloads.startWatching();
}

void DownloadsView::rebuild()
{
    for (DownloadRow *row : std::as_const(m_rows))
        retire(row);
    m_rows.clear();
    // A widget takes a new layout only after the old one is gone. Deleting the layout leaves the
    // widgets alone and does nothing on the first run, when there is none. Starting over also
    // drops row stretches left from an earlier, different number of rows.
    delete m_grid->layout();
    auto *grid = new QGridLayout(m_grid);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(4);
    const QList<DownloadsStore::Download> &items = m_downloads.items();
    for (int i = 0; i < items.size(); ++i) {
        auto *row = new DownloadRow(items[i], m_opener, m_reveal, m_grid);
        grid->addWidget(row, i / m_columns, i % m_columns);
        // A child created under a parent that is already visible starts out hidden, so each row is
        // shown explicitly.
        row->show();
        m_rows.append(row);
    }
    for (int c = 0; c < m_columns; ++c)
        grid->setColumnStretch(c, 1);
    // The first row after the last used one takes all spare height, which keeps the rows packed at
    // the top. Five items in two columns give (5 + 2 - 1) / 2 = 3: rows 0 to 2 are used and row 3
    // stretches.
    grid->setRowStretch(int((items.size() + m_columns - 1) / m_columns), 1);
    // Exactly one of the two is visible, and it gets the space below the header.
    m_scroll->setVisible(!items.isEmpty());
    m_empty->setVisible(items.isEmpty());
}
