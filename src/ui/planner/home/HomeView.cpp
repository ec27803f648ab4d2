/*
 * Fills the Home page with one column per block, or with a short text and a button when there is
 * no block to show. The constructor and two of the model's change signals lead to choose(), while
 * needsNewContent() and makeContent() override the base page's hooks. Both rest on shownBlocks(),
 * and m_built links them: it holds the blocks of the last build, with which the current ones are
 * compared.
 */
#include "ui/planner/home/HomeView.h"

#include "app/AppModel.h"
#include "look/Theme.h"
#include "ui/planner/home/HomeBlockView.h"
#include "ui/controls/ThemedText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kBlockSpacing = 10;
constexpr int kEmptySpacing = 10;

} // namespace

HomeView::HomeView(AppModel &model, QWidget *parent)
    : TodoOpeningPage(model, parent)
{
    setObjectName(QStringLiteral("homeView"));
    connect(&model, &AppModel::homeBlocksChanged, this, &HomeView::choose);
    connect(&model, &AppModel::featuresChanged, this, &HomeView::choose);
    // Called from this constructor because virtual calls made while the base is still being
    // constructed would not reach the overrides below.
    choose();
}

QList<HomeBlock> HomeView::shownBlocks() const
{
    QList<HomeBlock> shown;
    for (const HomeBlock block : model().visibleHomeBlocks()) {
        if (hasHomeCard(block))
            shown.append(block);
    }
    return shown;
}

bool HomeView::needsNewContent() const
{
    // List equality covers order as well as membership, so two swapped blocks count as a change,
    // while a signal that leaves the list equal does not.
    return shownBlocks() != m_built;
}

QWidget *HomeView::makeContent()
{
    m_built = shownBlocks();
    auto *content = new QWidget(this);
    if (m_built.isEmpty()) {
        content->setObjectName(QStringLiteral("homeEmpty"));
        auto *layout = new QVBoxLayout(content);
        layout->setSpacing(kEmptySpacing);
        layout->addStretch(1);
        auto *text = themedLabel(QStringLiteral("Nothing on Home yet."), 12.5, QFont::Normal, Theme::tertiaryText(), content);
        layout->addWidget(text, 0, Qt::AlignHCenter);
        auto *button = new QPushButton(QStringLiteral("Customize Notch\u2026"), content);
        button->setObjectName(QStringLiteral("customizeNotch"));
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFont(Theme::font(12, QFont::DemiBold));
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; }")
                                  .arg(Theme::text().name(QColor::HexArgb)));
        connect(button, &QPushButton::clicked, this, &HomeView::customizeRequested);
        // Runs after customizeRequested() is emitted, since slots run in connection order. The
        // hook may be unset, hence the test.
        connect(button, &QPushButton::clicked, this, [this] {
            if (model().openWindow)
                model().openWindow(WindowPage(WindowPage::customize));
        });
        layout->addWidget(button, 0, Qt::AlignHCenter);
        layout->addStretch(1);
        return content;
    }
    content->setObjectName(QStringLiteral("homeBlocks"));
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kBlockSpacing);
    for (const HomeBlock block : m_built) {
        auto *view = new HomeBlockView(block, model(), [this](const TodoItem &item) { openTodo(item); }, content);
        // The columns share the row equally whatever they hold: a first to-do, a longer title
        // or a new day moves no border.
        QSizePolicy equal = view->sizePolicy();
        // Ignored makes the layout disregard the card's width hint, so the equal stretch factors
        // alone divide the row: at 680 pixels, three blocks and two gaps of 10 leave 660, which is
        // 220 each.
        equal.setHorizontalPolicy(QSizePolicy::Ignored);
        view->setSizePolicy(equal);
        row->addWidget(view, 1);
    }
    return content;
}
