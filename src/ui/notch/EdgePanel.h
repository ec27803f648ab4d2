#pragma once

#include <QWidget>

#include "ui/notch/TabPageFactory.h"

class AppModel;
class PanelToast;
class QVBoxLayout;
class TabContent;
class VerticalTabBar;

// The open panel at a screen edge: the vertical tab bar against the screen edge and the page of
// the tab shown beside it (while the setup runs, the setup steps in its place).
// Children: "verticalTabBar", "tabContent".
class EdgePanel final : public QWidget
{
    Q_OBJECT

public:
    EdgePanel(AppModel &model, bool left, const TabPageFactory &pages, QWidget *parent = nullptr);

    bool isLeft() const { return m_left; }
    VerticalTabBar *tabBar() const { return m_bar; }
    TabContent *content() const { return m_content; }
    PanelToast *toast() const { return m_toast; }

    QSize sizeHint() const override { return {764, 440}; }

private:
    void refreshSetup();

    AppModel &m_model;
    bool m_left;
    VerticalTabBar *m_bar;
    TabContent *m_content;
    PanelToast *m_toast = nullptr;
    QVBoxLayout *m_page = nullptr;
    QWidget *m_setup = nullptr;
};
