/*
 * Lays out the quick actions and a closing Add tile, either as a grid of small tiles or as a strip
 * of cards, and handles adding, renaming and running them. QuickActions owns the list: edits go to
 * it, and its change signals lead back to rebuild, which makes new tiles and hands them to
 * layoutTiles. Apps come from the menu, a file dialog or a drop, the last two sharing dropFiles.
 * The text and file questions go through two replaceable functions, so the flows do not depend on
 * real dialogs.
 */
#include "ui/tools/quickactions/ShortcutsView.h"

#include "app/AppModel.h"
#include "app/Notices.h"
#include "look/Theme.h"
#include "platform/AppLauncher.h"
#include "platform/DesktopEntries.h"
#include "tools/quickactions/QuickActions.h"
#include "ui/controls/CardBackground.h"
#include "ui/controls/DarkDialog.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/ThemedText.h"
#include "ui/controls/Retire.h"
#include "ui/controls/QuietScrollArea.h"
#include "ui/controls/ViewAnchor.h"
#include "ui/tools/quickactions/AddActionTile.h"
#include "ui/tools/quickactions/QuickActionTile.h"

#include <QAbstractButton>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kCompactPadding = 8;
constexpr int kGridGap = 6;
constexpr int kMinCell = 62;
constexpr int kWidePadding = 10;
constexpr int kWideSpacing = 8;
constexpr int kHeaderInset = 4;
constexpr int kStripGap = 10;
constexpr int kMinCard = 150;
constexpr qreal kHeaderSize = 12;
constexpr int kToastSeconds = 5;

// Asks for one line of text in a modal dialog. Cancelling gives nullopt, while accepting an empty
// field gives an empty string, so callers have to check for both.
std::optional<QString> askText(QWidget *parent, const QString &title, const QString &message, const QString &accept,
                               const QString &text, const QString &placeholder)
{
    QInputDialog dialog(parent);
    // A window of its own takes no colours from the panel: dark as the panel is.
    dialog.setPalette(darkDialogPalette());
    dialog.setWindowTitle(title);
    dialog.setLabelText(message.isEmpty() ? title : title + QStringLiteral("\n") + message);
    dialog.setTextValue(text);
    // Setting the button text also makes QInputDialog build its field and buttons, which the two
    // searches below need to find.
    dialog.setOkButtonText(accept);
    if (auto *edit = dialog.findChild<QLineEdit *>()) {
        edit->setPlaceholderText(placeholder);
        edit->setMinimumWidth(300);
    }
    // Plain words on its buttons: a desktop style's icons (a green tick, a red cross) are none
    // of the app's look.
    for (QAbstractButton *button : dialog.findChildren<QAbstractButton *>())
        button->setIcon(QIcon());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

} // namespace

ShortcutsView::ShortcutsView(AppModel &model, bool compact, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_actions(model.quickActions())
    , m_compact(compact)
{
    setObjectName(QStringLiteral("shortcutsView"));
    setAcceptDrops(true);
    // The real dialogs are the defaults; setPrompts can replace them at any time after
    // construction.
    m_textPrompt = [this](const QString &title, const QString &message, const QString &accept, const QString &text,
                          const QString &placeholder) { return askText(this, title, message, accept, text, placeholder); };
    m_filePrompt = [this]() -> std::optional<QString> {
        const QStringList folders = applicationFolders();
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Choose an app to open from Shortcuts."),
                                                          folders.isEmpty() ? QString() : folders.last(),
                                                          QStringLiteral("Applications (*.desktop)"));
        if (file.isEmpty())
            return std::nullopt;
        return file;
    };

    auto *layout = new QVBoxLayout(this);
    m_content = new QWidget;
    // Each mode creates its own layout and leaves the other's pointer null: m_grid when compact,
    // m_strip and m_header otherwise. rebuild and layoutTiles rely on this split.
    if (compact) {
        layout->setContentsMargins(0, 0, 0, 0);
        m_grid = new QGridLayout(m_content);
        m_grid->setContentsMargins(kCompactPadding, kCompactPadding, kCompactPadding, kCompactPadding);
        m_grid->setSpacing(kGridGap);
        m_grid->setAlignment(Qt::AlignTop);
        m_scroll = quietScrollArea(m_content, this);
        layout->addWidget(m_scroll);
    } else {
        layout->setContentsMargins(kWidePadding, kWidePadding, kWidePadding, kWidePadding);
        layout->setSpacing(kWideSpacing);
        m_header = new ElidedLabel(this);
        m_header->setObjectName(QStringLiteral("shortcutsHeader"));
        m_header->setTextFont(Theme::font(kHeaderSize, QFont::DemiBold));
        m_header->setColor(Theme::secondary());
        auto *headerRow = new QHBoxLayout;
        headerRow->setContentsMargins(kHeaderInset, 0, kHeaderInset, 0);
        headerRow->addWidget(m_header);
        layout->addLayout(headerRow);
        m_strip = new QHBoxLayout(m_content);
        m_strip->setContentsMargins(0, 0, 0, 0);
        m_strip->setSpacing(kStripGap);
        m_scroll = quietScrollArea(m_content, this);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        layout->addWidget(m_scroll, 1);
    }
    cardBackground(this);
    connect(&m_actions, &QuickActions::itemsChanged, this, &ShortcutsView::rebuild);
    connect(&m_actions, &QuickActions::installedAppsChanged, this, &ShortcutsView::rebuild);
    // Comes last because it needs m_content, m_scroll and the mode's layout to exist.
    rebuild();
}

// Replaces both prompts together. They are called without a check, so neither may be an empty
// function, which would throw when called.
void ShortcutsView::setPrompts(TextPrompt text, FilePrompt file)
{
    m_textPrompt = std::move(text);
    m_filePrompt = std::move(file);
}

int ShortcutsView::cardWidth(int width)
{
    // Three cards and the two gaps between them fill the width: 500 gives (500 - 20) / 3 = 160. At
    // 400 the share would be 126, so the minimum of 150 applies and three cards run past the edge.
    return std::max((width - 2 * kStripGap) / 3, kMinCard);
}

int ShortcutsView::gridColumns(int width)
{
    // n cells need n - 1 gaps, so one gap is added to the width before dividing by cell plus gap.
    // A width of 300 gives (300 - 16 + 6) / 68 = 4 columns. The lower bound of 1 matters to
    // layoutTiles, which divides by the result.
    return std::max(1, (width - 2 * kCompactPadding + kGridGap) / (kMinCell + kGridGap));
}

// Asks for the shortcuts and installed apps each time the view appears. When the apps change,
// installedAppsChanged rebuilds the tiles, which is how icons missing at construction get filled
// in.
void ShortcutsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_actions.listShortcuts();
    m_actions.loadInstalledApps();
}

// Finds the installed app that stands for the action and returns its icon: the app itself, or for
// a link the handler of the URL's scheme. Other kinds, and apps not in the installed list, give a
// null icon, for which the tile draws its bolt symbol.
QIcon ShortcutsView::iconFor(const QuickAction &action) const
{
    QString desktopId;
    if (action.kind == QuickActionKind::app) {
        desktopId = action.value;
    } else if (action.kind == QuickActionKind::link) {
        const QUrl url(action.value);
        if (url.isValid())
            desktopId = m_model.services().appLauncher->handlerFor(url.scheme()).value_or(QString());
    }
    for (const auto &app : m_actions.installedApps()) {
        // The icon entry is tried as a theme name first; if the theme has none, the same string is
        // read as a file path.
        if (app.path == desktopId && !app.icon.isEmpty())
            return QIcon::fromTheme(app.icon, QIcon(app.icon));
    }
    return QIcon();
}

void ShortcutsView::rebuild()
{
    for (QuickActionTile *tile : std::as_const(m_tiles))
        retire(tile);
    m_tiles.clear();
    // On the constructor's call m_add is still null, so retire has to accept that.
    retire(m_add);
    const TileStyle style = m_compact ? TileStyle::small : TileStyle::card;
    for (const QuickAction &action : m_actions.items()) {
        auto *tile = new QuickActionTile(action, m_actions, style, iconFor(action), m_content);
        // Both handlers keep a copy of the action, because the loop's reference points into a list
        // that may change before the click.
        connect(tile, &QuickActionTile::run, this, [this, action] { runAction(action); });
        connect(tile, &QuickActionTile::renameAsked, this, [this, action] { rename(action); });
        m_tiles.append(tile);
    }
    m_add = new AddActionTile(style, m_content);
    connect(m_add, &HoverRow::clicked, this, [this] {
        ViewAnchor anchor;
        anchor.setView(m_add);
        anchor.showMenu(addEntries());
    });
    if (m_header) {
        m_header->setText(m_actions.items().isEmpty()
                              ? QStringLiteral("Apps you don't keep in the taskbar, and links, one click away.")
                              : QStringLiteral("One click away"));
    }
    // Forgets the last column count; otherwise layoutTiles would return early for an unchanged
    // width and leave the new tiles out of the grid.
    m_columns = 0;
    layoutTiles();
}

void ShortcutsView::layoutTiles()
{
    QList<QWidget *> widgets(m_tiles.cbegin(), m_tiles.cend());
    widgets.append(m_add);
    if (m_compact) {
        // The viewport may have no width before the first layout pass; the view's own width then
        // stands in.
        const int columns = gridColumns(m_scroll->viewport()->width() > 0 ? m_scroll->viewport()->width() : width());
        if (columns == m_columns)
            return;
        m_columns = columns;
        // Fills row by row: with 4 columns, the widget at index 5 lands in row 1, column 1.
        for (int i = 0; i < widgets.size(); ++i)
            m_grid->addWidget(widgets[i], i / columns, i % columns);
        for (int c = 0; c < 8; ++c)
            m_grid->setColumnStretch(c, c < columns ? 1 : 0);
        return;
    }
    // Empties the strip, including the stretch at its end. Deleting a layout item leaves its
    // widget alive, so the tiles can be added again below.
    while (m_strip->count())
        delete m_strip->takeAt(0);
    const int card = cardWidth(m_scroll->viewport()->width() > 0 ? m_scroll->viewport()->width() : width() - 20);
    for (QWidget *widget : std::as_const(widgets)) {
        widget->setFixedWidth(card);
        m_strip->addWidget(widget);
    }
    // Takes up the spare room on the right, so that one or two cards stay at the left.
    m_strip->addStretch();
}

void ShortcutsView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_columns = 0;
    layoutTiles();
}

void ShortcutsView::runAction(const QuickAction &action)
{
    // The callback may come after the model is gone, hence the guarded pointer. It does not
    // capture the view, so it also works once the view has been destroyed.
    QPointer<AppModel> model(&m_model);
    m_actions.run(action, [model](const QString &text) {
        if (model)
            model->notices().showToast(text, Notice::Tone::attention, kToastSeconds);
    });
}

QList<MenuEntry> ShortcutsView::addEntries()
{
    // The Shortcut submenu holds a single disabled entry that explains why there is nothing to
    // pick.
    QList<MenuEntry> shortcut{MenuEntry::action(QuickActions::shortcutsUnavailable(), {}, false, false)};
    QList<MenuEntry> apps;
    for (const auto &app : m_actions.installedApps()) {
        // An app already among the actions, matched by its path, stays listed but disabled, so it
        // cannot be added twice from here.
        const bool present = std::any_of(m_actions.items().cbegin(), m_actions.items().cend(), [&](const QuickAction &a) {
            return a.kind == QuickActionKind::app && a.value == app.path;
        });
        apps.append(MenuEntry::action(
            app.name,
            [this, app] {
                QString title = app.name;
                title.remove(QStringLiteral(".app"));
                m_actions.add(QuickAction{QUuid::createUuid(), QuickActionKind::app, title, app.path});
            },
            false, !present));
    }
    apps.append(MenuEntry::separator());
    apps.append(MenuEntry::action(QStringLiteral("Other App\u2026"), [this] { chooseApp(); }));
    return {
        MenuEntry::submenu(QStringLiteral("Shortcut"), shortcut),
        MenuEntry::submenu(QStringLiteral("App"), apps),
        MenuEntry::action(QStringLiteral("Link\u2026"), [this] { addLink(); }),
    };
}

// Asks for the address, then for a name. Cancelling the first question adds nothing; once the
// address has been read as a URL, the link is added whatever happens to the second.
void ShortcutsView::addLink()
{
    const auto typed = m_textPrompt(QStringLiteral("Add a Link"), QStringLiteral("A page to open with one click, in your browser."),
                                    QStringLiteral("Next"), QString(), QStringLiteral("https://\u2026"));
    if (!typed)
        return;
    const auto link = QuickActions::readTypedLink(*typed);
    // Nothing readable was typed, so it ends quietly; text that is not a link gets the message
    // below instead.
    if (link.shown.isEmpty())
        return;
    if (!link.url) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("That doesn't look like a link"),
                        QStringLiteral("That doesn't look like a link"), QMessageBox::Ok, this);
        box.setInformativeText(link.shown);
        box.exec();
        return;
    }
    const QString suggested = QuickActions::suggestedName(*link.url);
    const auto named = m_textPrompt(QStringLiteral("Name"), link.url->toString(QUrl::FullyEncoded), QStringLiteral("Add"),
                                    suggested, QStringLiteral("Name"));
    // Cancelling the name question or leaving it blank falls back to the suggested name.
    const QString title = named && !named->trimmed().isEmpty() ? named->trimmed() : suggested;
    m_actions.add(QuickActions::linkAction(*link.url, title));
}

void ShortcutsView::chooseApp()
{
    // The chosen file takes the same path as a dropped one, so the same test decides whether it
    // becomes an action.
    if (const auto file = m_filePrompt())
        dropFiles({QUrl::fromLocalFile(*file)});
}

void ShortcutsView::rename(const QuickAction &action)
{
    const auto typed = m_textPrompt(QStringLiteral("Rename"), QString(), QStringLiteral("Rename"), action.title,
                                    QStringLiteral("Name"));
    // Cancelling or entering only spaces keeps the old title.
    if (!typed || typed->trimmed().isEmpty())
        return;
    m_actions.rename(action.id, typed->trimmed());
}

void ShortcutsView::dropFiles(const QList<QUrl> &urls)
{
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            continue;
        // Files for which QuickActions yields no app action are passed over, and the rest of the
        // drop still counts.
        if (const auto action = m_actions.appActionForFile(url.toLocalFile()))
            m_actions.add(*action);
    }
}

void ShortcutsView::dragEnterEvent(QDragEnterEvent *event)
{
    // Accepts on the mere presence of URLs; which of them can be added is decided in dropFiles
    // after the drop.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void ShortcutsView::dropEvent(QDropEvent *event)
{
    dropFiles(event->mimeData()->urls());
    event->acceptProposedAction();
}
