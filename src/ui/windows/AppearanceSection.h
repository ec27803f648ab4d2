#pragma once

#include "ui/controls/SettingsSection.h"

class AppModel;
class NotchSwitch;
class SettingsRow;
template<typename T>
class PillMenu;
enum class NotchPlacement;

// Where the panel sits and how the notch looks; the last block of the Customize page. Rows
// "keepNotchRow" and "edgeStyleRow" come and go with the placement and the screen.
class AppearanceSection final : public SettingsSection
{
    Q_OBJECT

public:
    explicit AppearanceSection(AppModel &model, QWidget *parent = nullptr);

private:
    void refresh();

    AppModel &m_model;
    PillMenu<NotchPlacement> *m_position;
    SettingsRow *m_positionRow;
    SettingsRow *m_keepNotch;
    SettingsRow *m_edgeStyle;
    PillMenu<bool> *m_edgeMenu;
    NotchSwitch *m_dock;
    SettingsRow *m_dockRow;
    NotchSwitch *m_glass;
    QList<std::pair<int, NotchSwitch *>> m_flags;
};
