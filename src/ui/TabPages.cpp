/*
 * Builds the widget for one notch tab from the app model, and tells whether a tab has a page of
 * its own. Both functions switch over the same set of tabs, so a new tab needs a case in each or
 * the two answers part ways. A case that can't build its page leaves the pointer null, and control
 * then reaches a plain title label, so the caller gets a widget for any tab. Pages and labels
 * alike are owned by the given parent and marked with their tab before they are returned.
 */
#include "ui/TabPages.h"

#include "app/AppModel.h"
#include "look/Theme.h"
#include "ui/ambient/PetView.h"
#include "ui/assistant/AgentsView.h"
#include "ui/planner/home/HomeView.h"
#include "ui/planner/home/NoteCard.h"
#include "ui/planner/home/TodosPage.h"
#include "ui/planner/reminders/RemindersView.h"
#include "ui/planner/routines/RoutinesView.h"
#include "ui/tools/clipboard/ClipboardView.h"
#include "ui/tools/translate/TranslateView.h"
#include "ui/tools/textgrab/TextGrabView.h"
#include "ui/tools/tray/DownloadsView.h"
#include "ui/tools/tray/TrayView.h"
#include "store/DownloadsStore.h"
#include "ui/tools/calculator/CalculatorView.h"
#include "ui/tools/currency/CurrencyView.h"
#include "ui/tools/quickactions/ShortcutsView.h"
#include "ui/tools/toggles/TogglesView.h"
#include "ui/planner/timers/BreakView.h"
#include "ui/tools/meetings/MeetingsView.h"
#include "ui/tools/media/MediaView.h"
#include "ui/tools/mirror/MirrorPage.h"
#include "store/TimerStore.h"
#include "store/WorkspaceData.h"

#include <QLabel>

namespace {

constexpr qreal kTitleSize = 13;

QWidget *titleOnly(NotchTab tab, QWidget *parent)
{
    auto *label = new QLabel(tab.title(), parent);
    label->setObjectName(QStringLiteral("tabTitle"));
    label->setAlignment(Qt::AlignCenter);
    label->setFont(Theme::font(kTitleSize, QFont::DemiBold));
    // The label's own palette is copied and changed in one role, so its other colours stay as they
    // were. QLabel draws its text with WindowText.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Theme::secondaryText());
    label->setPalette(palette);
    return label;
}

} // namespace

// The answer rests on the tab alone, not on the model's state. Routines and reminders count as
// having a page even while there is no current space, when makeTabPage gives just their title.
bool hasTabPage(NotchTab tab)
{
    switch (tab) {
    case NotchTab::home:
    case NotchTab::routines:
    case NotchTab::reminders:
    case NotchTab::note:
    case NotchTab::todos:
    case NotchTab::clipboard:
    case NotchTab::tray:
    case NotchTab::downloads:
    case NotchTab::translate:
    case NotchTab::textGrab:
    case NotchTab::calculator:
    case NotchTab::currency:
    case NotchTab::shortcuts:
    case NotchTab::toggles:
    case NotchTab::breaks:
    case NotchTab::meetings:
    case NotchTab::agents:
    case NotchTab::assistant:
    case NotchTab::media:
    case NotchTab::mirror:
    case NotchTab::pet:
        return true;
    default:
        return false;
    }
}

QWidget *makeTabPage(NotchTab tab, AppModel &model, QWidget *parent)
{
    QWidget *page = nullptr;
    // Null while there is no current space. Just the routines and reminders cases use it, and each
    // checks it first.
    WorkspaceData *space = model.currentSpace();
    switch (tab) {
    case NotchTab::home:
        page = new HomeView(model, parent);
        break;
    case NotchTab::todos:
        page = new TodosPage(model, parent);
        break;
    case NotchTab::note:
        page = new NoteCard(model, parent);
        break;
    case NotchTab::routines:
        if (space)
            page = new RoutinesView(space->routines(), parent);
        break;
    case NotchTab::reminders:
        // The page joins data of different reach: reminders and countdowns belong to the current
        // space, while the timers come from the roots and the focus from the model.
        if (space)
            page = new RemindersView(space->reminders(), space->countdowns(), model.roots().timers(), &model.focus(), parent);
        break;
    case NotchTab::clipboard:
        page = new ClipboardView(model.clipboard(), false, parent);
        break;
    case NotchTab::translate:
        page = new TranslateView(model.translator(), false, parent);
        break;
    case NotchTab::textGrab:
        page = new TextGrabView(model.textGrab(), false, parent);
        break;
    case NotchTab::tray:
        page = new TrayView(model, parent);
        break;
    case NotchTab::downloads:
        page = new DownloadsView(model.roots().downloads(), 2, model.services().urlOpener.get(),
                                 model.services().fileReveal.get(), parent);
        break;
    case NotchTab::calculator:
        page = new CalculatorView(model.calculator(), false, parent);
        break;
    case NotchTab::currency:
        page = new CurrencyView(model.currency(), false, parent);
        break;
    case NotchTab::shortcuts:
        page = new ShortcutsView(model, false, parent);
        break;
    case NotchTab::toggles:
        page = new TogglesView(model.toggles(), false, parent);
        break;
    case NotchTab::breaks:
        page = new BreakView(model.breaks(), false, parent);
        break;
    case NotchTab::meetings:
        page = new MeetingsView(model, parent);
        break;
    case NotchTab::agents:
        page = new AgentsView(model, parent);
        break;
    case NotchTab::assistant:
        page = new AssistantView(model, parent);
        break;
    case NotchTab::media:
        page = new MediaView(model.nowPlaying(), model.mediaShortcuts(), 168, parent);
        break;
    case NotchTab::mirror:
        // The flag is worked out once, while the page is built: true if the mirror is the picked
        // tab at that moment, false if the page is made while another tab is picked.
        page = new MirrorPage(model.interfaceState().pickedTab() == NotchTab::mirror, parent);
        break;
    case NotchTab::pet:
        page = new PetView(model.pet(), false, parent);
        break;
    default:
        break;
    }
    // Reached with null by a tab outside the cases above, and by routines or reminders without a
    // current space.
    if (!page)
        page = titleOnly(tab, parent);
    // Set after the fallback, so that the title label carries it too. Code that holds just a
    // QWidget can read the tab back from this property without knowing the page's class.
    page->setProperty("notchTab", tab.rawValue());
    return page;
}
