/*
 * Stacks the tab buttons at the top of a narrow column and the glyphs, update, settings and power
 * rows at the bottom. Every button sits in a holder of fixed height made by row(). Signals from
 * the model lead to three refreshers: one rebuilds the tabs, the other two show or hide a holder.
 * The constructor runs all three once to set the first state.
 */
#include "ui/notch/VerticalTabBar.h"

#include "app/AppModel.h"
#include "app/Updates.h"
#include "ui/ambient/AgentGlyphs.h"
#include "ui/notch/HeaderButtons.h"
#include "ui/notch/TabButton.h"
#include "ui/notch/UpdatePill.h"

#include <QVBoxLayout>

namespace {

constexpr int kPadding = 14;
constexpr int kTabHeight = 28;
constexpr int kGlyphsHeight = 24;
constexpr double kGlyphSize = 12;
constexpr double kGlyphSpacing = 4;
constexpr int kUpdateHeight = 30;
constexpr int kSettingsHeight = 32;
constexpr int kPowerHeight = 30;

// A fixed-height row holding one button, centred.
QWidget *row(QWidget *button, int height, QWidget *parent)
{
    auto *holder = new QWidget(parent);
    holder->setFixedHeight(height);
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the button to this layout makes the holder its parent, which refreshUpdate() and
    // refreshAgents() rely on when they go through parentWidget().
    layout->addWidget(button, 0, Qt::AlignCenter);
    return holder;
}

} // namespace

VerticalTabBar::VerticalTabBar(AppModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_tabs(new QVBoxLayout)
    , m_update(new UpdateInfoButton(model, this))
    , m_glyphs(new AgentGlyphs(model.closedNotch().agentActivity(), kGlyphSize, false, kGlyphSpacing, this))
{
    setObjectName(QStringLiteral("verticalTabBar"));
    setFixedWidth(barWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, kPadding, 0, kPadding);
    column->setSpacing(0);
    m_tabs->setContentsMargins(0, 0, 0, 0);
    m_tabs->setSpacing(0);
    column->addLayout(m_tabs);
    column->addStretch(1);
    column->addWidget(row(m_glyphs, kGlyphsHeight, this));
    m_update->setObjectName(QStringLiteral("updateInfoButton"));
    column->addWidget(row(m_update, kUpdateHeight, this));
    column->addWidget(row(new SettingsButton(model, this), kSettingsHeight, this));
    column->addWidget(row(new PowerButton(model, this), kPowerHeight, this));

    for (auto signal : {&AppModel::featuresChanged, &AppModel::homeBlocksChanged, &AppModel::geometryChanged})
        connect(&m_model, signal, this, &VerticalTabBar::rebuildTabs);
    connect(&m_model.tabArrangement(), &TabArrangement::changed, this, &VerticalTabBar::rebuildTabs);
    connect(&m_model.updates(), &Updates::waitingChanged, this, &VerticalTabBar::refreshUpdate);
    connect(&m_model, &AppModel::agentsActivityChanged, this, &VerticalTabBar::refreshAgents);
    rebuildTabs();
    refreshUpdate();
    refreshAgents();
}

void VerticalTabBar::rebuildTabs()
{
    const QList<NotchTab> tabs = m_model.shownTabs();
    QList<NotchTab> built;
    for (const TabButton *button : m_buttons)
        built.append(button->tab());
    // The signals also arrive when the tabs have not changed, and then the buttons stay as they
    // are. The comparison includes order, so swapping two tabs does rebuild them.
    if (built == tabs)
        return;
    while (QLayoutItem *item = m_tabs->takeAt(0)) {
        if (QWidget *row = item->widget()) {
            row->hide();
            // Deferred, as a button in this row may still be handling the event that led here. The
            // button goes with its holder, which is why m_buttons is emptied below.
            row->deleteLater();
        }
        delete item;
    }
    m_buttons.clear();
    for (const NotchTab tab : tabs) {
        TabButton *button = TabButton::make(tab, m_model, false, this);
        m_buttons.append(button);
        m_tabs->addWidget(row(button, kTabHeight, this));
    }
}

void VerticalTabBar::refreshUpdate()
{
    // Hides the holder, not just the button; otherwise its 30 pixels would stay behind as a gap.
    m_update->parentWidget()->setVisible(m_model.updates().waiting().has_value());
}

void VerticalTabBar::refreshAgents()
{
    m_glyphs->setActivity(m_model.closedNotch().agentActivity());
    m_glyphs->parentWidget()->setVisible(m_model.agentsActive());
}
