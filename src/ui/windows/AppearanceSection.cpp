/*
 * Builds the settings rows for where the panel sits and how it looks, and keeps them in step with
 * LookSettings and the screen geometry. Control flows in a circle: a click writes to
 * m_model.look(), the look and geometry signals run refresh(), and refresh() reads the values back
 * into the widgets. A change made elsewhere therefore shows here too. The constructor has to
 * create the widgets before its closing refresh(), which needs the stored pointers set.
 */
#include "ui/windows/AppearanceSection.h"

#include "app/AppModel.h"
#include "app/LookSettings.h"
#include "platform/TrayIcon.h"
#include "ui/controls/NotchSwitch.h"
#include "ui/controls/PillButton.h"
#include "ui/controls/PillMenu.h"
#include "ui/controls/SettingsRow.h"
#include "windows/SettingsTexts.h"

#include <QHBoxLayout>

namespace {

// One on/off setting shown as a plain switch. `name` becomes the switch's object name; `title` and
// `detail` are the row's texts. The pointers refer to string literals, so they stay valid for the
// whole run.
struct FlagRow
{
    Look setting;
    const char *name;
    const char *title;
    const char *detail;
};

// The order here is the order of the rows. Another switch of this kind needs just a new entry,
// since the constructor connects it and refresh() reads it through m_flags.
const FlagRow kFlags[] = {
    {Look::showsIslandNames, "islandNames", "Names on screens without a notch",
     "In the middle of the top bar: the song that's playing (scrolling by), the next meeting, a timer's name."},
    {Look::showsGlow, "notchGlow", "Glow around the notch", "While a coding agent works or a timer runs."},
    {Look::showsTimerWave, "timerWave", "Timer wave", "The rolling 0/1 wave in a running timer."},
    {Look::showsMediaWave, "mediaWave", "Media wave", "The bouncing bars while something plays."},
};

const QString kDockDetail = QStringLiteral("Keeps Ombrel in the taskbar as a tiny LED screen: a timer counting down, the "
                                           "next meeting, what's playing, or the time.");
// Starts with a space because refresh() appends it straight to kDockDetail.
const QString kNoTrayDetail = QStringLiteral(" This desktop has no tray area, so it has nowhere to show.");

// Turns the placement choices into the type the menu takes. The list depends on `systemIsland`,
// which is why refresh() builds it again instead of keeping the first one.
QList<PillMenu<NotchPlacement>::Choice> choices(bool systemIsland)
{
    QList<PillMenu<NotchPlacement>::Choice> list;
    for (const auto &choice : SettingsTexts::placementChoices(systemIsland))
        list.append({choice.value, choice.title});
    return list;
}

} // namespace

AppearanceSection::AppearanceSection(AppModel &model, QWidget *parent)
    : SettingsSection(QStringLiteral("Appearance"), std::nullopt, std::nullopt, parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("appearanceSection"));
    LookSettings &look = model.look();
    // The callback captures just `this` and reaches the settings through m_model, as it runs long
    // after the constructor's locals are gone.
    m_position = new PillMenu<NotchPlacement>(look.placement(), choices(model.geometry().systemIsland), {},
                                              [this](const NotchPlacement &p) { m_model.look().setPlacement(p); });
    m_position->setObjectName(QStringLiteral("positionMenu"));
    // The false is a stopgap: refresh() at the end of the constructor sets the text for the
    // screen's real systemIsland value.
    m_positionRow = new SettingsRow(QStringLiteral("Position"), SettingsTexts::positionDetail(false), std::nullopt, m_position);
    addRow(m_positionRow);

    auto *buttons = new QWidget;
    auto *line = new QHBoxLayout(buttons);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    // Both shortcuts write through the same setPlacement() as the Position menu, so there is one
    // stored placement and the menu is never set from here.
    auto *useNotch = new PillButton(QStringLiteral("Use Notch"), {}, false,
                                    [this] { m_model.look().setPlacement(NotchPlacement::notch); }, buttons);
    useNotch->setObjectName(QStringLiteral("useNotch"));
    line->addWidget(useNotch);
    line->addWidget(new PillButton(QStringLiteral("Use Right Edge"), {}, false,
                                   [this] { m_model.look().setPlacement(NotchPlacement::right); }, buttons));
    m_keepNotch = new SettingsRow(QStringLiteral("This screen keeps its notch"),
                                  QStringLiteral("Its camera notch is here, so the notch shows on this screen. Island shows "
                                                 "on screens without one, like a monitor."),
                                  std::nullopt, buttons);
    m_keepNotch->setObjectName(QStringLiteral("keepNotchRow"));
    addRow(m_keepNotch);

    // A menu over a bool: Pill stands for false and Hidden for true, so the picked value goes into
    // the flag unchanged.
    m_edgeMenu = new PillMenu<bool>(look.isOn(Look::edgeHidden), {{false, QStringLiteral("Pill")}, {true, QStringLiteral("Hidden")}},
                                    {}, [this](const bool &on) { m_model.look().set(Look::edgeHidden, on); });
    m_edgeMenu->setObjectName(QStringLiteral("edgeStyleMenu"));
    m_edgeStyle = new SettingsRow(QStringLiteral("Edge style"),
                                  QStringLiteral("Hidden: the pill tucks into the edge with only its rim showing, until you "
                                                 "point at it. It comes out while something runs or plays."),
                                  std::nullopt, m_edgeMenu);
    m_edgeStyle->setObjectName(QStringLiteral("edgeStyleRow"));
    addRow(m_edgeStyle);

    m_dock = new NotchSwitch;
    m_dock->setObjectName(QStringLiteral("dockDisplay"));
    // QAbstractButton sends clicked for a press but not for setChecked(), so listening to it
    // rather than to toggled keeps changes made by code from being written back as the person's
    // choice.
    connect(m_dock, &QAbstractButton::clicked, this, [this](bool on) { m_model.look().set(Look::showsDockDisplay, on); });
    m_dockRow = new SettingsRow(QStringLiteral("Taskbar display"), kDockDetail, std::nullopt, m_dock);
    m_dockRow->setObjectName(QStringLiteral("dockDisplayRow"));
    addRow(m_dockRow);

    m_glass = new NotchSwitch;
    m_glass->setObjectName(QStringLiteral("liquidGlass"));
    // The switch maps onto the appearance enum: on gives glass, off gives black. refresh() shows
    // on for glass alone, so a further appearance value would read as off.
    connect(m_glass, &QAbstractButton::clicked, this, [this](bool on) {
        m_model.look().setAppearance(on ? NotchAppearance::glass : NotchAppearance::black);
    });
    addRow(new SettingsRow(QStringLiteral("Liquid Glass"),
                           QStringLiteral("Off: solid black. On: black at the top, turning to frosted glass below."),
                           std::nullopt, m_glass));

    for (const FlagRow &flag : kFlags) {
        auto *toggle = new NotchSwitch;
        toggle->setObjectName(QString::fromLatin1(flag.name));
        // Copied so that the lambda holds the value itself and not the loop's reference.
        const Look setting = flag.setting;
        connect(toggle, &QAbstractButton::clicked, this, [this, setting](bool on) { m_model.look().set(setting, on); });
        // Kept as an int, the type m_flags is declared with; refresh() casts it back to Look.
        m_flags.append({int(setting), toggle});
        addRow(new SettingsRow(QString::fromUtf8(flag.title), QString::fromUtf8(flag.detail), std::nullopt, toggle));
    }

    // Placement has a signal of its own besides changed. refresh() reads everything again, so it
    // makes no difference which one fires, or whether both do.
    connect(&look, &LookSettings::changed, this, &AppearanceSection::refresh);
    connect(&look, &LookSettings::placementAssigned, this, &AppearanceSection::refresh);
    connect(&model, &AppModel::geometryChanged, this, &AppearanceSection::refresh);
    refresh();
}

// Takes no hint of what changed and works from the model alone, so running it twice in a row gives
// the same result.
void AppearanceSection::refresh()
{
    const LookSettings &look = m_model.look();
    const NotchGeometry &geometry = m_model.geometry();
    // The choices go in before the selection, so the selection is made against the list for the
    // current screen.
    m_position->setChoices(choices(geometry.systemIsland));
    m_position->setSelection(look.placement());
    m_positionRow->setDetail(SettingsTexts::positionDetail(geometry.systemIsland));
    m_keepNotch->setVisible(SettingsTexts::showsKeepNotchRow(look.placement(), geometry.hasNotch, geometry.systemIsland));
    // Follows the geometry, not the chosen placement. Without an edge the row is hidden, but the
    // setting keeps its value.
    m_edgeStyle->setVisible(geometry.edge.has_value());
    m_edgeMenu->setSelection(look.isOn(Look::edgeHidden));
    m_dock->setOn(look.isOn(Look::showsDockDisplay));
    // Without a tray host the tile has nowhere to show: the row says so rather than show nothing.
    const TrayIcon *tray = m_model.services().trayIcon.get();
    // A missing tray service counts the same as a tray without a host. The full text is set in
    // both cases, so the extra sentence goes away once a refresh finds a host.
    m_dockRow->setDetail(tray && tray->hasHost() ? kDockDetail : kDockDetail + kNoTrayDetail);
    m_glass->setOn(look.appearance() == NotchAppearance::glass);
    for (const auto &[setting, toggle] : std::as_const(m_flags))
        toggle->setOn(look.isOn(static_cast<Look>(setting)));
}
