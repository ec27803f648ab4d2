/*
 * Stacks the header over the tab content in one column, with margins and header height taken from
 * the model's geometry. refreshLayout() applies these again when the geometry changes, and
 * refreshSetup() exchanges both widgets for the setup steps and back. The constructor runs
 * refreshLayout() first, because a setup view is built with the header's height at that moment.
 */
#include "ui/notch/ExpandedNotchView.h"

#include "app/AppModel.h"
#include "ui/notch/HeaderBar.h"
#include "notch/ShellLayout.h"
#include "ui/notch/TabContent.h"
#include "ui/notch/NotchSetupView.h"

#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kContentTop = 8;
constexpr int kContentBottom = 14;

} // namespace

ExpandedNotchView::ExpandedNotchView(AppModel &model, const TabPageFactory &pages, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_column(new QVBoxLayout(this))
    , m_header(new HeaderBar(model, this))
    , m_content(new TabContent(model, pages, this))
{
    setObjectName(QStringLiteral("expandedNotch"));
    m_column->setSpacing(0);
    m_column->addWidget(m_header);
    m_column->addSpacing(kContentTop);
    m_column->addWidget(m_content, 1);
    // The space at the foot is an item of the column, since refreshLayout() sets the bottom margin
    // to 0.
    m_column->addSpacing(kContentBottom);

    connect(&m_model, &AppModel::geometryChanged, this, &ExpandedNotchView::refreshLayout);
    connect(&m_model.interfaceState(), &InterfaceState::isSettingUpChanged, this, &ExpandedNotchView::refreshSetup);
    refreshLayout();
    refreshSetup();
}

QSize ExpandedNotchView::sizeHint() const
{
    return expandedSize(m_model.chatHasMessages()).toSize();
}

void ExpandedNotchView::refreshLayout()
{
    const NotchGeometry &geometry = m_model.geometry();
    const ExpandedLayout layout = expandedLayout(geometry);
    const int side = int(std::lround(layout.horizontalPadding));
    m_column->setContentsMargins(side, int(std::lround(layout.topPadding)), side, 0);
    m_header->setFixedHeight(int(std::lround(layout.headerHeight)));
    m_header->setNotchGeometry(geometry);
}

void ExpandedNotchView::refreshSetup()
{
    // The setup steps take the place of the header and the page while they run.
    const bool settingUp = m_model.interfaceState().isSettingUp();
    m_header->setVisible(!settingUp);
    m_content->setVisible(!settingUp);
    if (settingUp && !m_setup) {
        m_setup = new NotchSetupView(m_model, m_header->height(), this);
        // The steps go in at the top, and the two spacings stay in the column below them, leaving
        // 8 and 14, so 22 points, under the steps.
        m_column->insertWidget(0, m_setup, 1);
    } else if (!settingUp && m_setup) {
        m_column->removeWidget(m_setup);
        m_setup->hide();
        m_setup->deleteLater();
        m_setup = nullptr;
    }
}
