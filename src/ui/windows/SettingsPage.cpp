/*
 * Lays out the settings hub as one scrolling column and ties its controls to the model and its
 * services. Navigation goes through open(), which hands the page to the model's openWindow
 * callback. The workspace grid is thrown away and refilled whenever the model reports a changed
 * list, while the rest is built once. Switches and menus take their first value from the stored
 * setting, and the login switch is read again whenever the page is shown, because the system holds
 * that state.
 */
#include "ui/windows/SettingsPage.h"

#include "app/AppModel.h"
#include "app/LookSettings.h"
#include "app/OpenAtLogin.h"
#include "app/Updates.h"
#include "look/Theme.h"
#include "platform/Defaults.h"
#include "platform/FileReveal.h"
#include "platform/LoginItems.h"
#include "platform/UrlOpener.h"
#include "ui/controls/NotchSwitch.h"
#include "ui/controls/PillButton.h"
#include "ui/controls/PillMenu.h"
#include "ui/controls/QuietScrollArea.h"
#include "ui/controls/SettingsRow.h"
#include "ui/controls/SettingsSection.h"
#include "ui/controls/ThemedText.h"
#include "ui/windows/AdaptiveGrid.h"
#include "ui/windows/FeedbackBox.h"
#include "ui/windows/SettingsBlocks.h"
#include "ui/windows/WorkspaceDialogs.h"
#include "windows/SettingsTexts.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int kSpacing = 26;
constexpr int kGroupSpacing = 10;
constexpr int kWorkspaceColumn = 190;
constexpr int kTileColumn = 250;

const QString kMeetingAlertKey = QStringLiteral("meetingFullScreenAlert");

// Adds a headed block to the column and returns its layout for the caller to fill. Items inside a
// block are 10 apart, while the column keeps 26 between blocks.
QVBoxLayout *group(QVBoxLayout *column, const QString &heading, QWidget *parent)
{
    auto *box = new QVBoxLayout;
    box->setSpacing(kGroupSpacing);
    box->addWidget(settingsHeading(heading, parent));
    column->addLayout(box);
    return box;
}

} // namespace

SettingsPage::SettingsPage(AppModel &model, QWidget *parent)
    : QScrollArea(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("settingsPage"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 10);
    column->setSpacing(kSpacing);

    // The banner and the tiles call back into this page, which is safe in lifetime because they
    // sit inside its content widget.
    column->addWidget(new StoreBanner(model, [this] { open(WindowPage::features); }, content));

    QVBoxLayout *spaces = group(column, QStringLiteral("Workspaces"), content);
    m_workspaces = new AdaptiveGrid(kWorkspaceColumn, kGroupSpacing, content);
    m_workspaces->setObjectName(QStringLiteral("workspaceGrid"));
    spaces->addWidget(m_workspaces);
    auto *note = themedLabel(QStringLiteral("Each workspace has its own note, to-dos, routines and reminders. The tray and "
                                            "downloads are shared."),
                             11.5, QFont::Normal, Theme::tertiaryText(), content);
    note->setWordWrap(true);
    note->setContentsMargins(4, 0, 4, 0);
    spaces->addWidget(note);

    QVBoxLayout *yours = group(column, QStringLiteral("Make it yours"), content);
    auto *tiles = new AdaptiveGrid(kTileColumn, kGroupSpacing, content);
    tiles->setObjectName(QStringLiteral("tileGrid"));
    // This tile starts the setup again through the model; the other three open a page.
    tiles->addCell(new PageTile(QStringLiteral("person.crop.circle.badge.checkmark"), QStringLiteral("Shape Ombrel for you"),
                                QStringLiteral("Say what you do; it sets itself up for that."),
                                [this] { m_model.restartSetup(); }));
    tiles->addCell(new PageTile(QStringLiteral("slider.horizontal.3"), QStringLiteral("Customize the notch"),
                                QStringLiteral("Its tabs, what Home shows, and how it looks."),
                                [this] { open(WindowPage::customize); }));
    tiles->addCell(new PageTile(QStringLiteral("wand.and.stars"), QStringLiteral("AI"),
                                QStringLiteral("Claude & ChatGPT, and what's slowing your computer."),
                                [this] { open(WindowPage::ai); }));
    tiles->addCell(new PageTile(QStringLiteral("archivebox"), QStringLiteral("Archive"),
                                QStringLiteral("Finished to-dos and reminders, week by week."),
                                [this] { open(WindowPage::archive); }));
    yours->addWidget(tiles);

    column->addWidget(generalSection());

    // Put together by hand and not with group(), since its spacing is 8 where group() uses 10.
    auto *feedback = new QVBoxLayout;
    feedback->setSpacing(8);
    feedback->addWidget(themedLabel(QStringLiteral("Feedback"), 15, QFont::DemiBold, Theme::text(), content));
    feedback->addWidget(new FeedbackBox(Feedback::Kind::feedback, QStringLiteral("Tell us how it's going"),
                                        QStringLiteral("Something that doesn't work, feels off, or that you love."),
                                        QStringLiteral("Write anything\u2026"), content));
    column->addLayout(feedback);

    auto *quit = new PillButton(QStringLiteral("Quit Ombrel"), {}, false, [] { QCoreApplication::quit(); }, content);
    quit->setObjectName(QStringLiteral("quitButton"));
    column->addWidget(quit, 0, Qt::AlignLeft);
    column->addStretch(1);

    // The scroll area takes ownership of the content here. Being resizable, it gives the content
    // the viewport's width, which is what lets the grids fit their columns to the window.
    setWidget(content);
    setWidgetResizable(true);
    makeQuietScrollArea(this);

    connect(&model, &AppModel::workspacesChanged, this, &SettingsPage::rebuildWorkspaces);
    // The grid is empty until this first call; later ones come from the signal.
    rebuildWorkspaces();
}

// Returns the section without a parent; adding it to the content's column gives it one. The member
// pointers to the login switch, its row and the pause menu are set here, so nothing may use them
// earlier.
QWidget *SettingsPage::generalSection()
{
    auto *section = new SettingsSection(QStringLiteral("General"));

    m_openAtLogin = new NotchSwitch;
    m_openAtLogin->setObjectName(QStringLiteral("openAtLogin"));
    // Listens to clicked and not to toggled: setOpenAtLogin() ends by setting the switch from the
    // system's state, and toggled would report that as another request.
    connect(m_openAtLogin, &QAbstractButton::clicked, this, [this](bool on) { setOpenAtLogin(on); });
    m_loginRow = new SettingsRow(QStringLiteral("Open at login"), QStringLiteral("Ombrel starts with your computer."),
                                 std::nullopt, m_openAtLogin);
    section->addRow(m_loginRow);
    readOpenAtLogin();

    LookSettings &look = m_model.look();
    // One menu stands for two settings. Its value is worked out from the pair, and a choice is
    // split back into the pair, so the numbers 0, 1 and 2 here must agree with pauseMenuValue and
    // pauseSettings.
    m_pause = new PillMenu<int>(
        SettingsTexts::pauseMenuValue(look.isOn(Look::pausesForGames), look.isOn(Look::pausesOverFullScreen)),
        {{1, QStringLiteral("In Games")}, {2, QStringLiteral("In Games and Full Screen")}, {0, QStringLiteral("Never")}},
        {}, [this](const int &value) {
            const auto [games, full] = SettingsTexts::pauseSettings(value);
            m_model.look().set(Look::pausesForGames, games);
            m_model.look().set(Look::pausesOverFullScreen, full);
        });
    m_pause->setObjectName(QStringLiteral("pauseMenu"));
    // Keeps the menu right when either setting changes elsewhere. It reads both each time, so
    // after the two writes above it ends on the pair in force.
    look.onChange({Look::pausesForGames, Look::pausesOverFullScreen}, this, [](SettingsPage *page) {
        page->m_pause->setSelection(SettingsTexts::pauseMenuValue(page->m_model.look().isOn(Look::pausesForGames),
                                                                  page->m_model.look().isOn(Look::pausesOverFullScreen)));
    });
    section->addRow(new SettingsRow(QStringLiteral("Stay out of the way"),
                                    QStringLiteral("Pointing at the top doesn't open Ombrel while you play, or while any "
                                                   "app fills the screen."),
                                    std::nullopt, m_pause));

    auto *meeting = new NotchSwitch;
    meeting->setObjectName(QStringLiteral("meetingAlert"));
    // With nothing stored the alert counts as on. The switch is set before the connection below is
    // made, so showing this default doesn't write it to the settings.
    meeting->setOn(Defaults::suite().optionalBoolean(kMeetingAlertKey).value_or(true));
    connect(meeting, &QAbstractButton::toggled, this, [](bool on) { Defaults::suite().setBoolean(kMeetingAlertKey, on); });
    section->addRow(new SettingsRow(QStringLiteral("Full-screen meeting alert"),
                                    QStringLiteral("A minute before a meeting, every screen says so, with Join one click "
                                                   "away."),
                                    std::nullopt, meeting));

    auto *reveal = new PillButton(QStringLiteral("Reveal in Files"), {}, false, [this] {
        const QString folder = m_model.dataFolder();
        FileReveal *files = m_model.services().fileReveal.get();
        // The file manager is asked first. If that service is absent or reports failure, the
        // folder is opened as a local URL; with no opener either, the button does nothing.
        if (!(files && files->reveal({folder})) && m_model.services().urlOpener)
            m_model.services().urlOpener->open(QUrl::fromLocalFile(folder));
    });
    reveal->setObjectName(QStringLiteral("revealData"));
    section->addRow(new SettingsRow(QStringLiteral("Your data"),
                                    QStringLiteral("Notes, to-dos, routines and reminders are plain files on this "
                                                   "computer, nowhere else."),
                                    std::nullopt, reveal));

    // The row exists only in a build with updates configured, so a search for "updatesRow" can
    // come back empty.
    if (Updates::isConfigured()) {
        Updates &updates = m_model.updates();
        auto *control = new QWidget;
        auto *line = new QHBoxLayout(control);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(12);
        line->addWidget(themedLabel(QStringLiteral("Automatic"), 12, QFont::Normal, Theme::secondaryText(), control));
        auto *automatic = new NotchSwitch(control);
        automatic->setObjectName(QStringLiteral("updatesAutomatic"));
        automatic->setOn(updates.installsAutomatically());
        connect(automatic, &QAbstractButton::toggled, &updates, &Updates::setInstallsAutomatically);
        line->addWidget(automatic);
        // Starts without a title; refresh() below supplies it. Both titles lead to the same
        // installNow() call.
        auto *now = new PillButton({}, {}, false, [&updates] { updates.installNow(); }, control);
        now->setObjectName(QStringLiteral("updatesNow"));
        line->addWidget(now);
        auto *row = new SettingsRow(QStringLiteral("Updates"), QString(), std::nullopt, control);
        row->setObjectName(QStringLiteral("updatesRow"));
        // Sets the detail and the button's title together, so they can't disagree on whether an
        // update is waiting. The row is the connection's context, which ends the updates when the
        // row is destroyed, before its pointers could be used again.
        auto refresh = [row, now, &updates] {
            row->setDetail(SettingsTexts::updatesDetail(updates.waiting(), appVersion()));
            now->setTitle(updates.waiting() ? QStringLiteral("Update Now") : QStringLiteral("Check Now"));
        };
        connect(&updates, &Updates::waitingChanged, row, refresh);
        // The other half of the link above: the switch writes the setting, and a change made
        // elsewhere moves the switch. Setting the state it already has toggles nothing, so the two
        // don't chase each other.
        connect(&updates, &Updates::installsAutomaticallyChanged, automatic,
                [automatic, &updates] { automatic->setOn(updates.installsAutomatically()); });
        refresh();
        section->addRow(row);
    }
    return section;
}

// Takes a WindowPage value as an int, which spares the header that type, and casts it back.
// Callers must pass one of its values. Without an openWindow callback the request is dropped.
void SettingsPage::open(int page)
{
    if (m_model.openWindow)
        m_model.openWindow(WindowPage(static_cast<WindowPage::Value>(page)));
}

// Builds every card anew instead of matching old ones to the list, since a card keeps the
// workspace it was made with. The card for a new workspace is added last: three workspaces give
// four cells.
void SettingsPage::rebuildWorkspaces()
{
    m_workspaces->clear();
    for (const Workspace &workspace : m_model.workspaces())
        m_workspaces->addCell(new WorkspaceCard(workspace, m_model));
    m_workspaces->addCell(new NewWorkspaceCard([this] { showNewWorkspaceDialog(m_model); }));
}

// Any status but enabled shows as off. Without a login service the switch is off and can't be
// used.
void SettingsPage::readOpenAtLogin()
{
    LoginItems *items = m_model.services().loginItems.get();
    m_openAtLogin->setOn(items && items->status() == LoginItems::Status::enabled);
    m_openAtLogin->setEnabled(items != nullptr);
}

void SettingsPage::setOpenAtLogin(bool on)
{
    LoginItems *items = m_model.services().loginItems.get();
    QString error;
    if (items) {
        // The entry is made for the path of the running program, so it concerns this copy of it.
        OpenAtLogin login(*items, QCoreApplication::applicationFilePath());
        login.setOpenAtLogin(on, &error);
    }
    // The switch shows what the session now holds; a refused change says why.
    readOpenAtLogin();
    // Success is judged by the state just read back, not by the call. Asking for on while the
    // system still says off gives the error text, or "unknown error" when none was set, as when
    // there is no service. A later change that holds puts the usual sentence back.
    const bool held = m_openAtLogin->isOn() == on;
    m_loginRow->setDetail(held ? QStringLiteral("Ombrel starts with your computer.")
                               : QStringLiteral("Couldn't change it: ") + (error.isEmpty() ? QStringLiteral("unknown error") : error));
}

// The login entry can be changed outside the app while the page is hidden, so it is read again on
// each showing. Only the switch is refreshed; an earlier error text stays in the row.
void SettingsPage::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    readOpenAtLogin();
}
