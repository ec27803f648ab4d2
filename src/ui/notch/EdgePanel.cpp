#include "ui/notch/EdgePanel.h"

#include "app/AppModel.h"
#include "ui/notch/TabContent.h"
#include "ui/notch/VerticalTabBar.h"
#include "ui/tools/tray/NotchDropTarget.h"

#include <QHBoxLayout>

namespace {

constexpr int kPagePadding = 14;

} // namespace

EdgePanel::EdgePanel(AppModel &model, bool left, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_left(left)
    , m_bar(new VerticalTabBar(model, this))
    , m_content(new TabContent(model, this))
{
    setObjectName(QStringLiteral("edgePanel"));
    new NotchDropTarget(model, this);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *page = new QVBoxLayout;
    page->setContentsMargins(left ? 0 : kPagePadding, kPagePadding, left ? kPagePadding : 0, kPagePadding);
    page->addWidget(m_content);
    if (left) {
        row->addWidget(m_bar);
        row->addLayout(page, 1);
    } else {
        row->addLayout(page, 1);
        row->addWidget(m_bar);
    }
    connect(&m_model, &AppModel::isSettingUpChanged, this, &EdgePanel::refreshSetup);
    refreshSetup();
}

void EdgePanel::refreshSetup()
{
    // The setup steps, with a 30-point header, take the page's place once they exist.
    m_content->setVisible(!m_model.isSettingUp());
}
