/*
 * Lays out the open edge panel as one row, with the tab bar outermost and the page column taking
 * the remaining width. The column holds the tab content or the setup steps, exchanged when the
 * model's setup state changes, and its bottom margin follows the toast's reserved height. The
 * constructor runs both updates once itself, since the signals only report later changes.
 */
#include "ui/notch/EdgePanel.h"

#include "app/AppModel.h"
#include "ui/notch/PanelToast.h"
#include "ui/notch/TabContent.h"
#include "ui/notch/VerticalTabBar.h"
#include "ui/tools/tray/NotchDropTarget.h"
#include "ui/notch/NotchSetupView.h"

#include <QHBoxLayout>

#include <algorithm>

namespace {

constexpr int kPagePadding = 14;
constexpr int kSetupHeader = 30;

} // namespace

EdgePanel::EdgePanel(AppModel &model, bool left, const TabPageFactory &pages, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_left(left)
    , m_bar(new VerticalTabBar(model, this))
    , m_content(new TabContent(model, pages, this))
{
    setObjectName(QStringLiteral("edgePanel"));
    new NotchDropTarget(model, this);
    m_toast = new PanelToast(model, this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *page = new QVBoxLayout;
    // The side facing the tab bar gets no padding: a left panel has 0 on its left and 14 on its
    // right.
    page->setContentsMargins(left ? 0 : kPagePadding, kPagePadding, left ? kPagePadding : 0, kPagePadding);
    page->addWidget(m_content);
    m_page = page;
    if (left) {
        row->addWidget(m_bar);
        row->addLayout(page, 1);
    } else {
        row->addLayout(page, 1);
        row->addWidget(m_bar);
    }
    connect(&m_model.interfaceState(), &InterfaceState::isSettingUpChanged, this, &EdgePanel::refreshSetup);
    // A toast takes the page's foot, so it lies over none of the page's fields and buttons.
    const auto makeRoom = [this, page, left] {
        // The larger value wins, they are not added: a toast reserving 50 gives a bottom margin of
        // 50, not 64.
        const int bottom = std::max(kPagePadding, m_toast->reservedHeight());
        page->setContentsMargins(left ? 0 : kPagePadding, kPagePadding, left ? kPagePadding : 0, bottom);
    };
    connect(m_toast, &PanelToast::reservedHeightChanged, this, makeRoom);
    makeRoom();
    refreshSetup();
}

void EdgePanel::refreshSetup()
{
    // The setup steps, with a 30-point header, take the page's place while they run.
    const bool settingUp = m_model.interfaceState().isSettingUp();
    m_content->setVisible(!settingUp);
    // m_setup also records what is shown, so a repeated signal neither builds a second view nor
    // removes one twice.
    if (settingUp && !m_setup) {
        m_setup = new NotchSetupView(m_model, kSetupHeader, this);
        m_page->addWidget(m_setup, 1);
    } else if (!settingUp && m_setup) {
        m_page->removeWidget(m_setup);
        m_setup->hide();
        m_setup->deleteLater();
        m_setup = nullptr;
    }
}
