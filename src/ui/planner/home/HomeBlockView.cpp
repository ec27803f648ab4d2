/*
 * Turns a Home block into the widget that shows it. hasHomeCard says which blocks have a card, and
 * HomeBlockView::build creates it with the parts of the model it needs. For blocks tied to a
 * workspace's stores, build runs again on each workspace change and replaces the card; for the
 * others the card made in the constructor stays.
 */
#include "ui/planner/home/HomeBlockView.h"

#include "app/AppModel.h"
#include "ui/ambient/PetView.h"
#include "ui/assistant/AgentsMiniCard.h"
#include "ui/planner/home/DayCard.h"
#include "ui/planner/home/NoteCard.h"
#include "ui/planner/home/TodoCard.h"
#include "ui/planner/home/WeekRoutinesCard.h"
#include "ui/planner/timers/BreakView.h"
#include "ui/planner/timers/TimersCard.h"
#include "ui/tools/calculator/CalculatorView.h"
#include "ui/tools/currency/CurrencyView.h"
#include "ui/tools/quickactions/ShortcutsView.h"
#include "ui/tools/toggles/TogglesView.h"
#include "ui/planner/reminders/ReminderCard.h"
#include "ui/tools/meetings/MeetingsView.h"
#include "ui/tools/media/MediaMiniCard.h"
#include "ui/tools/mirror/MirrorCard.h"
#include "store/WorkspaceData.h"
#include "ui/tools/clipboard/ClipboardView.h"
#include "ui/tools/translate/TranslateView.h"
#include "ui/tools/textgrab/TextGrabView.h"
#include "ui/tools/tray/DownloadsView.h"
#include "ui/tools/tray/TrayMiniCard.h"

#include <QVBoxLayout>

namespace {

// These are the blocks whose card gets references to the current workspace's stores in its
// constructor. build has no other way to point such a card at another workspace, so it is
// replaced, whereas DayCard gets the whole model and follows the change itself. A new case in
// build that reads `space` needs its block listed here.
bool showsWorkspaceStore(HomeBlock block)
{
    return block == HomeBlock::todos || block == HomeBlock::routines || block == HomeBlock::reminders;
}

} // namespace

// This list is kept by hand beside the switch in HomeBlockView::build, and the two have to match.
// A block listed only here would give an empty view; one with a case only there would be left off
// the editor's shelf.
bool hasHomeCard(HomeBlock block)
{
    switch (block) {
    case HomeBlock::today:
    case HomeBlock::note:
    case HomeBlock::todos:
    case HomeBlock::routines:
    case HomeBlock::reminders:
    case HomeBlock::timers:
    case HomeBlock::clipboard:
    case HomeBlock::tray:
    case HomeBlock::downloads:
    case HomeBlock::translate:
    case HomeBlock::textGrab:
    case HomeBlock::calculator:
    case HomeBlock::currency:
    case HomeBlock::shortcuts:
    case HomeBlock::toggles:
    case HomeBlock::breaks:
    case HomeBlock::meetings:
    case HomeBlock::agents:
    case HomeBlock::media:
    case HomeBlock::mirror:
    case HomeBlock::pet:
        return true;
    default:
        return false;
    }
}

HomeBlockView::HomeBlockView(HomeBlock block, AppModel &model, std::function<void(const TodoItem &)> openTodo,
                             QWidget *parent)
    : QWidget(parent)
    , m_block(block)
    , m_model(model)
    , m_openTodo(std::move(openTodo))
{
    setObjectName(QStringLiteral("homeBlock-") + block.rawValue());
    setProperty(HomeBlockKey, true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (showsWorkspaceStore(block))
        connect(&model, &AppModel::workspaceChanged, this, &HomeBlockView::build);
    // Needs the layout made above, as build adds the card to it.
    build();
}

void HomeBlockView::build()
{
    // Nothing to clear on the first run. Later the old card is hidden at once, because deleteLater
    // waits for the event loop and both cards would share the layout until then. The delay also
    // keeps a card alive whose own code may have led to this call.
    if (m_card) {
        m_card->hide();
        m_card->deleteLater();
    }
    WorkspaceData *space = m_model.currentSpace();
    QWidget *card = nullptr;
    switch (m_block) {
    case HomeBlock::today:
        card = new DayCard(m_model, this);
        break;
    case HomeBlock::note:
        card = new NoteCard(m_model, this);
        break;
    case HomeBlock::todos:
        // Without a workspace no card is made and the view stays empty; workspaceChanged builds it
        // later. The same goes for routines and reminders.
        if (space)
            card = new TodoCard(space->todos(), m_openTodo, this);
        break;
    case HomeBlock::routines:
        if (space)
            card = new WeekRoutinesCard(space->routines(), this);
        break;
    case HomeBlock::reminders:
        if (space) {
            auto *reminders = new ReminderCard(space->reminders(), space->countdowns(), this);
            reminders->setNarrow(true);
            card = reminders;
        }
        break;
    case HomeBlock::timers: {
        auto *timers = new TimersCard(m_model.roots().timers(), &m_model.focus(), this);
        // Lifts any width limit and lets the card take the full width of its place on Home.
        timers->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        timers->setMaximumWidth(QWIDGETSIZE_MAX);
        card = timers;
        break;
    }
    case HomeBlock::clipboard:
        card = new ClipboardView(m_model.clipboard(), true, this);
        break;
    case HomeBlock::translate:
        card = new TranslateView(m_model.translator(), true, this);
        break;
    case HomeBlock::textGrab:
        card = new TextGrabView(m_model.textGrab(), true, this);
        break;
    case HomeBlock::tray:
        card = new TrayMiniCard(m_model, this);
        break;
    case HomeBlock::downloads:
        // The opener and the file reveal are lent as plain pointers; the model's services keep
        // owning them.
        card = new DownloadsView(m_model.roots().downloads(), 1, m_model.services().urlOpener.get(),
                                 m_model.services().fileReveal.get(), this);
        break;
    case HomeBlock::calculator:
        card = new CalculatorView(m_model.calculator(), true, this);
        break;
    case HomeBlock::currency:
        card = new CurrencyView(m_model.currency(), true, this);
        break;
    case HomeBlock::shortcuts:
        card = new ShortcutsView(m_model, true, this);
        break;
    case HomeBlock::toggles:
        card = new TogglesView(m_model.toggles(), true, this);
        break;
    case HomeBlock::breaks:
        card = new BreakView(m_model.breaks(), true, this);
        break;
    case HomeBlock::meetings:
        card = new MeetingsMiniCard(m_model, this);
        break;
    case HomeBlock::agents:
        card = new AgentsMiniCard(m_model, this);
        break;
    case HomeBlock::media:
        card = new MediaMiniCard(m_model.nowPlaying(), m_model.mediaShortcuts(), this);
        break;
    case HomeBlock::mirror:
        card = new MirrorCard(this);
        break;
    case HomeBlock::pet:
        card = new PetView(m_model.pet(), true, this);
        break;
    default:
        break;
    }
    // Stays null when no card was made, so card() can return null.
    m_card = card;
    if (card) {
        layout()->addWidget(card);
        // On a rebuild this view may already be on screen, and a child created then starts out
        // hidden.
        card->show();
    }
}
