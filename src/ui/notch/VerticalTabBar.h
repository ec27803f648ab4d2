#pragma once

#include <QList>
#include <QWidget>

class AgentGlyphs;
class AppModel;
class QVBoxLayout;
class TabButton;
class UpdateInfoButton;

// The tab bar of the edge panel, along the screen edge: a button per shown tab (symbols only),
// then at the bottom the agents' glyphs while coding agents work, the update button while an
// update waits, the settings button and the power button. Children: "tab-<raw value>",
// "agentGlyphs", "updateInfoButton", "settingsButton", "powerButton".
class VerticalTabBar final : public QWidget
{
    Q_OBJECT

public:
    explicit VerticalTabBar(AppModel &model, QWidget *parent = nullptr);

    QList<TabButton *> buttons() const { return m_buttons; }
    AgentGlyphs *agentGlyphs() const { return m_glyphs; }

    static constexpr int barWidth = 44;

private:
    void rebuildTabs();
    void refreshUpdate();
    void refreshAgents();

    AppModel &m_model;
    QVBoxLayout *m_tabs;
    QList<TabButton *> m_buttons;
    UpdateInfoButton *m_update;
    AgentGlyphs *m_glyphs;
};
