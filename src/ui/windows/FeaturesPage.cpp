/*
 * Lays out the store page: a strip of category pills, a banner, the top picks, one
 * sideways-scrolling shelf per entry of Shelf::all(), then an idea box and a footer. The widgets
 * are built once in the constructor; after that a pill click goes through setCategory() to
 * refresh(), which merely shows, hides and restyles them. An empty m_category means no filter.
 * m_shelves and Shelf::all() are matched by index, so both have to keep the same order.
 */
#include "ui/windows/FeaturesPage.h"

#include "app/AppModel.h"
#include "command/AIConnect.h"
#include "look/ContinuousShapes.h"
#include "look/ControlPainting.h"
#include "look/Theme.h"
#include "ui/command/AIConnectBanner.h"
#include "ui/command/AIConnectSection.h"
#include "ui/controls/BannerShade.h"
#include "ui/controls/QuietScrollArea.h"
#include "ui/controls/ThemedText.h"
#include "ui/planner/timers/RestingOrb.h"
#include "ui/windows/AddButton.h"
#include "ui/windows/FeatureIcon.h"
#include "ui/windows/FeedbackBox.h"
#include "ui/windows/StoreCard.h"
#include "windows/FeatureShelves.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int kSectionSpacing = 34;
constexpr int kBottom = 24;

// Both the first pill's label and the value that tells it from the shelves, so no shelf can have
// this title.
const QString kAll = QStringLiteral("All");

// A pill of the category strip: white with black text while selected.
class CategoryPill final : public QAbstractButton
{
public:
    CategoryPill(const QString &title, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(title);
        setObjectName(QStringLiteral("category-") + title);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        // The selection lives in `selected`, not in the button's checked state, so a second click
        // on the current pill can't switch it off.
        setCheckable(false);
        // Has to follow setText(), as the width is measured from the text.
        setFixedSize(sizeHint());
    }
    // Written by FeaturesPage::refresh(). It is a plain field, so whoever changes it also has to
    // call update().
    bool selected = false;

    QSize sizeHint() const override
    {
        const QFontMetrics m(Theme::font(12.5, QFont::DemiBold));
        // Leaves 14 points on either side of the text: a title 40 wide gives a pill of 68 by 28.
        // The font has to match the one in paintEvent(), or the text would no longer fit the
        // measured width.
        return {m.horizontalAdvance(text()) + 28, 28};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(rect());
        if (selected) {
            p.fillPath(capsulePath(r), Qt::white);
        } else {
            p.fillPath(capsulePath(r), Theme::selectedFill());
            // Half the height as the radius follows the same capsule as the fill.
            strokeInsideRoundedRect(p, r, r.height() / 2, Theme::rim().brush(r), 1);
        }
        p.setFont(Theme::font(12.5, QFont::DemiBold));
        p.setPen(selected ? QColor(Qt::black) : Theme::text());
        p.drawText(r, Qt::AlignCenter, text());
    }
    // Takes clicks within the capsule alone, so the empty corners of the widget's rectangle don't
    // react.
    bool hitButton(const QPoint &pos) const override { return capsulePath(QRectF(rect())).contains(QPointF(pos)); }
};

// Title over subtitle, shared by the top picks and the shelves so that their headings look alike.
QWidget *header(const QString &title, const QString &subtitle, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(themedLabel(title, 20, QFont::Bold, Theme::text(), box));
    column->addWidget(themedLabel(subtitle, 12.5, QFont::Normal, Theme::secondaryText(), box));
    return box;
}

} // namespace

FeaturesPage::FeaturesPage(AppModel &model, QWidget *parent)
    : QScrollArea(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("featuresPage"));
    AIConnectSection::refreshIfStale(model.ai());
    // Read once while the page is built; it decides which of the two banners is made.
    m_showsAIBanner = !model.ai().isConnected();

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, kBottom);
    column->setSpacing(kSectionSpacing);

    auto *strip = new QHBoxLayout;
    strip->setSpacing(6);
    // The All pill comes first, then one per shelf in shelf order.
    QStringList titles{kAll};
    for (const Shelf &s : Shelf::all())
        titles.append(s.title);
    for (const QString &title : titles) {
        auto *pill = new CategoryPill(title, content);
        // All is passed on as an empty category, which is what refresh() tests for. The title is
        // captured by value, since the loop variable is gone when the click comes.
        connect(pill, &QAbstractButton::clicked, this, [this, title] { setCategory(title == kAll ? QString() : title); });
        m_pills.append(pill);
        strip->addWidget(pill);
    }
    strip->addStretch(1);
    column->addLayout(strip);

    if (m_showsAIBanner) {
        m_banner = new AIConnectBanner(model.ai(), [this] {
            // openWindow may be unset, and it is looked at on the click rather than now, so it can
            // be filled in after the page is made.
            if (m_model.openWindow)
                m_model.openWindow(WindowPage(WindowPage::ai));
        }, content);
    } else {
        // Made without a parent, as are the picks and the shelves; adding them to the column,
        // which is the content's layout, gives them one.
        m_banner = featuredBanner();
    }
    column->addWidget(m_banner);
    m_picks = topPicks();
    column->addWidget(m_picks);
    for (int i = 0; i < Shelf::all().size(); ++i) {
        // Appended in the order of Shelf::all(), which refresh() relies on when it looks up a
        // title by index.
        m_shelves.append(shelf(i));
        column->addWidget(m_shelves.last());
    }

    // The idea box and the footer are not kept in members, and refresh() leaves them alone, so
    // they stay visible in each category.
    auto *idea = new FeedbackBox(Feedback::Kind::idea, QStringLiteral("Missing something?"),
                                 QStringLiteral("Tell us what you'd like Ombrel to do next. We read every idea."),
                                 QStringLiteral("It would be great if the notch could\u2026"), content);
    idea->setObjectName(QStringLiteral("ideaBox"));
    column->addWidget(idea);
    auto *footer = new QVBoxLayout;
    footer->setSpacing(6);
    auto *note = themedLabel(QStringLiteral("Anything you don't add stays out of the notch and does no work in the background."),
                             11.5, QFont::Normal, Theme::tertiaryText(), content);
    note->setWordWrap(true);
    footer->addWidget(note);
    footer->addWidget(themedLabel(QStringLiteral("The pet room's fireplace, wreath and stockings: pixel art by the Ombrel project."),
                                  11, QFont::Normal, Theme::tertiaryText(), content));
    column->addLayout(footer);
    column->addStretch(1);

    setWidget(content);
    setWidgetResizable(true);
    makeQuietScrollArea(this);
    // Sets the first state once the pills, banner, picks and shelves exist; until then no pill is
    // marked as selected.
    refresh();
}

// The banner for people whose AI is already connected: texts and actions on the left, the orb on
// the right.
QWidget *FeaturesPage::featuredBanner()
{
    auto *banner = new BannerShade(0.65, 0.1, true);
    banner->setObjectName(QStringLiteral("featuredBanner"));
    banner->setMinimumHeight(220);
    auto *line = new QHBoxLayout(banner);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(28, 28, 28, 28);
    texts->setSpacing(8);
    auto *eyebrow = themedLabel(QStringLiteral("NEW"), 11, QFont::Black, Theme::accent(), banner);
    // The font is changed in a copy and set back, because font() gives read-only access.
    QFont f = eyebrow->font();
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    eyebrow->setFont(f);
    texts->addWidget(eyebrow);
    // The title, the icon and the add button follow this one value, but the body text below is
    // written for it by hand and has to be changed along with it.
    const Feature breaks = Feature::breaks;
    texts->addWidget(themedLabel(breaks.title(), 30, QFont::Bold, Theme::text(), banner));
    auto *body = themedLabel(QStringLiteral("Rest your eyes and let things settle. A short break now, or every so often one "
                                            "that covers the screen with calm."),
                             13.5, QFont::Normal, Theme::secondaryText(), banner);
    body->setWordWrap(true);
    body->setMaximumWidth(360);
    texts->addWidget(body);
    texts->addSpacing(6);
    auto *actions = new QHBoxLayout;
    actions->setSpacing(10);
    actions->addWidget(new FeatureIcon(breaks, 32, banner));
    actions->addWidget(new AddButton(m_model, breaks, banner));
    actions->addStretch(1);
    texts->addLayout(actions);
    // The stretch gives the texts the spare width, while the orb keeps its fixed 140 and the gap
    // of 70 to its right.
    line->addLayout(texts, 1);
    auto *orb = new RestingOrb(banner);
    orb->setFixedSize(140, 140);
    orb->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(orb, 0, Qt::AlignVCenter);
    line->addSpacing(70);
    return banner;
}

QWidget *FeaturesPage::topPicks()
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("topPicks"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(header(QStringLiteral("Top Picks"), QStringLiteral("Where most people start."), box));
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(22);
    grid->setVerticalSpacing(0);
    // The leading :: is needed: inside this method a bare topPicks() would name the method itself.
    const QList<Feature> &picks = ::topPicks();
    for (int i = 0; i < picks.size(); ++i) {
        const Feature feature = picks[i];
        auto *item = new QWidget(box);
        // Counted from 1, like the number shown beside the icon.
        item->setObjectName(QStringLiteral("pick-") + QString::number(i + 1));
        auto *itemColumn = new QVBoxLayout(item);
        itemColumn->setContentsMargins(0, 0, 0, 0);
        itemColumn->setSpacing(0);
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 10, 0, 10);
        row->setSpacing(12);
        row->addWidget(new FeatureIcon(feature, 46, item));
        auto *number = themedLabel(QString::number(i + 1), 15, QFont::Bold, Theme::secondaryText(), item);
        // A fixed width keeps the texts in a column aligned, however wide the digit is.
        number->setFixedWidth(14);
        row->addWidget(number);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(themedLabel(feature.title(), 13, QFont::DemiBold, Theme::text(), item));
        auto *subtitle = themedLabel(feature.subtitle(), 11, QFont::Normal, Theme::secondaryText(), item);
        subtitle->setWordWrap(true);
        texts->addWidget(subtitle);
        row->addLayout(texts, 1);
        row->addSpacing(4);
        row->addWidget(new AddButton(m_model, feature, item));
        itemColumn->addLayout(row);
        // Items 0 to 5 fill the first two rows of three and get a line below them; from item 6 on
        // there is none, so a third row ends without one.
        if (i < 6) {
            auto *divider = new QWidget(item);
            divider->setObjectName(QStringLiteral("pickDivider"));
            divider->setFixedHeight(1);
            // HexArgb keeps the colour's alpha, which the plain "#rrggbb" form would drop.
            divider->setStyleSheet(QStringLiteral("background: %1;").arg(Theme::hairline().name(QColor::HexArgb)));
            auto *inset = new QHBoxLayout;
            // 72 is the icon's 46, the gap of 12 and the number's 14, so the line starts where the
            // number column ends.
            inset->setContentsMargins(72, 0, 0, 0);
            inset->addWidget(divider);
            itemColumn->addLayout(inset);
        }
        // Fills row by row: item 4 goes to row 1, column 1.
        grid->addWidget(item, i / 3, i % 3);
    }
    // Equal stretch shares the spare width evenly among the three columns.
    for (int c = 0; c < 3; ++c)
        grid->setColumnStretch(c, 1);
    column->addLayout(grid);
    return box;
}

// Builds the shelf for one entry of Shelf::all(): a heading and a row of store cards that can be
// wider than the page.
QWidget *FeaturesPage::shelf(int index)
{
    const Shelf &s = Shelf::all().at(index);
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("shelf-") + s.title);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(header(s.title, s.subtitle, box));
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 4);
    line->setSpacing(14);
    for (const Feature feature : s.features)
        line->addWidget(new StoreCard(m_model, feature, row));
    line->addStretch(1);
    auto *scroll = new QScrollArea(box);
    scroll->setObjectName(QStringLiteral("shelfScroll"));
    // The row gets its cards before this call, because a scroll area that doesn't resize its
    // widget takes over the size the widget has now.
    scroll->setWidget(row);
    // The row keeps its natural width, so cards that don't fit scroll sideways instead of being
    // squeezed.
    scroll->setWidgetResizable(false);
    makeQuietScrollArea(scroll);
    // Set after makeQuietScrollArea(), so these policies have the last word. Hiding the bars
    // doesn't stop scrolling with a wheel or touchpad.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Exactly the height of the row with its margins of 4 above and below, so nothing is left to
    // scroll up or down.
    scroll->setFixedHeight(row->sizeHint().height());
    column->addWidget(scroll);
    return box;
}

void FeaturesPage::setCategory(const QString &category)
{
    // A click on the pill that is already selected changes nothing, so the page isn't gone through
    // again.
    if (category == m_category)
        return;
    m_category = category;
    refresh();
}

// Works from m_category alone. With a category set, the banner and the picks go away and the shelf
// with that title is the one left.
void FeaturesPage::refresh()
{
    const bool all = m_category.isEmpty();
    m_banner->setVisible(all);
    m_picks->setVisible(all);
    for (int i = 0; i < m_shelves.size(); ++i)
        m_shelves[i]->setVisible(all || Shelf::all().at(i).title == m_category);
    for (QWidget *w : std::as_const(m_pills)) {
        // m_pills holds plain QWidget pointers, as CategoryPill is known in this file alone. The
        // cast is right because the constructor appends nothing but CategoryPills.
        auto *pill = static_cast<CategoryPill *>(w);
        const QString title = pill->text();
        // Without a category the All pill is selected and the shelf titles match nothing; with
        // one, All is off and the pill with that title is on.
        pill->selected = title == kAll ? all : title == m_category;
        pill->update();
    }
}
