#pragma once

#include <QWidget>

#include "ui/notch/TabPageFactory.h"

class AppModel;
class HeaderBar;
class TabContent;
class QVBoxLayout;

// The open notch: the header over the page of the tab shown, padded inside the open body; while
// the in-notch setup runs the setup steps take the place of both. Always 748 wide and 260 high
// (380 while a chat shows messages). Children: "headerBar", "tabContent". A toast shows under
// it, drawn by the root view.
class ExpandedNotchView final : public QWidget
{
    Q_OBJECT

public:
    ExpandedNotchView(AppModel &model, const TabPageFactory &pages, QWidget *parent = nullptr);

    HeaderBar *header() const { return m_header; }
    TabContent *content() const { return m_content; }
    QWidget *setup() const { return m_setup; }

    QSize sizeHint() const override;

private:
    void refreshLayout();
    void refreshSetup();

    AppModel &m_model;
    QVBoxLayout *m_column;
    HeaderBar *m_header;
    TabContent *m_content;
    // The setup steps, while the model is setting up.
    QWidget *m_setup = nullptr;
};
