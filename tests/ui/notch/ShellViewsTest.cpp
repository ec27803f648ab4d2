/*
 * Drives the notch's real widgets through a NotchShell built on a test model, and checks window
 * flags, geometry, tab pages, toasts, painting and input at the top of the screen and at its left
 * and right edges. Each test makes the model first and the shell second, because the shell is
 * constructed from the model, then acts through the controller, the model or synthetic Qt events.
 * Two clocks matter: springs and fades run in real time and are awaited with settled(), while the
 * lifetime of a toast moves only when a test advances the fixture's clock. Between steps settle()
 * drains the event queue, so that queued layout and deletions have happened before anything is
 * read.
 */
#include "NotchTestSupport.h"
#include "SessionFixtures.h"
#include "app/Notices.h"
#include "ui/ambient/NoticeBubble.h"

#include "ui/TabPages.h"
#include "ui/notch/EdgePanel.h"
#include "ui/notch/EdgeNotice.h"
#include "ui/notch/EdgeRootView.h"
#include "ui/notch/ExpandedNotchView.h"
#include "ui/notch/HeaderBar.h"
#include "ui/notch/NotchPanel.h"
#include "ui/notch/NotchRootView.h"
#include "ui/notch/NotchShell.h"
#include "ui/notch/PanelToast.h"
#include "notch/NotchController.h"
#include "ui/notch/QuitAsk.h"
#include "ui/notch/TabButton.h"
#include "ui/notch/TabContent.h"
#include "ui/notch/VerticalTabBar.h"
#include "platform/Defaults.h"
#include "store/TrayStore.h"
#include "assistant/AgentMonitor.h"
#include "ui/ambient/AgentGlyphs.h"
#include "ui/ambient/GlyphSpinner.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QFile>
#include <QGraphicsEffect>
#include <QKeyEvent>
#include <QMimeData>
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Delivers queued events without waiting for time to pass. It is enough for posted layout and
// deleteLater, but not for an animation, which needs settled().
void settle()
{
    // Handling one event may post another, for instance a deletion that triggers a new layout, so
    // a few rounds are run instead of one.
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        // processEvents called outside a running event loop leaves deleteLater objects alive, so
        // their deletion is requested here by name. Checks that a page or view is gone depend on
        // it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Waits for the springs and fades of the views, which run on the real clock.
bool settled(const std::function<bool()> &done)
{
    // The condition is tested at once and then again and again until it holds; after 5000 ms of
    // real time the result is false. Each try calls settle() first, so the condition sees widgets
    // after their pending deletions.
    return QTest::qWaitFor([&] {
        settle();
        return done();
    }, 5000);
}

// Owns the shell for one test. The model comes from the base fixture and has to outlive the shell.
class ShellViewsTest : public NotchTest
{
protected:
    void TearDown() override
    {
        // The shell goes before the base fixture tears down, since it was built from the model.
        // The settle() after it lets widgets queued with deleteLater die while the model is still
        // there.
        shell.reset();
        settle();
        NotchTest::TearDown();
    }

    NotchShell &makeShell()
    {
        // The assignment constructs the new shell before it destroys an old one. Tests that build
        // several in a loop therefore reset shell and settle before they make the next model.
        shell = std::make_unique<NotchShell>(*model, makeTabPage, services());
        settle();
        return *shell;
    }

    // Needs makeShell() to have run, since it dereferences shell.
    NotchRootView *root() const { return shell->panel()->rootView(); }

    std::unique_ptr<NotchShell> shell;
};

TEST_F(ShellViewsTest, TheClosedPanelLetsClicksThroughAndItsHoverWindowLiesOverTheNotch)
{
    AppModel &m = makeModel();
    NotchShell &s = makeShell();
    NotchPanel *panel = s.panel();
    const Qt::WindowFlags flags = panel->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    // The window type is a value spread over several bits that overlap with other types, so it is
    // masked out and compared whole instead of being tested as a flag.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(panel->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(panel->isVisible());
    // The window has its full open size even while the notch is closed, centred on a screen 1440
    // wide: (1440 - 748) / 2 = 346. Only what is drawn in it changes, which is why it must let
    // clicks through when closed.
    EXPECT_EQ(panel->geometry(), QRect(346, 0, 748, 260));
    EXPECT_TRUE(panel->passesClicks());
    EXPECT_FALSE(panel->acceptsFocus());
    EXPECT_TRUE(s.hoverWindow()->isVisible());
    // The closed hover area has fractional coordinates; toAlignedRect() rounds outward to the
    // smallest whole rectangle that contains it, and the window is expected to do the same.
    EXPECT_EQ(s.hoverWindow()->geometry(), m.closedNotch().closedHoverRect().toAlignedRect());

    // No settle() follows: clicks and the hover window have to switch inside expand() itself,
    // without waiting for the body to grow.
    s.controller().expand(std::nullopt, false);
    EXPECT_FALSE(panel->passesClicks());
    EXPECT_FALSE(s.hoverWindow()->isVisible());
    EXPECT_TRUE(panel->isVisible()) << "the panel never hides";

    s.controller().collapse();
    EXPECT_TRUE(panel->passesClicks());
    EXPECT_TRUE(s.hoverWindow()->isVisible());
}

TEST_F(ShellViewsTest, AFileDroppedOnTheClosedNotchJoinsTheTray)
{
    AppModel &m = makeModel();
    NotchShell &s = makeShell();
    const QString path = homeDir() + QStringLiteral("/Dropped.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("dropped");
    file.close();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QWidget *hover = s.hoverWindow();
    // The event keeps a plain pointer to the mime data, so data has to live until the drop further
    // down has been delivered. Both events start out ignored, so isAccepted() proves that a
    // handler took them.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(hover, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(m.interfaceState().isExpanded()) << "the drag opens the tray";
    EXPECT_EQ(m.interfaceState().tab(), NotchTab::tray);
    // The drop lands where the drag is, even before the panel is under the pointer.
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, {});
    QApplication::sendEvent(hover, &drop);
    EXPECT_TRUE(drop.isAccepted());
    ASSERT_EQ(m.roots().tray().items().size(), 1);
    EXPECT_EQ(m.roots().tray().items().first().path, path);
}

TEST_F(ShellViewsTest, TheBodyGrowsFromTheClosedIslandToTheOpenNotchAndBack)
{
    AppModel &m = makeModel();
    makeShell();
    const ClosedShape closed = m.closedNotch().closedShape();
    // The last of the five values is 5 in the closed and in the open body alike; the other four
    // come from the closed shape.
    EXPECT_EQ(root()->body(), (NotchBody{closed.width, closed.height, closed.topRadius, closed.bottomRadius, 5}));
    EXPECT_EQ(root()->expanded(), nullptr);

    shell->controller().expand(std::nullopt, false);
    // body() is what is drawn now and targetBody() where the spring is heading, so the target can
    // be read right after expand(). With a width of 720 and a top radius of 14 on both sides, 720
    // + 2 × 14 = 748 fills the window.
    EXPECT_EQ(root()->targetBody(), (NotchBody{720, 260, 14, 32, 5}));
    ASSERT_NE(root()->expanded(), nullptr);
    // The content has the size of the whole window from the start and does not grow with the body.
    // While the body is smaller a mask clips it, and that mask must be gone at the end.
    EXPECT_EQ(root()->expanded()->geometry(), QRect(0, 0, 748, 260));
    EXPECT_NE(root()->expanded()->header(), nullptr);
    ASSERT_TRUE(settled([&] { return root()->body() == root()->targetBody(); }));
    EXPECT_TRUE(root()->expanded()->mask().isEmpty()) << "settled, the content is no longer clipped";

    shell->controller().collapse();
    // Closing keeps the expanded view alive until the shrinking is over, so both its removal and
    // the closed width are awaited.
    ASSERT_TRUE(settled([&] { return root()->expanded() == nullptr && root()->body().width == closed.width; }));
}

TEST_F(ShellViewsTest, TheOpenNotchHasTheHeaderOverThePageAndTheIslandsPadding)
{
    AppModel &m = makeModel();
    makeShell();
    shell->controller().expand(std::nullopt, false);
    ExpandedNotchView *view = root()->expanded();
    ASSERT_NE(view, nullptr);
    settled([&] { return root()->body() == root()->targetBody(); });
    // Island style on a screen without a notch: 32 points at the sides, 5 at the top, a
    // 36-point header, and 8 points between it and the page.
    EXPECT_EQ(view->header()->geometry(), QRect(32, 5, 748 - 64, 36));
    // Worked out, the page starts at y = 5 + 36 + 8 = 49, is 748 - 64 = 684 wide, and is 260 - 49
    // - 14 = 197 high, the 14 being left free at the foot.
    EXPECT_EQ(view->content()->geometry(), QRect(32, 5 + 36 + 8, 748 - 64, 260 - 5 - 36 - 8 - 14));

    // Setting up takes the place of header and page while the same expanded view stays, so the
    // pointer obtained above is still good.
    m.interfaceState().setIsSettingUp(true);
    EXPECT_FALSE(view->header()->isVisible());
    EXPECT_FALSE(view->content()->isVisible());
}

TEST_F(ShellViewsTest, EachTabShowsItsPageOrItsTitleAndAPageStartsFreshWhenItComesBack)
{
    AppModel &m = makeModel(allFeaturesBut(), {HomeBlock::note, HomeBlock::todos});
    // The content is tested alone, without shell or panel. As a local it is destroyed at the end
    // of the test body, before the fixture tears down the model it refers to.
    TabContent content(m, makeTabPage);
    content.resize(684, 189);
    content.show();
    settle();

    // Exactly one of pageName and title is meant to be set in a row; a null pageName selects the
    // check for a label that carries the title.
    struct Case
    {
        NotchTab tab;
        const char *pageName; // the page's objectName, or nothing for a title
        const char *title;
    };
    const Case cases[] = {
        {NotchTab::home, "homeView", nullptr},
        {NotchTab::routines, "routinesView", nullptr},
        {NotchTab::reminders, "remindersView", nullptr},
        {NotchTab::note, "noteCard", nullptr},
        {NotchTab::calculator, "calculatorView", nullptr},
        {NotchTab::toggles, "togglesView", nullptr},
        {NotchTab::textGrab, "textGrabView", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tab.rawValue().toStdString());
        m.interfaceState().setTab(c.tab);
        settle();
        ASSERT_NE(content.page(), nullptr);
        EXPECT_EQ(content.pageTab(), c.tab);
        // Each page carries its tab's raw value as a dynamic property, so page and tab can be
        // matched without knowing the widget's class.
        EXPECT_EQ(content.page()->property("notchTab").toString(), c.tab.rawValue());
        EXPECT_EQ(content.page()->geometry(), content.rect());
        if (c.pageName) {
            EXPECT_EQ(content.page()->objectName(), c.pageName);
        } else {
            auto *label = qobject_cast<QLabel *>(content.page());
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->text(), c.title);
        }
    }

    m.interfaceState().setTab(NotchTab::home);
    // A QPointer turns null when its object is deleted. Comparing addresses would prove nothing,
    // because a new page could be allocated where the old one was.
    QPointer<QWidget> first = content.page();
    m.interfaceState().setTab(NotchTab::note);
    m.interfaceState().setTab(NotchTab::home);
    settle();
    EXPECT_TRUE(first.isNull()) << "switching away discarded the page";
    EXPECT_NE(content.page(), nullptr);

    // A selected tab that is hidden shows the first shown tab's page; notes asked for with no
    // update waiting change nothing.
    m.interfaceState().setTab(NotchTab::reminders);
    // Hiding the selected tab must move the page on at once: pageTab() is read with no settle() in
    // between.
    m.tabArrangement().setHidden({NotchTab::reminders});
    EXPECT_EQ(content.pageTab(), m.shownTabs().first());
    m.interfaceState().setShowsUpdateNotes(true);
    EXPECT_EQ(content.pageTab(), m.shownTabs().first());
}

TEST_F(ShellViewsTest, TheQuitQuestionLiesOverThePageAndAClickBesideItWithdrawsIt)
{
    AppModel &m = makeModel();
    TabContent content(m, makeTabPage);
    content.resize(684, 189);
    content.show();
    settle();
    m.setAskingQuit(true);
    settle();
    QWidget *overlay = content.quitOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->geometry(), content.rect());
    auto *ask = overlay->findChild<QuitAsk *>();
    ASSERT_NE(ask, nullptr);
    // Both right() values are the last column inside their rectangle, and the overlay starts at x
    // = 0, so they compare directly although one is in the overlay's coordinates.
    EXPECT_EQ(ask->geometry().right(), overlay->rect().right()) << "at the top trailing corner";
    EXPECT_EQ(ask->y(), 2);

    QWidget *page = content.page();
    bool pageClicked = false;
    // Records a mouse press that arrives at the page and lets it go on by returning false, so
    // watching does not change what the click does.
    struct Spy : QObject
    {
        bool *hit;
        explicit Spy(bool *h) : hit(h) {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::MouseButtonPress)
                *hit = true;
            return false;
        }
    } spy(&pageClicked);
    page->installEventFilter(&spy);
    // The point (20, 150) is at the left and far down, away from the question in the top right
    // corner, so the press hits the bare overlay. It has to withdraw the question and end there,
    // not fall through to the page.
    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(20, 150));
    EXPECT_FALSE(m.askingQuit());
    EXPECT_FALSE(pageClicked);
    page->removeEventFilter(&spy);
}

TEST_F(ShellViewsTest, EscapeAndMenusReachTheControllerFromAnyWindowOfTheApp)
{
    AppModel &m = makeModel();
    makeShell();
    shell->controller().expand(std::nullopt, false);
    settle();

    // The menu has no parent and knows nothing of the shell, so counting it takes a watch over the
    // whole application. popup() returns at once, where exec() would block the test in a loop of
    // its own.
    QMenu menu;
    menu.addAction(QStringLiteral("One"));
    menu.popup(QPoint(500, 100));
    settle();
    EXPECT_EQ(shell->controller().tracker().openMenus(), 1);
    menu.hide();
    settle();
    EXPECT_EQ(shell->controller().tracker().openMenus(), 0);

    // Escape at any widget of the panel closes the notch, and goes no further.
    QWidget *target = root()->expanded();
    ASSERT_NE(target, nullptr);
    // sendEvent() delivers synchronously and takes no ownership, so the event may live on the
    // stack. Its result tells whether the key was handled.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_TRUE(QCoreApplication::sendEvent(target, &press));
    EXPECT_FALSE(m.interfaceState().isExpanded());
}

// Counts the timer events the whole app receives while it is installed.
class TimerEvents final : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Counts without consuming: the base class returns false, so the timers still do their
        // work while being watched.
        if (event->type() == QEvent::Timer)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

TEST_F(ShellViewsTest, TheOpenPanelUnderAPointerAtRestRunsNoTimer)
{
    AppModel &m = makeModel();
    // expand(std::nullopt) names no tab, so the panel opens on the one selected here.
    m.interfaceState().setTab(NotchTab::note);
    makeShell();
    shell->controller().expand(std::nullopt, false);
    ASSERT_TRUE(settled([&] { return root()->body() == root()->targetBody(); }));
    // Past the content's fade-in.
    QTest::qWait(800);
    ASSERT_TRUE(m.interfaceState().isExpanded());

    TimerEvents timers;
    // A filter on the application object sees the events of every object in the main thread. It
    // goes in only after the spring and the fade have ended, since their own timers would be
    // counted too.
    qApp->installEventFilter(&timers);
    // Half a second is the window of observation: a timer left repeating every 100 ms would be
    // counted about five times.
    QTest::qWait(500);
    qApp->removeEventFilter(&timers);
    EXPECT_EQ(timers.count, 0) << "something wakes the open panel while nothing happens";
    EXPECT_TRUE(m.interfaceState().isExpanded());
}

// Qt's warnings while it lives, with the places of widgets drawn through an effect of their own
// inside another one's (Qt begins a second painter on the outer effect's picture for them).
class PaintWarnings
{
public:
    // A Qt message handler is a plain function with no object behind it, so the state is static.
    // Only one instance may live at a time, as a second one would clear the list and overwrite the
    // handler to restore.
    PaintWarnings() { s_seen.clear(); s_previous = qInstallMessageHandler(&PaintWarnings::handle); }
    ~PaintWarnings() { qInstallMessageHandler(s_previous); }
    QStringList seen() const { return s_seen; }

    static bool draws(const QWidget *w) { return w->graphicsEffect() && w->graphicsEffect()->isEnabled(); }

    // For each visible descendant with an active effect, walks up its parents to the nearest one
    // that also has an active effect and notes the pair once. The result is empty when no effect
    // lies inside another.
    static QStringList nestedEffects(QWidget *top)
    {
        QStringList found;
        for (QWidget *w : top->findChildren<QWidget *>()) {
            if (!draws(w) || !w->isVisibleTo(top))
                continue;
            for (QWidget *up = w->parentWidget(); up; up = up->parentWidget()) {
                // This test comes before the comparison with top, so an effect on top itself
                // counts as an outer one; nothing above top is looked at.
                if (draws(up)) {
                    found.append(QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('/') + w->objectName()
                                 + QStringLiteral(" in ") + QString::fromLatin1(up->metaObject()->className()));
                    break;
                }
                if (up == top)
                    break;
            }
        }
        return found;
    }

    // Effects switched off, of widgets that show.
    static int resting(QWidget *top)
    {
        // Zero means that each effect on a showing widget is switched on. Widgets without an
        // effect do not count.
        int count = 0;
        for (QWidget *w : top->findChildren<QWidget *>())
            count += w->graphicsEffect() && !w->graphicsEffect()->isEnabled() && w->isVisibleTo(top) ? 1 : 0;
        return count;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        // Takes out just the warnings that start with QPainter. Everything else goes to the
        // handler that was there before, so other messages are still reported as usual.
        if (type == QtWarningMsg && text.startsWith(QLatin1String("QPainter")))
            s_seen.append(text);
        else if (s_previous)
            s_previous(type, context, text);
    }
    static inline QStringList s_seen;
    static inline QtMessageHandler s_previous = nullptr;
};

TEST_F(ShellViewsTest, EveryTabFadesInWithOnePainterAtATime)
{
    AppModel &m = makeModel(allFeaturesBut(), {HomeBlock::note, HomeBlock::todos});
    makeShell();
    PaintWarnings warnings;
    for (const NotchTab tab : m.shownTabs()) {
        SCOPED_TRACE(tab.rawValue().toStdString());
        m.interfaceState().setTab(tab);
        shell->controller().expand(tab, false);
        // Drawn as the screen draws it, half way into the content's fade.
        QTest::qWait(160);
        // repaint() paints before it returns, unlike update(), so a QPainter warning caused by
        // this stage of the fade is recorded now.
        shell->panel()->repaint();
        EXPECT_EQ(PaintWarnings::nestedEffects(shell->panel()).join(", ").toStdString(), "");
        // Once the content shows in full, its own effects (dimmed tiles) are back.
        const int restingDuring = PaintWarnings::resting(shell->panel());
        QTest::qWait(300);
        EXPECT_EQ(PaintWarnings::resting(shell->panel()), 0) << restingDuring << " rested during the fade";
        shell->controller().collapse();
        // The expanded view must be gone before the next round; otherwise the next tab would open
        // in a view still closing and not begin its own fade.
        ASSERT_TRUE(settled([&] { return !m.interfaceState().isExpanded() && !root()->expanded(); }));
    }
    EXPECT_EQ(warnings.seen().join("\n").toStdString(), "");
}

TEST_F(ShellViewsTest, AClickIntoATextFieldOfThePanelLetsItTakeTheKeyboard)
{
    AppModel &m = makeModel();
    m.interfaceState().setTab(NotchTab::note);
    makeShell();
    shell->controller().expand(std::nullopt, false);
    settled([&] { return root()->body() == root()->targetBody(); });
    // The editor is found by its object name, and found after the body has come to rest, so that
    // the click lands on its final place.
    auto *editor = shell->panel()->findChild<QPlainTextEdit *>(QStringLiteral("noteEditor"));
    ASSERT_NE(editor, nullptr);
    // Opening the panel alone must not make it take the keyboard from the application the user is
    // typing in; that waits for a click into a field.
    EXPECT_FALSE(shell->panel()->acceptsFocus());
    // A text edit is a scroll area, and its viewport is the widget that receives mouse events, so
    // the click goes there.
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(shell->panel()->acceptsFocus());

    shell->controller().collapse();
    EXPECT_FALSE(shell->panel()->acceptsFocus()) << "closing handed the keyboard back";
}

class EdgeViewsTest : public ShellViewsTest
{
protected:
    // Stores the placement settings before the model is made, so that the model starts with them.
    // Written afterwards, they would depend on the model noticing the change.
    AppModel &edgeModel(const char *placement, bool hidden)
    {
        Defaults::suite().setString("notchPlacement", placement);
        Defaults::suite().setBoolean("edgeHidden", hidden);
        return makeModel();
    }
};

// The fields and buttons of the panel that are on screen, in the panel's coordinates.
QList<QRect> controlsOf(QWidget *panel)
{
    QList<QRect> found;
    for (QWidget *w : panel->findChildren<QWidget *>()) {
        // QTextEdit and QPlainTextEdit are not related by inheritance, so both have to be asked
        // for.
        const bool control = qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w)
            || qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w);
        // isVisibleTo(panel) leaves out controls on hidden parents, and the size check those a
        // layout has squeezed to nothing; neither can be covered by a toast.
        if (control && w->isVisibleTo(panel) && w->width() > 0 && w->height() > 0)
            found.append(QRect(w->mapTo(panel, QPoint(0, 0)), w->size()));
    }
    return found;
}

// The closed notch's bubble is out of sight while the panel is open: a toast from an action in
// the panel shows for as long as it lasts, under the open body at the notch (the panel grows for
// it) and in room the page makes at its foot at an edge, over none of the panel's fields and
// buttons ("Add a to-do" among them).
TEST_F(EdgeViewsTest, AToastOverTheOpenPanelCoversNoFieldOrButton)
{
    for (const char *placement : {"automatic", "right"}) {
        SCOPED_TRACE(placement);
        // The shell of the previous placement has to be gone before makeModel() replaces the model
        // it was built from.
        shell.reset();
        settle();
        Defaults::suite().setString("notchPlacement", placement);
        AppModel &m = makeModel(allFeaturesBut(), {HomeBlock::note, HomeBlock::todos});
        makeShell();
        // The root has an edge view only when the notch sits at a screen edge, so its presence
        // selects the expectations for the rest of the round.
        const bool atEdge = root()->edgeView() != nullptr;
        shell->controller().expand(NotchTab::home, false);
        ASSERT_TRUE(settled([&] {
            return atEdge ? root()->edgeView()->pillRect() == root()->edgeView()->targetPillRect()
                          : root()->body() == root()->targetBody();
        }));
        // Measured with the notch open and no toast yet, despite the name; it is the height the
        // window has to return to at the end.
        const int closedHeight = shell->panel()->height();
        // Guards the loop further down, which would pass without checking anything if no controls
        // were found.
        const QList<QRect> before = controlsOf(shell->panel());
        ASSERT_FALSE(before.isEmpty());

        m.notices().showToast(QStringLiteral("Archive saved to Downloads"), Notice::Tone::success, 5);
        settle();
        NoticeBubble *bubble = atEdge ? root()->edgeView()->panel()->toast()->bubble() : root()->bubble();
        ASSERT_NE(bubble, nullptr);
        ASSERT_TRUE(settled([&] { return bubble->isVisibleTo(shell->panel()); }));
        EXPECT_EQ(bubble->notice().text, "Archive saved to Downloads");
        const QRect shown(bubble->mapTo(shell->panel(), QPoint(0, 0)), bubble->size());
        EXPECT_TRUE(shell->panel()->rect().contains(shown)) << "inside the panel's window";
        // The controls are collected again, because at an edge the page moves them up to make room
        // for the toast.
        for (const QRect &control : controlsOf(shell->panel()))
            EXPECT_FALSE(control.intersects(shown))
                << "the toast covers a control at " << control.x() << "," << control.y() << " " << control.width()
                << "×" << control.height();
        if (atEdge) {
            EXPECT_EQ(shell->panel()->height(), closedHeight) << "the edge panel keeps its height";
        } else {
            EXPECT_GE(shown.top(), int(root()->body().height)) << "under the open body";
            EXPECT_EQ(shell->panel()->height(), closedHeight + int(NotchController::toastExtra));
            EXPECT_TRUE(root()->drawnRegion().contains(shown.center())) << "a window cut to what it draws keeps it";
        }

        clock.advance(5000);
        settle();
        EXPECT_FALSE(atEdge ? root()->edgeView()->panel()->toast()->bubble() : root()->bubble()) << "it ends with the toast";
        // The window does not shrink together with the toast but after a delay on the same test
        // clock, so that delay has to be advanced as well before the height is compared.
        clock.advance(NotchController::shrinkDelayMs);
        EXPECT_EQ(shell->panel()->height(), closedHeight);
    }
}

TEST_F(EdgeViewsTest, AnIdleHiddenHandleShowsOnlyARimAndANoticeBringsItOut)
{
    AppModel &m = edgeModel("right", true);
    makeShell();
    EdgeRootView *edge = root()->edgeView();
    ASSERT_NE(edge, nullptr);
    // The window stands flush with the right edge of a 1440-wide screen: 1440 - 772 = 668.
    EXPECT_EQ(shell->panel()->geometry(), QRect(1440 - 772, 210, 772, 440));
    EXPECT_TRUE(edge->isTucked());
    // Tucked in, the handle's left side is at 772 - 5 = 767, so 5 points of it remain inside the
    // window. The hover window is 15 wide, which makes the rim easier to reach than to see.
    EXPECT_DOUBLE_EQ(edge->targetPillRect().left(), 772 - 5);
    EXPECT_FALSE(edge->notice()->isVisible());
    EXPECT_EQ(shell->hoverWindow()->width(), 15);

    m.notices().showToast(QStringLiteral("Ombrel 2.0 is here · open the notch to update"), Notice::Tone::normal, 5);
    settle();
    EXPECT_FALSE(edge->isTucked());
    // Brought out, the handle is 36 wide and ends 4 points before the screen edge, at x = 732. It
    // is centred in the window's height: 191 + 58 / 2 = 220, half of 440.
    EXPECT_EQ(edge->targetPillRect(), QRectF(772 - 4 - 36, 191, 36, 58));
    EXPECT_EQ(shell->hoverWindow()->width(), 46);
    ASSERT_TRUE(settled([&] { return edge->pillRect() == edge->targetPillRect(); }));
    ASSERT_TRUE(edge->notice()->isVisible());
    const QRect bubble = edge->notice()->geometry();
    EXPECT_LE(bubble.width(), EdgeNotice::maxWidth);
    EXPECT_GE(bubble.height(), 58);
    // QRect::right() is the last column inside, so one is added to get the true edge: 772 - 4 - 36
    // - 8 = 724.
    EXPECT_EQ(bubble.right() + 1, 772 - 4 - 36 - 8) << "8 points left of the handle";
    // Without a compositor the window keeps what it draws: the bubble's rounded shape.
    EXPECT_TRUE(edge->drawnRegion().contains(bubble.center()));
    for (const QPoint corner : {bubble.topLeft(), bubble.topRight(), bubble.bottomLeft(), bubble.bottomRight()})
        EXPECT_FALSE(edge->drawnRegion().contains(corner));
    EXPECT_FALSE(edge->notice()->shownLines().isEmpty());

    // The toast was posted for 5 seconds, so 5000 ms on the test clock end it, and the handle
    // tucks itself in again without any pointer involved.
    clock.advance(5000);
    settle();
    EXPECT_TRUE(edge->isTucked());
    EXPECT_FALSE(edge->notice()->isVisible());
}

// A one-time notice is spent by being on screen, not by being posted: by the bubble under the
// top notch or beside the edge handle.
TEST_F(EdgeViewsTest, AOneTimeNoticeIsSpentOnlyOnceABubbleHasShownIt)
{
    for (const char *placement : {"automatic", "right"}) {
        AppModel &m = edgeModel(placement, false);
        makeShell();
        int seen = 0;
        // The callback runs when the notice has been shown, and counts into a variable of this
        // round.
        m.notices().showOnceToast(QStringLiteral("New in the notch: Calculator"), Notice::Tone::normal, 12,
                                  [&seen] { ++seen; });
        EXPECT_TRUE(settled([&] { return seen > 0; })) << placement;
        // The wait ends at the first call; one more round of events gives a wrong second call the
        // chance to show before the count is compared with 1.
        settle();
        EXPECT_EQ(seen, 1) << placement;
        shell.reset();
        settle();
    }
}

// While a coding agent works, its glyph shows in the edge panel's tab bar, above the settings
// and quit buttons; when it is done the row goes.
TEST_F(EdgeViewsTest, TheTabBarShowsTheAgentsGlyphsWhileTheyWork)
{
    using namespace sessionfixtures;
    AppModel &m = edgeModel("left", false);
    makeShell();
    shell->controller().expand(std::nullopt, false);
    ASSERT_NE(root()->edgeView()->panel(), nullptr);
    VerticalTabBar *bar = root()->edgeView()->panel()->tabBar();
    AgentGlyphs *glyphs = bar->agentGlyphs();
    ASSERT_NE(glyphs, nullptr);
    EXPECT_FALSE(glyphs->isVisibleTo(bar)) << "no agent works";

    writeLive("a.json", live("a", ownPid(), "busy"));
    // Rescans directly, so the test does not depend on when a change in the folder would be
    // noticed.
    m.agents().claude().rescan();
    settle();
    ASSERT_TRUE(m.agentsActive());
    EXPECT_TRUE(glyphs->isVisibleTo(bar));
    EXPECT_EQ(glyphs->spinners().size(), 1);
    // The glyphs and the buttons may have different parents, so each position is mapped into the
    // bar's coordinates before they are compared.
    const QRect row(glyphs->mapTo(bar, QPoint(0, 0)), glyphs->size());
    const QWidget *settings = bar->findChild<QWidget *>(QStringLiteral("settingsButton"));
    ASSERT_NE(settings, nullptr);
    EXPECT_LE(row.bottom(), settings->mapTo(bar, QPoint(0, 0)).y()) << "above the settings button";
    EXPECT_GT(row.top(), bar->buttons().last()->mapTo(bar, QPoint(0, 0)).y()) << "below the tabs";

    QFile::remove(ClaudeSessions::liveFolder() + "/a.json");
    m.agents().claude().rescan();
    settle();
    EXPECT_FALSE(glyphs->isVisibleTo(bar));
}

TEST_F(EdgeViewsTest, TheOpenEdgePanelPutsTheTabBarAgainstTheScreenEdge)
{
    for (const char *side : {"left", "right"}) {
        SCOPED_TRACE(side);
        shell.reset();
        settle();
        AppModel &m = edgeModel(side, false);
        makeShell();
        EdgeRootView *edge = root()->edgeView();
        ASSERT_NE(edge, nullptr);
        EXPECT_FALSE(edge->isTucked());
        shell->controller().expand(std::nullopt, false);
        EdgePanel *panel = edge->panel();
        ASSERT_NE(panel, nullptr);
        ASSERT_TRUE(settled([&] { return edge->pillRect() == edge->targetPillRect(); }));
        const bool left = QLatin1String(side) == QLatin1String("left");
        // The panel is 8 points narrower than the 772-point window, and the free strip lies on the
        // screen edge's side: at x = 0 for the left edge, from 764 on for the right.
        EXPECT_EQ(panel->geometry(), left ? QRect(8, 0, 764, 440) : QRect(0, 0, 764, 440));
        VerticalTabBar *bar = panel->tabBar();
        EXPECT_EQ(bar->width(), 44);
        if (left)
            EXPECT_EQ(bar->x(), 0);
        else
            EXPECT_EQ(bar->geometry().right(), panel->width() - 1);
        // The page keeps 14 points to the top and to the side away from the tab bar. At the left
        // edge its last column is therefore 764 - 1 - 14 = 749.
        const QRect page = panel->content()->geometry();
        EXPECT_EQ(page.top(), 14);
        if (left)
            EXPECT_EQ(page.right(), panel->width() - 1 - 14);
        else
            EXPECT_EQ(page.left(), 14);
        EXPECT_EQ(bar->buttons().size(), m.shownTabs().size());
        EXPECT_LE(bar->buttons().size(), 12);
        EXPECT_NE(bar->findChild<QWidget *>(QStringLiteral("settingsButton")), nullptr);
        EXPECT_NE(bar->findChild<QWidget *>(QStringLiteral("powerButton")), nullptr);
        // The button exists even without an update and is merely hidden, so its visibility is
        // checked and not its absence.
        EXPECT_FALSE(bar->findChild<QWidget *>(QStringLiteral("updateInfoButton"))->isVisibleTo(bar))
            << "no update waits";
        EXPECT_EQ(root()->expanded(), nullptr) << "no notch body at an edge";
    }
}

} // namespace
