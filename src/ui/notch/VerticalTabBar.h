#pragma once

#include <QList>
#include <QWidget>

class AppModel;
class QVBoxLayout;
class TabButton;
class UpdateInfoButton;

// The tab bar of the edge panel, along the screen edge: a button per shown tab (symbols only),
// then at the bottom the update button while an update waits, the settings button and the
// power button. Children: "tab-<raw value>", "updateInfoButton", "settingsButton", "powerButton".
class VerticalTabBar final : public QWidget
{
    Q_OBJECT

public:
    explicit VerticalTabBar(AppModel &model, QWidget *parent = nullptr);

    QList<TabButton *> buttons() const { return m_buttons; }

    static constexpr int barWidth = 44;

private:
    void rebuildTabs();
    void refreshUpdate();

    AppModel &m_model;
    QVBoxLayout *m_tabs;
    QList<TabButton *> m_buttons;
    UpdateInfoButton *m_update;
};
