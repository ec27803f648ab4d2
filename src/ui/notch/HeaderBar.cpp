/*
 * Keeps the header's tab buttons in step with the model and decides whether they carry titles.
 * rebuildTabs() replaces the buttons when the list of tabs changes; a new current tab or notch
 * width only needs refreshTitled(), which works out one flag and hands it to all the buttons.
 * m_tabs and m_buttons run in parallel, one button per tab in the same order, and must change
 * together.
 */
#include "ui/notch/HeaderBar.h"

#include "app/AppModel.h"
#include "app/Updates.h"
#include "ui/notch/HeaderButtons.h"
#include "notch/HeaderContent.h"
#include "notch/HeaderLayout.h"
#include "ui/notch/HeaderRowLayout.h"
#include "look/NotchGeometry.h"
#include "ui/notch/TabButton.h"
#include "ui/notch/UpdatePill.h"
#include "ui/tools/meetings/MeetingPill.h"
#include "tools/meetings/CalendarStore.h"
#include "ui/ambient/AgentStatusChip.h"

#include <QHBoxLayout>

namespace {

constexpr int kTrailingSpacing = 8;
constexpr int kRoundButtonSpacing = 0;

} // namespace

HeaderBar::HeaderBar(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("headerBar"));
    m_row = new HeaderRowLayout(0, this);

    m_chip = new AgentStatusChip(model, this);
    HeaderLayout::setRole(m_chip, HeaderLayout::Role::status);
    m_row->addWidget(m_chip);

    m_trailing = new QWidget(this);
    m_trailing->setObjectName(QStringLiteral("headerTrailing"));
    m_trailing->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    HeaderLayout::setRole(m_trailing, HeaderLayout::Role::trailing);
    auto *group = new QHBoxLayout(m_trailing);
    group->setContentsMargins(0, 0, 0, 0);
    group->setSpacing(kTrailingSpacing);
    m_meetingPill = new MeetingPill(model, m_trailing);
    group->addWidget(m_meetingPill, 0, Qt::AlignVCenter);
    m_updatePill = new UpdatePill(model, m_trailing);
    group->addWidget(m_updatePill, 0, Qt::AlignVCenter);
    auto *round = new QHBoxLayout;
    round->setContentsMargins(0, 0, 0, 0);
    round->setSpacing(kRoundButtonSpacing);
    m_settings = new SettingsButton(model, m_trailing);
    m_power = new PowerButton(model, m_trailing);
    round->addWidget(m_settings);
    round->addWidget(m_power);
    group->addLayout(round);
    m_row->addWidget(m_trailing);

    // The notch comes before the tabs, because rebuildTabs() uses its width to decide on titles.
    setNotchGeometry(model.geometry());
    rebuildTabs();
    refreshUpdatePill();

    for (auto signal : {&AppModel::featuresChanged, &AppModel::homeBlocksChanged, &AppModel::geometryChanged})
        connect(&model, signal, this, &HeaderBar::rebuildTabs);
    connect(&model.tabArrangement(), &TabArrangement::changed, this, &HeaderBar::rebuildTabs);
    model.look().onChange({Look::placement}, this, &HeaderBar::rebuildTabs);
    // Slots run in the order they were connected, so on a geometry change rebuildTabs() runs first
    // with the old notch values, and this one then corrects the gap and the titles if the notch
    // changed.
    connect(&model, &AppModel::geometryChanged, this, [this] { setNotchGeometry(m_model.geometry()); });
    connect(&model.interfaceState(), &InterfaceState::tabChanged, this, &HeaderBar::refreshTitled);
    // The update pill depends on both a waiting update and a live meeting, so either signal has to
    // decide it again.
    connect(&model.updates(), &Updates::waitingChanged, this, &HeaderBar::refreshUpdatePill);
    connect(&model.calendar(), &CalendarStore::changed, this, &HeaderBar::refreshUpdatePill);
}

HeaderBar::~HeaderBar() = default;

void HeaderBar::setNotchGeometry(const NotchGeometry &geometry)
{
    setNotch(geometry.hasNotch, geometry.notchSize.width());
}

void HeaderBar::setNotch(bool hasNotch, double notchWidth)
{
    if (hasNotch == m_hasNotch && notchWidth == m_notchWidth)
        return;
    m_hasNotch = hasNotch;
    m_notchWidth = notchWidth;
    m_row->setGap(HeaderContent::gap(hasNotch, notchWidth));
    refreshTitled();
}

double HeaderBar::gap() const
{
    return m_row->gap();
}

// Uses the tab's index in m_tabs for m_buttons: the second tab gives index 1 and so the second
// button. A tab that is not shown gives null.
TabButton *HeaderBar::buttonFor(NotchTab tab) const
{
    const qsizetype i = m_tabs.indexOf(tab);
    return i < 0 ? nullptr : m_buttons.at(i);
}

void HeaderBar::rebuildTabs()
{
    const QList<NotchTab> shown = m_model.shownTabs();
    if (shown == m_tabs && !m_buttons.isEmpty()) {
        refreshTitled();
        return;
    }
    for (TabButton *button : std::as_const(m_buttons)) {
        m_row->removeWidget(button);
        // Hidden now but deleted only from the event loop, so a button whose own click led here
        // outlives its handler.
        button->hide();
        button->deleteLater();
    }
    m_buttons.clear();
    m_tabs = shown;
    // Decided before the loop, since each button is given the flag when it is made.
    m_titled = HeaderContent::isTitled(shown, m_model.shownTab(), HeaderContent::titleWidth(m_model.shownTab()),
                                       m_hasNotch, m_notchWidth);
    for (const NotchTab tab : shown) {
        TabButton *button = TabButton::make(tab, m_model, m_titled, this);
        m_row->addWidget(button);
        m_buttons.append(button);
        // Qt leaves a child hidden when it is added to a parent already on screen; before that,
        // the parent's own show() brings the buttons up.
        if (isVisible())
            button->show();
    }
    updateGeometry();
}

void HeaderBar::refreshTitled()
{
    const NotchTab shownTab = m_model.shownTab();
    m_titled = HeaderContent::isTitled(m_tabs, shownTab, HeaderContent::titleWidth(shownTab), m_hasNotch,
                                       m_notchWidth);
    for (TabButton *button : std::as_const(m_buttons))
        button->setTitled(m_titled);
    // Makes the row measure its items again, as the buttons may now want other widths.
    m_row->invalidate();
}

void HeaderBar::refreshUpdatePill()
{
    // While a live meeting is on its pill takes this place.
    m_updatePill->setVisible(m_model.updates().waiting().has_value() && !m_model.calendar().liveMeeting());
}

QSize HeaderBar::sizeHint() const
{
    return m_row->sizeHint();
}
