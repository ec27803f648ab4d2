/*
 * Shows the setup as one page at a time, built from the model's current state and thrown away when
 * that state changes. A click on a card, pill or Next writes to the model, whose signals come back
 * to rebuild() or refresh(), and these make a new page through one of the five step functions. The
 * pages keep no answers of their own; the one choice held in the view is the open-at-login switch,
 * which finish() uses when the setup ends. Step functions make parts without a parent, header()
 * and stepColumn() adopt them, and rebuild() puts the page into the view's column.
 */
#include "ui/notch/NotchSetupView.h"

#include "app/AppModel.h"
#include "app/LookSettings.h"
#include "app/OpenAtLogin.h"
#include "look/ContinuousShapes.h"
#include "look/ControlPainting.h"
#include "look/Symbols.h"
#include "look/Theme.h"
#include "platform/LaunchHooks.h"
#include "platform/LoginItems.h"
#include "ui/controls/NotchSwitch.h"
#include "ui/controls/ThemedText.h"
#include "ui/notch/SetupCards.h"
#include "windows/FeatureShelves.h"
#include "windows/PlacementChoices.h"
#include "vocabulary/SetupAnswers.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace {

using Step = InterfaceState::SetupStep;

QLabel *note(const QString &text, QWidget *parent)
{
    // The parent may be null: stepColumn() adopts the notes that the steps hand to it.
    auto *label = themedLabel(text, 11.5, QFont::Normal, Theme::tertiaryText(), parent);
    label->setWordWrap(true);
    // The note keeps its lines; the cards above give way to it.
    QSizePolicy fixedLines = label->sizePolicy();
    fixedLines.setVerticalPolicy(QSizePolicy::Fixed);
    label->setSizePolicy(fixedLines);
    return label;
}

// "Back": faint text, no background.
class BackLabel final : public QAbstractButton
{
public:
    explicit BackLabel(QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(QStringLiteral("Back"));
        setObjectName(QStringLiteral("setupBack"));
        setCursor(Qt::PointingHandCursor);
        // Measured in the font paintEvent() draws with, plus 12 on each side. The text has to be
        // set before this line, and a change of font must be made in both places or the word no
        // longer fits its box.
        setFixedSize(QFontMetrics(Theme::font(12.5, QFont::Medium)).horizontalAdvance(text()) + 24, 24);
    }

protected:
    // QAbstractButton draws nothing itself and leaves this function pure virtual, so the word is
    // painted here.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setFont(Theme::font(12.5, QFont::Medium));
        p.setPen(Theme::secondaryText());
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

// A question of the questions step: symbol, text, and Yes / No.
class QuestionRow final : public QWidget
{
public:
    QuestionRow(const QString &symbol, const QString &question, std::optional<bool> answer,
                std::function<void(bool)> set, QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(40);
        auto *line = new QHBoxLayout(this);
        line->setContentsMargins(12, 0, 12, 0);
        line->setSpacing(10);
        auto *glyph = themedLabel(QString(symbolGlyph(symbol)), 12, QFont::DemiBold, Theme::secondaryText(), this);
        // Replaces the text font that themedLabel() was given: the glyph comes from the symbol
        // font, in the box size that goes with 12.
        glyph->setFont(symbolFont(symbolBoxSize(12)));
        glyph->setFixedWidth(18);
        line->addWidget(glyph);
        line->addWidget(themedLabel(question, 12.5, QFont::Medium, Theme::text(), this));
        line->addStretch(1);
        line->addSpacing(8);
        for (const bool value : {true, false}) {
            auto *pill = new AnswerPill(value ? QStringLiteral("Yes") : QStringLiteral("No"), this);
            // Compares an optional with a bool, so an unanswered question marks neither pill: an
            // empty optional equals neither true nor false.
            pill->selected = answer == value;
            // The click marks no pill here. It passes the answer on through set, and the row is
            // drawn anew when SetupAnswers::changed rebuilds the page.
            connect(pill, &QAbstractButton::clicked, this, [set, value] { set(value); });
            line->addWidget(pill);
            // Sets Yes and No 4 apart. The layout puts its own spacing of 10 between the two
            // pills, so the spacer after Yes is 4 - 10 = -6. It follows the row's spacing if that
            // changes.
            if (value)
                line->addSpacing(4 - line->spacing());
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(rect());
        // The fill goes first, so that the rim lies over its edge.
        p.fillPath(continuousRoundedRect(r, 12), QColor::fromRgbF(1, 1, 1, 0.03f));
        strokeInsideRoundedRect(p, r, 12, Theme::rim().brush(r), 1);
    }
};

} // namespace

NotchSetupView::NotchSetupView(AppModel &model, int headerHeight, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_headerHeight(headerHeight)
    , m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("notchSetup"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // The step signal goes straight to rebuild(), which does nothing if that step's page is
    // already up. The others go through refresh(), since they change what a page shows while the
    // step stays the same: the geometry, for one, decides the gap in the header and which
    // placement cards there are.
    connect(&model.interfaceState(), &InterfaceState::setupStepChanged, this, &NotchSetupView::rebuild);
    connect(&model.interfaceState(), &InterfaceState::setupStartedAtPlaceChanged, this, &NotchSetupView::refresh);
    connect(&model.shaping(), &SetupAnswers::changed, this, &NotchSetupView::refresh);
    connect(&model, &AppModel::featuresChanged, this, &NotchSetupView::refresh);
    connect(&model.look(), &LookSettings::placementAssigned, this, &NotchSetupView::refresh);
    connect(&model, &AppModel::geometryChanged, this, &NotchSetupView::refresh);
    // The model is already on some step, and no signal will announce it, so the first page is
    // built here.
    rebuild();
}

void NotchSetupView::refresh()
{
    // -1 stands for "no page built". Without it rebuild() would see the same step and leave the
    // page as it was.
    m_builtStep = -1;
    rebuild();
}

void NotchSetupView::rebuild()
{
    const int step = int(m_model.interfaceState().setupStep());
    if (step == m_builtStep && m_step)
        return;
    m_builtStep = step;
    if (m_step) {
        // The page is often replaced from inside a click on one of its own buttons, so deleting it
        // at once would destroy the sender while its signal still runs. deleteLater() waits for
        // the event loop; until then hide() keeps the old page from taking room in the column
        // beside the new one.
        m_step->hide();
        m_step->deleteLater();
    }
    // Each step needs a case here: until one assigns the new page, m_step still points at the page
    // about to be deleted.
    switch (m_model.interfaceState().setupStep()) {
    case Step::place:
        m_step = placementStep();
        break;
    case Step::role:
        m_step = roleStep();
        break;
    case Step::questions:
        m_step = questionsStep();
        break;
    case Step::starters:
        m_step = startersStep();
        break;
    case Step::features:
        m_step = featuresStep();
        break;
    }
    m_column->addWidget(m_step);
    m_step->show();
}

// Builds nothing itself: the changed step comes back through setupStepChanged to rebuild(). The
// cast checks no range, so callers pass int(Step::...).
void NotchSetupView::go(int step)
{
    m_model.interfaceState().setSetupStep(static_cast<Step>(step));
}

// Title and controls get the same stretch on either side of a fixed gap, which keeps the gap near
// the middle, under the notch, as long as each side fits its half. The gap is the notch's width
// plus 12: a notch 180 wide leaves 192. Without a notch the two halves meet.
QWidget *NotchSetupView::header(const QString &title, QWidget *controls)
{
    auto *row = new QWidget;
    row->setFixedHeight(m_headerHeight);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(4, 0, 0, 0);
    line->setSpacing(0);
    auto *label = themedLabel(title, 13, QFont::DemiBold, Theme::text(), row);
    label->setObjectName(QStringLiteral("setupTitle"));
    line->addWidget(label, 1);
    const NotchGeometry &geometry = m_model.geometry();
    if (geometry.hasNotch)
        line->addSpacing(int(std::lround(geometry.notchSize.width() + 12)));
    auto *right = new QHBoxLayout;
    right->addStretch(1);
    // The controls arrive without a parent; from here the row owns them.
    controls->setParent(row);
    right->addWidget(controls);
    line->addLayout(right, 1);
    return row;
}

namespace {

// The Back label (when wanted) and the white pill, 8 apart.
QWidget *backAndNext(const QString &nextTitle, std::function<void()> back, std::function<void()> next)
{
    auto *box = new QWidget;
    auto *line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    // An empty function means no Back label at all, so a caller leaves out Back by passing a
    // default std::function.
    if (back) {
        auto *label = new BackLabel(box);
        // The box is the context of the connection, so the callback goes when the page holding the
        // box is deleted.
        QObject::connect(label, &QAbstractButton::clicked, box, back);
        line->addWidget(label);
    }
    auto *pill = new WhitePill(nextTitle, box);
    pill->setObjectName(QStringLiteral("setupNext"));
    QObject::connect(pill, &QAbstractButton::clicked, box, next);
    line->addWidget(pill);
    return box;
}

// A grid of equal columns for the step's cards.
QGridLayout *cardGrid(QWidget *grid, int columns, int horizontal, int vertical)
{
    auto *layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(horizontal);
    layout->setVerticalSpacing(vertical);
    for (int c = 0; c < columns; ++c)
        layout->setColumnStretch(c, 1);
    return layout;
}

// Adopts the header row and the body widgets, in the order given, so callers may make them without
// a parent and must not delete them. The stretch at the end takes the spare height and keeps the
// rows together at the top.
QWidget *stepColumn(QWidget *headerRow, int spacing, QList<QWidget *> body)
{
    auto *page = new QWidget;
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    headerRow->setParent(page);
    column->addWidget(headerRow);
    for (QWidget *w : body) {
        w->setParent(page);
        column->addWidget(w);
    }
    column->addStretch(1);
    return page;
}

} // namespace

QWidget *NotchSetupView::placementStep()
{
    const NotchGeometry &g = m_model.geometry();
    auto *cards = new QWidget;
    auto *row = new QHBoxLayout(cards);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    const auto current = PlacementChoices::current(m_model.look().placement(), g.hasNotch, g.systemIsland);
    for (const PlacementChoices::Card &c : PlacementChoices::cards(g.hasNotch, g.systemIsland)) {
        auto *card = new SetupCard(SetupCard::Kind::placement, {}, c.title, c.detail, cards);
        // The name carries the choice's enum value, not the card's position in the row.
        card->setObjectName(QStringLiteral("placement-") + QString::number(int(c.choice)));
        card->setPreview(int(c.choice));
        card->setOn(c.choice == current);
        card->setAvailable(c.isAvailable);
        if (!c.isAvailable)
            card->setToolTip(c.detail);
        // Copied for the click, because c refers into a list that is gone once the loop ends.
        const auto choice = c.choice;
        connect(card, &QAbstractButton::clicked, this, [this, choice] {
            // The geometry is read again at the click, so the choice is turned into a placement
            // for the screen as it is then.
            const NotchGeometry &geometry = m_model.geometry();
            const NotchPlacement wanted = PlacementChoices::placementFor(choice, geometry.hasNotch, geometry.systemIsland);
            // Picking the placement already in use sets nothing.
            if (wanted != m_model.look().placement())
                m_model.look().setPlacement(wanted);
        });
        row->addWidget(card);
    }
    auto *next = new WhitePill(QStringLiteral("Next"));
    next->setObjectName(QStringLiteral("setupNext"));
    connect(next, &QAbstractButton::clicked, this, [this] { go(int(Step::role)); });
    return stepColumn(header(QStringLiteral("Where should Ombrel live?"), next), 10,
                      {cards, note(QStringLiteral("It moves as you pick. You can change it later in Customize Notch."), nullptr)});
}

QWidget *NotchSetupView::roleStep()
{
    SetupAnswers &answers = m_model.shaping();
    auto *grid = new QWidget;
    QGridLayout *layout = cardGrid(grid, 4, 8, 8);
    int i = 0;
    for (const Persona persona : Persona::allCases()) {
        auto *card = new SetupCard(SetupCard::Kind::role, persona.symbol(), persona.title(), persona.detail(), grid);
        card->setObjectName(QStringLiteral("role-") + persona.rawValue());
        card->setOn(answers.personas().contains(persona));
        connect(card, &QAbstractButton::clicked, this, [this, persona] { m_model.shaping().toggle(persona); });
        // Fills the grid row by row, four to a row: the sixth card, i = 5, lands in row 1, column
        // 1.
        layout->addWidget(card, i / 4, i % 4);
        ++i;
    }
    std::function<void()> back;
    // Back is offered just when the setup began at the placement step; otherwise this is the first
    // page and back stays empty.
    if (m_model.interfaceState().setupStartedAtPlace())
        back = [this] { go(int(Step::place)); };
    QWidget *controls = backAndNext(QStringLiteral("Next"), back, [this] {
        // Runs before the step moves, so the questions page is built from answers that already
        // have their defaults.
        m_model.shaping().fillDefaults();
        go(int(Step::questions));
    });
    return stepColumn(header(QStringLiteral("What do you do?"), controls), 8,
                      {grid, note(QStringLiteral("Pick one or more. Ombrel sets itself up for it; you can change anything later."), nullptr)});
}

QWidget *NotchSetupView::questionsStep()
{
    SetupAnswers &a = m_model.shaping();
    auto *list = new QWidget;
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    // The setters capture this pointer by value. It points at the model's own answers, not at
    // anything local to this function, so it still holds when a pill is clicked later.
    SetupAnswers *answers = &a;
    const struct
    {
        const char *symbol;
        const char *question;
        std::optional<bool> answer;
        std::function<void(bool)> set;
    } rows[] = {
        {"calendar", "Are your days full of meetings?", a.meetings(), [answers](bool v) { answers->setMeetings(v); }},
        {"repeat", "Do some things repeat every month?", a.monthly(), [answers](bool v) { answers->setMonthly(v); }},
        {"timer", "Would focus timers and breaks help?", a.focus(), [answers](bool v) { answers->setFocus(v); }},
    };
    int n = 0;
    for (const auto &r : rows) {
        auto *row = new QuestionRow(QString::fromLatin1(r.symbol), QString::fromUtf8(r.question), r.answer, r.set, list);
        // Numbered in table order, from question-0: a question put in between renames those after
        // it.
        row->setObjectName(QStringLiteral("question-") + QString::number(n++));
        column->addWidget(row);
    }
    QWidget *controls = backAndNext(QStringLiteral("Next"), [this] { go(int(Step::role)); }, [this] {
        // With nothing to offer, the starters page is skipped and the setup is applied here, which
        // otherwise happens on leaving that page. A featuresChanged that comes after the step has
        // moved rebuilds the features page, so it still shows the applied set.
        if (m_model.shaping().offeredStarters().isEmpty()) {
            go(int(Step::features));
            m_model.applySetup();
        } else {
            go(int(Step::starters));
        }
    });
    return stepColumn(header(QStringLiteral("A few quick ones"), controls), 8, {list});
}

QWidget *NotchSetupView::startersStep()
{
    SetupAnswers &a = m_model.shaping();
    auto *grid = new QWidget;
    QGridLayout *layout = cardGrid(grid, 2, 8, 6);
    const QList<Starter> offered = a.offeredStarters();
    for (int i = 0; i < offered.size(); ++i) {
        const Starter &s = offered[i];
        auto *row = new SetupCard(SetupCard::Kind::starter, {}, s.title, s.scheduleLabel(), grid);
        row->setObjectName(QStringLiteral("starter-") + QString::number(i));
        // Ticks are kept by title, not by position, so two offered starters with the same title
        // would be ticked and cleared together.
        row->setOn(a.starters().contains(s.title));
        const QString title = s.title;
        connect(row, &QAbstractButton::clicked, this, [this, title] { m_model.shaping().toggleStarter(title); });
        layout->addWidget(row, i / 2, i % 2);
    }
    // The count is of the ticked starters still offered: a title left from other roles adds nothing.
    const int chosen = int(a.chosenStarters().size());
    // "Add 3" with three ticked, "Skip" with none. Both run the same steps below, so skipping
    // still applies the rest of the setup.
    QWidget *controls = backAndNext(chosen > 0 ? QStringLiteral("Add ") + QString::number(chosen) : QStringLiteral("Skip"),
                                    [this] { go(int(Step::questions)); },
                                    [this] {
                                        // Applied before the step moves, so the features page is
                                        // first built from the model after this call. That page
                                        // has no Back label to return here.
                                        m_model.applySetup();
                                        go(int(Step::features));
                                    });
    return stepColumn(header(QStringLiteral("Start with a few of these?"), controls), 8,
                      {grid, note(QStringLiteral("They go into Monthly Routines and This Week. Tick the ones you want."), nullptr)});
}

QWidget *NotchSetupView::featuresStep()
{
    auto *controls = new QWidget;
    auto *line = new QHBoxLayout(controls);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    auto *login = new QWidget(controls);
    auto *loginLine = new QHBoxLayout(login);
    loginLine->setContentsMargins(0, 0, 0, 0);
    loginLine->setSpacing(7);
    auto *toggle = new NotchSwitch(login);
    toggle->setObjectName(QStringLiteral("setupOpenAtLogin"));
    // The switch starts from the view's own member and writes back to it. Turning a feature on or
    // off replaces this whole page, and a value kept in the switch alone would be lost with it.
    // Set before the connection, it does not call back while the page is being built.
    toggle->setOn(m_openAtLogin);
    connect(toggle, &QAbstractButton::toggled, this, [this](bool on) { m_openAtLogin = on; });
    loginLine->addWidget(toggle);
    loginLine->addWidget(themedLabel(QStringLiteral("Open at login"), 12, QFont::Normal, Theme::secondaryText(), login));
    line->addWidget(login);
    auto *done = new WhitePill(QStringLiteral("Done"), controls);
    done->setObjectName(QStringLiteral("setupDone"));
    connect(done, &QAbstractButton::clicked, this, &NotchSetupView::finish);
    line->addWidget(done);

    auto *grid = new QWidget;
    QGridLayout *layout = cardGrid(grid, 4, 8, 5);
    int i = 0;
    for (const Feature feature : Feature::allCases()) {
        auto *card = new SetupCard(SetupCard::Kind::feature, feature.symbol(), storeCardTitle(feature), {}, grid);
        card->setObjectName(QStringLiteral("setupFeature-") + feature.rawValue());
        card->setToolTip(feature.subtitle());
        card->setOn(m_model.features().contains(feature));
        // Asks the model at the click which way to turn the feature, not the card.
        connect(card, &QAbstractButton::clicked, this,
                [this, feature] { m_model.setFeature(feature, !m_model.features().contains(feature)); });
        layout->addWidget(card, i / 4, i % 4);
        ++i;
    }
    // A feature turned on here may not fit the notch: the setup says so at once.
    const QList<Feature> left = featuresLeftOut(m_model.features(), m_model.visibleTabs(), m_model.shownTabs());
    for (const Feature feature : left) {
        // Finds the card by the object name given in the loop above, so both must build it the
        // same way. The new help text replaces the feature's subtitle; a feature without a card is
        // passed over.
        if (auto *card = grid->findChild<QWidget *>(QStringLiteral("setupFeature-") + feature.rawValue()))
            card->setToolTip(QStringLiteral("Hidden \u00B7 The notch is full"));
    }
    QLabel *full = note(leftOutNote(left), nullptr);
    full->setObjectName(QStringLiteral("setupNotchFull"));
    setLabelColor(full, Theme::amber());
    full->setVisible(!left.isEmpty());
    return stepColumn(header(QStringLiteral("Your Ombrel \u00B7 change anything"), controls), 8, {grid, full});
}

void NotchSetupView::finish()
{
    LoginItems *items = m_model.services().loginItems.get();
    QString error;
    bool failed = false;
    // Without a login item service, or on a separate settings suite, the switch has no effect:
    // nothing is changed, failed stays false and no notice appears.
    if (items && !LaunchHooks::settingsSuite()) {
        // Any status but enabled counts as off. The login item is touched just when the switch
        // differs from it, so a switch left on for an item already enabled makes no call.
        const bool enabled = items->status() == LoginItems::Status::enabled;
        if (enabled != m_openAtLogin) {
            OpenAtLogin login(*items, QCoreApplication::applicationFilePath());
            if (!login.setOpenAtLogin(m_openAtLogin, &error))
                failed = true;
        }
    }
    m_model.finishSetup();
    // The setup still ends; the person hears that the login item stayed as it was.
    if (failed)
        m_model.notices().showToast(QStringLiteral("Couldn't change Open at login: ") + error, Notice::Tone::attention, 6);
}
