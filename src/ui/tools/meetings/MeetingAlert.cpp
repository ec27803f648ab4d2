/*
 * Puts a full-screen card over each screen for a meeting and takes it down again. A calendar or
 * feature change queues one evaluation, which asks the rules for a due meeting and hands it to
 * show; that builds the covers, takes the keyboard and arms the closing timer. The card knows
 * nothing of the windows: its buttons and keys call back into join or close. The list of covers is
 * the state that matters, since an empty list means no alert is up, even while old covers still
 * fade.
 */
#include "ui/tools/meetings/MeetingAlert.h"

#include "app/AppModel.h"
#include "look/ContinuousShapes.h"
#include "look/LineClamp.h"
#include "look/Theme.h"
#include "platform/UrlOpener.h"
#include "tools/meetings/CalendarStore.h"
#include "tools/meetings/MeetingAlertRules.h"
#include "ui/controls/ColorDot.h"
#include "ui/controls/PillButton.h"
#include "ui/controls/ThemedText.h"
#include "ui/controls/CoverWindow.h"
#include "ui/controls/FlowField.h"

#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

namespace {

constexpr qint64 kSecondMs = 1000;
constexpr int kPadding = 40;
constexpr int kTitleMaxWidth = 900;
constexpr int kTitleLines = 2;

} // namespace

MeetingAlertScreen::MeetingAlertScreen(const Meeting &meeting, std::function<void(const QUrl &)> join,
                                       std::function<void()> dismiss, QWidget *parent)
    : QWidget(parent)
    , m_meeting(meeting)
    , m_join(std::move(join))
    , m_dismiss(std::move(dismiss))
{
    setObjectName(QStringLiteral("meetingAlertScreen"));
    auto *stack = new QStackedLayout(this);
    stack->setStackingMode(QStackedLayout::StackAll);
    auto *field = new FlowField(this);
    auto *faded = new QGraphicsOpacityEffect(field);
    faded->setOpacity(0.7);
    field->setGraphicsEffect(faded);

    auto *card = new QWidget(this);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(18);
    column->addStretch(1);

    auto *statusRow = new QHBoxLayout;
    statusRow->setSpacing(8);
    statusRow->addStretch(1);
    statusRow->addWidget(new ColorDot(9, meeting.color.value_or(Theme::blue()), card), 0, Qt::AlignVCenter);
    m_status = themedLabel(QString(), 17, QFont::Medium, Theme::secondary(), card);
    m_status->setFont(monospacedDigitsFont(17, QFont::Medium));
    m_status->setObjectName(QStringLiteral("alertStatus"));
    statusRow->addWidget(m_status);
    statusRow->addStretch(1);
    column->addLayout(statusRow);

    m_title = themedLabel(meeting.title, 54, QFont::DemiBold, Theme::primary(), card);
    m_title->setObjectName(QStringLiteral("alertTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    // The label's own text may be cut and broken into lines, so the full title is kept here for
    // assistive technology.
    m_title->setAccessibleName(meeting.title);
    // Runs before the widget has a real size, so only the 900 limit applies; resizeEvent fits the
    // title again once the width is known.
    fitTitle();
    column->addWidget(m_title, 0, Qt::AlignHCenter);

    QLabel *times = themedLabel(MeetingAlertRules::timeLine(meeting), 16, QFont::Normal, Theme::tertiary(), card);
    times->setObjectName(QStringLiteral("alertTimeLine"));
    column->addWidget(times, 0, Qt::AlignHCenter);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 14, 0, 0);
    buttons->setSpacing(12);
    buttons->addStretch(1);
    // Decides the buttons, the hint and which button gets the true flag: Join with a link,
    // otherwise OK, the same one that Return triggers. The Join callback reads the link from
    // m_meeting, the card's own copy, so it does not depend on the caller's meeting.
    const bool hasLink = meeting.joinURL.has_value();
    if (hasLink) {
        auto *joinButton = new PillButton(QStringLiteral("Join"), QStringLiteral("video.fill"), true,
                                          [this] { m_join(*m_meeting.joinURL); }, card);
        joinButton->setObjectName(QStringLiteral("alertJoin"));
        buttons->addWidget(joinButton);
    }
    auto *dismissButton = new PillButton(hasLink ? QStringLiteral("Dismiss") : QStringLiteral("OK"), QString(), !hasLink,
                                         [this] { m_dismiss(); }, card);
    dismissButton->setObjectName(QStringLiteral("alertDismiss"));
    buttons->addWidget(dismissButton);
    buttons->addStretch(1);
    column->addLayout(buttons);

    QLabel *hint = themedLabel(hasLink ? QStringLiteral("Return joins \u00b7 Esc dismisses") : QStringLiteral("Esc dismisses"),
                               11.5, QFont::Normal, Theme::tertiary(), card);
    hint->setObjectName(QStringLiteral("alertHint"));
    hint->setContentsMargins(0, 4, 0, 0);
    column->addWidget(hint, 0, Qt::AlignHCenter);
    column->addStretch(1);

    stack->addWidget(field);
    stack->addWidget(card);
    // With StackAll both layers stay visible and the current one is raised, so this keeps the card
    // above the moving field.
    stack->setCurrentWidget(card);
    setFocusPolicy(Qt::StrongFocus);
    // Fills the status now, so the first layout already measures real text and not an empty label.
    tick();
}

QString MeetingAlertScreen::statusText() const
{
    return m_status->text();
}

void MeetingAlertScreen::fitTitle()
{
    // As wide as the title needs, up to 900 and the screen's width inside the padding; broken
    // into its lines here, at most two, the second cut after a whole word when the title goes
    // on, so the label is exactly as tall as they are and clips none of them.
    const QString &title = m_meeting.title;
    const int needed = QFontMetrics(m_title->font()).horizontalAdvance(title) + 8;
    int room = kTitleMaxWidth;
    // Before the first resize width() is only a default and must not narrow the title. Afterwards
    // an 800 wide screen leaves 800 - 80 = 720, so a title that needs 1000 is broken at 720.
    if (width() > 2 * kPadding && testAttribute(Qt::WA_Resized))
        room = std::min(room, width() - 2 * kPadding);
    const int titleWidth = std::max(1, std::min(needed, room));
    m_title->setText(clampedLines(title, m_title->font(), titleWidth, kTitleLines, LineCut::atWordEnd)
                         .join(QLatin1Char('\n')));
    // Its lines set its width; it asks no more of the screen than one point, so a narrow
    // screen can still take the card and break the title anew for its width.
    m_title->setMinimumWidth(1);
    m_title->setMaximumWidth(titleWidth);
}

void MeetingAlertScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitTitle();
}

void MeetingAlertScreen::tick()
{
    m_status->setText(MeetingAlertRules::statusText(m_meeting.start, Clock::instance().now()));
}

void MeetingAlertScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    scheduleTick();
}

void MeetingAlertScreen::scheduleTick()
{
    // Redrawn every second while on screen.
    tick();
    // Each run arms the next one, so the chain lasts until hideEvent cancels it. The guarded
    // pointer keeps a late callback from touching a deleted card.
    QPointer<MeetingAlertScreen> self(this);
    m_tick.start(kSecondMs, [self] {
        if (self)
            self->scheduleTick();
    });
}

void MeetingAlertScreen::hideEvent(QHideEvent *event)
{
    m_tick.cancel();
    QWidget::hideEvent(event);
}

void MeetingAlertScreen::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The default button: Join with a link, else OK.
        if (m_meeting.joinURL)
            m_join(*m_meeting.joinURL);
        else
            m_dismiss();
        return;
    }
    // The base class ignores the key, so Escape travels on to the parent widget; swallowing it
    // here would keep it from the cover's onEscape.
    QWidget::keyPressEvent(event);
}

MeetingAlert::MeetingAlert(AppModel &model, std::unique_ptr<WindowFocus> focus, QObject *parent)
    : QObject(parent)
    , m_model(model)
    , m_focus(focus ? std::move(focus) : makeSystemWindowFocus())
{
    connect(&model.calendar(), &CalendarStore::changed, this, &MeetingAlert::queueEvaluation);
    connect(&model, &AppModel::featuresChanged, this, &MeetingAlert::queueEvaluation);
    // A window of ours that comes up under the alert (the welcome window at a first start) must
    // not keep the keys, or Escape would go to a window nobody can see.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *window) {
        // A null window means that no window of this application has the focus, so the keys are
        // not pulled back from another program.
        if (!window || m_windows.isEmpty())
            return;
        // Focus on any of the covers is fine. Without this check, takeKeys activating the first
        // cover would itself count as a change to answer.
        for (const auto &cover : std::as_const(m_windows)) {
            if (cover && cover->windowHandle() == window)
                return;
        }
        // Once the focus change has settled, or it would undo this one.
        QTimer::singleShot(0, this, &MeetingAlert::takeKeys);
    });
    // Runs directly, not queued, so a meeting already due gets its alert during construction.
    evaluate();
}

MeetingAlert::~MeetingAlert()
{
    // The covers have no owner but this list. Those already gone read as null, which delete
    // accepts.
    for (const auto &window : std::as_const(m_windows))
        delete window.data();
}

QList<CoverWindow *> MeetingAlert::windows() const
{
    QList<CoverWindow *> out;
    for (const auto &window : m_windows) {
        if (window)
            out.append(window);
    }
    return out;
}

void MeetingAlert::queueEvaluation()
{
    if (m_queued)
        return;
    // Folds a burst of signals into one check: three changes before the event loop turns lead to
    // one evaluate. The flag is cleared before evaluating, so a change raised during the check
    // queues another.
    m_queued = true;
    QTimer::singleShot(0, this, [this] {
        m_queued = false;
        evaluate();
    });
}

// Passing time alone triggers nothing here: the check runs at construction and after a calendar or
// feature signal. The ids in m_shown go to the rules, which choose the meeting.
void MeetingAlert::evaluate()
{
    if (!MeetingAlertRules::isEnabled() || !m_model.features().contains(Feature::meetings))
        return;
    const CalendarStore &calendar = m_model.calendar();
    if (auto due = MeetingAlertRules::dueMeeting(calendar.today(), calendar.now(), m_shown))
        show(*due);
}

void MeetingAlert::show(const Meeting &meeting)
{
    // Recorded before the check for open windows, so a meeting that falls due under another alert
    // counts as shown too.
    m_shown.insert(meeting.id);
    if (!m_windows.isEmpty())
        return; // an alert on screen swallows the next one
    // Must be read before the covers are activated, or the alert would later give the focus back
    // to itself.
    m_previousWindow = m_focus->focusedWindow();
    const auto screens = QGuiApplication::screens();
    for (QScreen *screen : screens) {
        auto *window = new CoverWindow(screen->geometry(), screen);
        window->setObjectName(QStringLiteral("meetingCover"));
        // The covers and cards can outlive this object's interest in them, so their callbacks hold
        // a guarded pointer and do nothing once it is gone.
        QPointer<MeetingAlert> self(this);
        window->onEscape = [self] {
            if (self)
                self->close();
        };
        window->setContent(new MeetingAlertScreen(
            meeting, [self](const QUrl &url) { if (self) self->join(url); },
            [self] { if (self) self->close(); }));
        // Made transparent before it is shown, so the fade starts from nothing and no opaque frame
        // flashes up.
        window->setWindowOpacity(0);
        window->cover();
        m_windows.append(window);
    }
    if (m_windows.isEmpty())
        return;
    takeKeys();

    fadeCoverWindows(m_windows, 0.0, 1.0, fadeInMs, this);

    const QDateTime now = Clock::instance().now();
    QPointer<MeetingAlert> self(this);
    // Counted from the same instant that closeAt was given, so the delay and the rule agree on
    // what now is.
    m_closeTimer.start(now.msecsTo(MeetingAlertRules::closeAt(meeting.start, now)), [self] {
        if (self)
            self->close();
    });
}

// Only one window can have the keyboard, so the first cover gets it, and its content gets the
// widget focus that makes Return reach the card's keyPressEvent.
void MeetingAlert::takeKeys()
{
    CoverWindow *first = m_windows.isEmpty() ? nullptr : m_windows.first().data();
    if (!first)
        return;
    first->activateWindow();
    if (first->content())
        first->content()->setFocus(Qt::ActiveWindowFocusReason);
}

void MeetingAlert::close()
{
    m_closeTimer.cancel();
    if (m_windows.isEmpty())
        return;
    // Emptying the list first makes a second close, such as Escape during the fade, return early.
    // It also stops the focus handler from pulling the keys back when the previous window is
    // activated below.
    const QList<QPointer<CoverWindow>> taken = std::exchange(m_windows, {});
    fadeCoverWindows(taken, 1.0, 0.0, fadeOutMs, this);
    // A close can start inside a click or key handler of one of these very windows, so they are
    // not deleted on the spot. The wait of 400 ms outlasts the 350 ms fade.
    QTimer::singleShot(orderOutMs, this, [taken] {
        for (const auto &window : taken) {
            if (!window)
                continue;
            window->hide();
            window->setContent(nullptr);
            window->deleteLater();
        }
    });
    if (m_previousWindow) {
        m_focus->activate(*m_previousWindow);
        m_previousWindow.reset();
    }
}

void MeetingAlert::join(const QUrl &url)
{
    // Only web links open; the app that opens the link keeps the focus.
    if (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))
        m_model.services().urlOpener->open(url);
    // Cleared before close, which would otherwise activate the old window over the app that opens
    // the link. A link with another scheme still closes the alert, but opens nothing.
    m_previousWindow.reset();
    close();
}

// Skips the enabled and feature checks and does not pass m_shown on, so it can show a meeting
// whose alert has already appeared.
void MeetingAlert::showNext()
{
    const CalendarStore &calendar = m_model.calendar();
    if (auto next = MeetingAlertRules::nextMeeting(calendar.today(), calendar.tomorrowFirst(), calendar.now()))
        show(*next);
}
