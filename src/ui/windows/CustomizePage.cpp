/*
 * Stacks the tabs editor, the Home editor and the look settings in one scrolling column, and
 * tracks whether the page is on screen. Changes to the features, Home blocks, geometry, tabs or
 * placement run refreshHomeWarning(), which decides whether the amber note above the Home editor
 * shows. Showing the page sets m_shown; leaving or destroying it runs disappeared(), which clears
 * the tabs' "New" marks. The model is held by reference and has to outlive the page, as the
 * destructor may still use it.
 */
#include "ui/windows/CustomizePage.h"

#include "app/AppModel.h"
#include "vocabulary/NotchTab.h"
#include "ui/notch/NotchTabsEditor.h"
#include "look/Theme.h"
#include "ui/planner/home/HomeEditor.h"
#include "ui/controls/QuietScrollArea.h"
#include "ui/windows/AppearanceSection.h"

#include <QHideEvent>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int kSpacing = 22;
constexpr int kBottomPadding = 10;
constexpr int kSectionSpacing = 10;
constexpr qreal kIntroSize = 12.5;
constexpr qreal kTitleSize = 15;
constexpr qreal kWarningSize = 12;

// Plain text keeps Qt from reading markup into the words. The colour is changed in a copy of the
// palette, so it takes effect only once that copy is set on the label.
QLabel *makeLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

CustomizePage::CustomizePage(AppModel &model, QWidget *parent)
    : QScrollArea(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("customizePage"));

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("customizeContent"));
    content->setAutoFillBackground(false);
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, kBottomPadding);
    stack->setSpacing(kSpacing);

    auto *intro = makeLabel(QStringLiteral("Make the notch yours: which tabs it has and in what order, what Home "
                                           "shows, and how it looks."),
                            Theme::font(kIntroSize), Theme::secondaryText(), content);
    intro->setObjectName(QStringLiteral("customizeIntro"));
    stack->addWidget(intro);

    auto *tabsSection = new QVBoxLayout;
    tabsSection->setSpacing(kSectionSpacing);
    tabsSection->addWidget(makeLabel(QStringLiteral("Tabs"), Theme::font(kTitleSize, QFont::DemiBold), Theme::text(),
                                     content));
    m_tabs = new NotchTabsEditor(model, content);
    tabsSection->addWidget(m_tabs);
    stack->addLayout(tabsSection);

    auto *homeSection = new QVBoxLayout;
    homeSection->setSpacing(kSectionSpacing);
    homeSection->addWidget(makeLabel(QStringLiteral("Home"), Theme::font(kTitleSize, QFont::DemiBold), Theme::text(),
                                     content));
    m_homeHidden = makeLabel(QStringLiteral("Home is hidden from the notch. Drag it back up into the tabs to see "
                                            "these."),
                             Theme::font(kWarningSize), Theme::amber(), content);
    m_homeHidden->setObjectName(QStringLiteral("homeHidden"));
    homeSection->addWidget(m_homeHidden);
    m_home = new HomeEditor(model, content);
    m_home->setObjectName(QStringLiteral("homeEditor"));
    // A fixed height keeps the editor from being squeezed or stretched by the column around it.
    m_home->setFixedHeight(homeEditorHeight);
    homeSection->addWidget(m_home);
    stack->addLayout(homeSection);
    stack->addWidget(new AppearanceSection(model, content));
    stack->addStretch(1);

    setWidget(content);
    makeQuietScrollArea(this);

    // The three signals need the same signature, or the braced list would have no single type for
    // `signal`.
    for (auto signal : {&AppModel::featuresChanged, &AppModel::homeBlocksChanged, &AppModel::geometryChanged})
        connect(&model, signal, this, &CustomizePage::refreshHomeWarning);
    connect(&model.tabArrangement(), &TabArrangement::changed, this, &CustomizePage::refreshHomeWarning);
    model.look().onChange({Look::placement}, this, &CustomizePage::refreshHomeWarning);
    // The connections report later changes only, so the first state is worked out here.
    refreshHomeWarning();
}

// By the time ~QWidget runs, events no longer reach this class's hideEvent(), so the last chance
// to clear the marks is here.
CustomizePage::~CustomizePage()
{
    // A page destroyed while on screen goes away too.
    if (m_shown)
        disappeared();
}

void CustomizePage::refreshHomeWarning()
{
    const bool homeShown = m_model.shownTabs().contains(NotchTab::home);
    // Both conditions are needed: Home is missing from the shown tabs, and there is at least one
    // visible block to miss. With Home hidden and no visible blocks, the note stays away.
    m_homeHidden->setVisible(!homeShown && !m_model.visibleHomeBlocks().isEmpty());
}

void CustomizePage::showEvent(QShowEvent *event)
{
    QScrollArea::showEvent(event);
    m_shown = true;
}

void CustomizePage::hideEvent(QHideEvent *event)
{
    QScrollArea::hideEvent(event);
    // A spontaneous hide comes from the window system, as when the window is minimized. The page
    // still counts as shown then, and the badges stay.
    if (m_shown && !event->spontaneous())
        disappeared();
}

void CustomizePage::disappeared()
{
    // Cleared first, so a page that is hidden and later destroyed doesn't run this twice.
    m_shown = false;
    // The "New" badges show until the person first leaves this page.
    if (m_model.tabArrangement().newTabs().isEmpty())
        return;
    // The list is emptied in the live arrangement and also handed to saveNewTabs(); with nothing
    // to clear, neither call is made.
    m_model.tabArrangement().setNewTabs({});
    saveNewTabs({});
}
