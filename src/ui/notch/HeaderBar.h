#pragma once

#include "vocabulary/NotchTab.h"

#include <QList>
#include <QWidget>

class AgentStatusChip;
class AppModel;
class HeaderRowLayout;
class PowerButton;
class SettingsButton;
class TabButton;
class MeetingPill;
class UpdatePill;
struct NotchGeometry;

// The top row of the open notch: a button per shown tab on the left (the selected one titled
// when there is room), the coding agents' status chip, and at the right end the update pill, the settings button and the power
// button. Around a camera notch the row keeps the notch's width + 12 free in the middle, so
// nothing is drawn behind it; tab buttons that do not fit are moved out of sight.
// Children: "tab-<raw value>" per shown tab, "agentStatusChip", "headerTrailing", "updatePill", "settingsButton",
// "powerButton".
class HeaderBar final : public QWidget
{
    Q_OBJECT

public:
    explicit HeaderBar(AppModel &model, QWidget *parent = nullptr);
    ~HeaderBar() override;

    // The screen the notch is on; a screen without a camera notch keeps no gap. The header
    // follows the model's geometry by itself; a host may hand it the same geometry.
    void setNotchGeometry(const NotchGeometry &geometry);
    double gap() const;

    // The tabs that have a button now, in order, and whether the selected one shows its title.
    QList<NotchTab> tabs() const { return m_tabs; }
    bool isTitled() const { return m_titled; }
    TabButton *buttonFor(NotchTab tab) const;
    AgentStatusChip *chip() const { return m_chip; }

    QSize sizeHint() const override;

private:
    void setNotch(bool hasNotch, double notchWidth);
    void rebuildTabs();
    void refreshTitled();
    void refreshUpdatePill();

    AppModel &m_model;
    bool m_hasNotch = false;
    double m_notchWidth = 0;
    HeaderRowLayout *m_row = nullptr;
    QList<NotchTab> m_tabs;
    QList<TabButton *> m_buttons;
    bool m_titled = false;
    AgentStatusChip *m_chip = nullptr;
    QWidget *m_trailing = nullptr;
    MeetingPill *m_meetingPill = nullptr;
    UpdatePill *m_updatePill = nullptr;
    SettingsButton *m_settings = nullptr;
    PowerButton *m_power = nullptr;
};
