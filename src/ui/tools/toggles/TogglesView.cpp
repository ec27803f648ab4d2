/*
 * Shows the state of a QuickToggles model as a grid of ToggleTiles and sends clicks back to it.
 * The view keeps no toggle state of its own: a click calls the model, the model's changed signal
 * runs rebuild(), and that replaces the tiles with new ones read from the model. Showing the view
 * also asks the model to refresh itself, on a later pass of the event loop. The compact flag given
 * at construction decides the columns, the padding, the card background and whether the problem
 * line may appear.
 */
#include "ui/tools/toggles/TogglesView.h"

#include "look/Theme.h"
#include "tools/toggles/QuickToggles.h"
#include "ui/controls/CardBackground.h"
#include "ui/controls/ThemedText.h"
#include "ui/controls/Retire.h"
#include "ui/controls/SymbolButton.h"
#include "ui/controls/ViewAnchor.h"
#include "ui/tools/toggles/ToggleTile.h"

#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kGap = 8;
constexpr int kColumns = 3;
constexpr int kCompactColumns = 2;
constexpr int kStackSpacing = 6;
constexpr int kCompactPadding = 10;
constexpr qreal kProblemSize = 11;
constexpr QSize kMenuFrame(18, 18);
constexpr qreal kChevronSize = 9;
constexpr int kShownHeadphones = 2;
// Lengths in seconds, in menu order. The empty value stands for no end time and is handed to
// setAwake() as it is.
const QList<std::optional<double>> kDurations = {std::nullopt, 3600.0, 7200.0, 14400.0};

} // namespace

TogglesView::TogglesView(QuickToggles &toggles, bool compact, QWidget *parent)
    : QWidget(parent)
    , m_toggles(toggles)
    , m_compact(compact)
{
    setObjectName(QStringLiteral("togglesView"));
    auto *stack = new QVBoxLayout(this);
    const int padding = compact ? kCompactPadding : 0;
    stack->setContentsMargins(padding, padding, padding, padding);
    stack->setSpacing(kStackSpacing);
    m_grid = new QGridLayout;
    m_grid->setHorizontalSpacing(kGap);
    m_grid->setVerticalSpacing(kGap);
    stack->addLayout(m_grid);
    m_problem = themedLabel(QString(), kProblemSize, QFont::Normal, Theme::amber(), this);
    m_problem->setObjectName(QStringLiteral("togglesProblem"));
    m_problem->setWordWrap(true);
    stack->addWidget(m_problem);
    stack->addStretch();
    if (compact)
        cardBackground(this);
    // The grid and the problem label must exist by now, because rebuild() fills both. The direct
    // call gives the view its first tiles without waiting for a signal.
    connect(&toggles, &QuickToggles::changed, this, &TogglesView::rebuild);
    rebuild();
}

void TogglesView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Read once the show is over: the reads wait on the session bus while other events run,
    // and those must not land half-way through showing the panel (its size among them).
    QTimer::singleShot(0, this, [this] { m_toggles.refresh(); });
}

QString TogglesView::durationTitle(std::optional<double> seconds)
{
    if (!seconds)
        return QStringLiteral("Until I turn it off");
    // Works on whole hours: 7200.0 gives 2 and "For 2 hours", while 3600.0 gives 1 and, not being
    // greater than 3600, gets no plural s.
    const int hours = int(*seconds / 3600);
    return QStringLiteral("For %1 hour%2").arg(hours).arg(*seconds > 3600 ? QStringLiteral("s") : QString());
}

QString TogglesView::awakeDetail(bool isAwake, const std::optional<QDateTime> &until)
{
    if (!isAwake)
        return QStringLiteral("Off");
    if (!until)
        return QStringLiteral("On");
    // The end is converted to local time and written in the default locale's short format. Only
    // the time is shown, without the date, even when the end falls on the next day.
    return QStringLiteral("Until ") + QLocale().toString(until->toLocalTime().time(), QLocale::ShortFormat);
}

// Builds the list from the model at the moment of the call, so "Turn Off" and its separator are
// there only while keep awake is on. The actions capture this, so they must not run after the view
// is gone.
QList<MenuEntry> TogglesView::durationEntries()
{
    QList<MenuEntry> entries;
    for (const auto &seconds : kDurations)
        entries.append(MenuEntry::action(durationTitle(seconds), [this, seconds] { m_toggles.setAwake(true, seconds); }));
    if (m_toggles.isAwake()) {
        entries.append(MenuEntry::separator());
        entries.append(MenuEntry::action(QStringLiteral("Turn Off"), [this] { m_toggles.setAwake(false); }));
    }
    return entries;
}

void TogglesView::rebuild()
{
    // If the model emits changed while it handles a click, this loop runs inside the clicked
    // signal of one of these tiles. A plain delete here would then destroy an object that is still
    // in use, so the tiles go through retire().
    for (ToggleTile *tile : std::as_const(m_tiles))
        retire(tile);
    m_tiles.clear();
    // Makes one tile and appends it to m_tiles; the order of the calls below is the order in the
    // grid. An empty action makes no connection, which is how the unavailable tiles are built.
    const auto add = [this](const QString &name, const QString &icon, const QString &title, const QString &detail,
                            bool on, std::function<void()> action) {
        auto *tile = new ToggleTile(m_compact, this);
        tile->setObjectName(name);
        tile->set(icon, title, detail, on);
        if (action)
            connect(tile, &HoverRow::clicked, this, action);
        m_tiles.append(tile);
        return tile;
    };
    QuickToggles &t = m_toggles;

    // The action captures a reference to the model and asks isAwake() again at the click, so it
    // flips the current state and not the one drawn here.
    ToggleTile *awake = add(QStringLiteral("tile-keepAwake"),
                            t.isAwake() ? QStringLiteral("cup.and.saucer.fill") : QStringLiteral("cup.and.saucer"),
                            QStringLiteral("Keep Awake"), awakeDetail(t.isAwake(), t.awakeUntil()), t.isAwake(),
                            [&t] { t.setAwake(!t.isAwake()); });
    awake->setToolTip(QStringLiteral("The computer and its display don't go to sleep"));
    auto *menu = new SymbolButton(QStringLiteral("chevron.down"), kChevronSize, kMenuFrame);
    menu->setObjectName(QStringLiteral("awakeDurations"));
    menu->setColor(Theme::secondary());
    menu->setToolTip(QStringLiteral("Keep awake for a while"));
    // The entries are made at the click, so they match the awake state at that time.
    connect(menu, &QAbstractButton::clicked, this, [this, menu] {
        ViewAnchor anchor;
        anchor.setView(menu);
        anchor.showMenu(durationEntries());
    });
    awake->setAccessory(menu);

    add(QStringLiteral("tile-darkMode"), t.isDark() ? QStringLiteral("moon.fill") : QStringLiteral("sun.max.fill"),
        QStringLiteral("Dark Mode"), t.isDark() ? QStringLiteral("On") : QStringLiteral("Off"), t.isDark(),
        [&t] { t.toggleDarkMode(); });

    if (t.desktopIconsAvailable()) {
        ToggleTile *icons = add(QStringLiteral("tile-desktopIcons"), QStringLiteral("menubar.dock.rectangle"),
                                QStringLiteral("Desktop Icons"),
                                t.desktopIconsHidden() ? QStringLiteral("Hidden") : QStringLiteral("Shown"),
                                t.desktopIconsHidden(), [&t] { t.toggleDesktopIcons(); });
        icons->setToolTip(QStringLiteral("Hides the files on your desktop"));
    } else {
        // The disabled tile takes the same place and object name as the working one, so the tiles
        // after it don't move.
        ToggleTile *icons = add(QStringLiteral("tile-desktopIcons"), QStringLiteral("menubar.dock.rectangle"),
                                QStringLiteral("Desktop Icons"), QStringLiteral("Not available"), false, {});
        icons->setEnabled(false);
    }

    ToggleTile *hidden = add(QStringLiteral("tile-hiddenFiles"),
                             t.hiddenFilesShown() ? QStringLiteral("eye.fill") : QStringLiteral("eye.slash"),
                             QStringLiteral("Hidden Files"),
                             t.hiddenFilesShown() ? QStringLiteral("Shown in Files") : QStringLiteral("Hidden"),
                             t.hiddenFilesShown(), [&t] { t.setHiddenFilesShown(!t.hiddenFilesShown()); });
    hidden->setToolTip(QStringLiteral("Shows files whose names start with a dot"));

    if (t.headphones().isEmpty()) {
        ToggleTile *none = add(QStringLiteral("tile-headphones"), QStringLiteral("airpods"), QStringLiteral("Headphones"),
                               QStringLiteral("None paired"), false, {});
        none->setEnabled(false);
    } else {
        // mid() stops at the end of a shorter list, so one paired device gives one tile.
        for (const auto &h : t.headphones().mid(0, kShownHeadphones)) {
            // While a device is busy, its detail names the change under way, which is the opposite
            // of its present state: a connected one reads "Disconnecting…".
            const bool busy = t.busy().contains(h.id);
            const QString detail = busy ? (h.isConnected ? QStringLiteral("Disconnecting\u2026") : QStringLiteral("Connecting\u2026"))
                                        : (h.isConnected ? QStringLiteral("Connected") : QStringLiteral("Connect"));
            const QString icon = h.name.contains(QLatin1String("airpods"), Qt::CaseInsensitive) ? QStringLiteral("airpods")
                                                                                               : QStringLiteral("headphones");
            // The device is captured by value because the list being looped over is a temporary
            // that ends with the loop. With two devices, both tiles carry the same object name.
            add(QStringLiteral("tile-headphones"), icon, h.name, detail, h.isConnected, [&t, h] { t.toggleHeadphones(h); });
        }
    }

    const int columns = m_compact ? kCompactColumns : kColumns;
    // Fills row by row: with three columns, index 4 lands in row 1, column 1; with two columns, in
    // row 2, column 0.
    for (int i = 0; i < m_tiles.size(); ++i)
        m_grid->addWidget(m_tiles[i], i / columns, i % columns);
    for (int c = 0; c < columns; ++c)
        m_grid->setColumnStretch(c, 1);
    // The text is set in both sizes, but the compact view keeps the label hidden even when there
    // is a problem.
    const bool showsProblem = !m_compact && t.problem().has_value();
    m_problem->setText(t.problem().value_or(QString()));
    m_problem->setVisible(showsProblem);
}
