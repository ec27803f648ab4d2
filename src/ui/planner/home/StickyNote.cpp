/*
 * Shows the current workspace's note in a small frameless window that stays above others.
 * StickyNoteView draws the glass, edits the note and lets its header drag the window; its dock
 * button calls back into the controller. StickyNoteController builds the window in open(),
 * discards it in close(), and records both the floating flag and the window's frame in Defaults,
 * from which restore() and open() bring them back. m_panel is non-null just while a window exists,
 * and the event filter and saveFrame() depend on that.
 */
#include "ui/planner/home/StickyNote.h"

#include "app/AppModel.h"
#include "look/ContinuousShapes.h"
#include "look/Theme.h"
#include "ui/controls/SymbolButton.h"
#include "ui/controls/ThemedText.h"
#include "ui/planner/home/NoteCard.h"
#include "planner/home/StickyNoteRules.h"
#include "platform/Defaults.h"
#include "platform/DesktopCompositing.h"
#include "platform/LaunchHooks.h"
#include "store/NoteStore.h"
#include "store/WorkspaceData.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QSizeGrip>
#include <QVBoxLayout>
#include <QWindow>

namespace {

constexpr qreal kCorner = 16;
constexpr int kSpacing = 2;
constexpr int kHeaderHeight = 30;
constexpr int kHeaderLeading = 14;
constexpr int kHeaderTrailing = 8;
constexpr int kHeaderSpacing = 6;
constexpr qreal kSymbolSize = 10.5;
constexpr qreal kTitleSize = 11;
constexpr QSize kDockFrame(22, 20);
constexpr qreal kDockSymbol = 11;
constexpr qreal kDockResting = 0.45;
constexpr int kEditorSide = 9;
constexpr int kEditorBottom = 8;
constexpr int kGripSize = 14;

} // namespace

// --- StickyNoteView ------------------------------------------------------------------------------

StickyNoteView::StickyNoteView(AppModel &model, std::function<void()> dock, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("stickyNote"));
    setAttribute(Qt::WA_Hover);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kSpacing);

    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("stickyHeader"));
    m_header->setFixedHeight(kHeaderHeight);
    m_header->setCursor(Qt::OpenHandCursor);
    // Mouse events on the header go through eventFilter() below, which turns a left press into a
    // window move.
    m_header->installEventFilter(this);
    auto *header = new QHBoxLayout(m_header);
    header->setContentsMargins(kHeaderLeading, 0, kHeaderTrailing, 0);
    header->setSpacing(kHeaderSpacing);
    auto *symbol = new SymbolButton(QStringLiteral("note.text"), kSymbolSize, QSize(14, 14), m_header);
    // Symbol and title let the mouse through, so a press on them reaches the header and can start
    // a move. The dock button keeps its own clicks.
    symbol->setAttribute(Qt::WA_TransparentForMouseEvents);
    header->addWidget(symbol);
    m_title = themedLabel(QString(), kTitleSize, QFont::DemiBold, Theme::secondaryText(), m_header);
    m_title->setObjectName(QStringLiteral("stickyTitle"));
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    header->addWidget(m_title);
    header->addStretch(1);
    header->addSpacing(4);
    m_dock = new SymbolButton(QStringLiteral("pip.enter"), kDockSymbol, kDockFrame, m_header);
    m_dock->setObjectName(QStringLiteral("stickyDock"));
    m_dock->setToolTip(QStringLiteral("Back to the notch"));
    m_dock->setOpacity(kDockResting);
    // The callback is copied into the slot, as the constructor's parameter is gone by the time of
    // a click. It may be empty, and calling an empty std::function throws.
    connect(m_dock, &QAbstractButton::clicked, this, [dock] {
        if (dock)
            dock();
    });
    header->addWidget(m_dock);
    layout->addWidget(m_header);

    m_editor = new NoteEditor(model.currentSpace()->note(), this);
    auto *editorBox = new QVBoxLayout;
    editorBox->setContentsMargins(kEditorSide, 0, kEditorSide, kEditorBottom);
    editorBox->addWidget(m_editor);
    layout->addLayout(editorBox, 1);

    // A frameless window has no border to resize it by.
    m_grip = new QSizeGrip(this);
    m_grip->setObjectName(QStringLiteral("stickyResize"));
    m_grip->setFixedSize(kGripSize, kGripSize);
    m_grip->setStyleSheet(QStringLiteral("background: transparent;"));

    connect(&model, &AppModel::workspaceChanged, this, [this] {
        m_editor->setNote(m_model.currentSpace()->note());
        updateTitle();
    });
    connect(&model, &AppModel::workspacesChanged, this, &StickyNoteView::updateTitle);
    updateTitle();
}

QString StickyNoteView::title() const
{
    return m_title->text();
}

void StickyNoteView::updateTitle()
{
    // The text depends on the number of workspaces as well as on the current title, which is why
    // both workspaceChanged and workspacesChanged lead here.
    m_title->setText(stickyNoteTitle(static_cast<int>(m_model.workspaces().size()), m_model.workspace().title));
}

void StickyNoteView::paintEvent(QPaintEvent *)
{
    // Dark glass clipped to the rounded shape, with a light rim inside its edge.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = QRectF(rect());
    painter.fillPath(continuousRoundedRect(shape, kCorner), QColor::fromRgbF(0.06, 0.07, 0.1, 0.92));
    const ThemeGradient rim({{0.0, QColor::fromRgbF(1, 1, 1, 0.55)}, {0.5, QColor::fromRgbF(1, 1, 1, 0.1)},
                             {1.0, QColor::fromRgbF(1, 1, 1, 0.28)}});
    // A stroke 1 wide is centred on its path. Moving the path in by 0.5 keeps the whole rim inside
    // the widget, and the radius shrinks to 15.5 so that its corners stay parallel to the fill's.
    QPen pen(rim.brush(shape), 1);
    painter.setPen(pen);
    painter.drawPath(continuousRoundedRect(shape.adjusted(0.5, 0.5, -0.5, -0.5), kCorner - 0.5));
}

void StickyNoteView::enterEvent(QEnterEvent *)
{
    m_hovering = true;
    m_dock->setOpacity(1);
}

void StickyNoteView::leaveEvent(QEvent *)
{
    m_hovering = false;
    m_dock->setOpacity(kDockResting);
}

void StickyNoteView::resizeEvent(QResizeEvent *)
{
    // The grip floats over the bottom right corner outside the layout, 2 pixels from both edges,
    // and must be raised or the editor could cover it.
    m_grip->move(width() - kGripSize - 2, height() - kGripSize - 2);
    m_grip->raise();
}

bool StickyNoteView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_header)
        return QWidget::eventFilter(watched, event);
    // The window to move is the top-level panel, not this view, which merely fills it.
    QWidget *win = window();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        // The window manager moves the window where it can; elsewhere the header follows the
        // pointer itself.
        if (win->windowHandle() && win->windowHandle()->startSystemMove())
            return true;
        // The pointer's distance from the window's corner, held for the whole drag. A press at
        // (500, 300) on a window at (420, 290) stores (80, 10); moving the pointer to (530, 320)
        // then puts the window at (450, 310).
        m_moveFrom = mouse->globalPosition().toPoint() - win->pos();
        return true;
    }
    case QEvent::MouseMove:
        if (m_moveFrom) {
            win->move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - *m_moveFrom);
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        // Ends just a drag that was started here; other releases pass on.
        if (m_moveFrom) {
            m_moveFrom.reset();
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// --- StickyNoteController ------------------------------------------------------------------------

StickyNoteController::StickyNoteController(AppModel &model, QObject *parent)
    : QObject(parent)
    , m_model(model)
{
}

StickyNoteController::~StickyNoteController()
{
    // The panel has no parent widget, so nothing else deletes it. Unlike close(), this leaves the
    // stored floating flag as it is, so a note still floating at exit is opened again by
    // restore().
    if (m_panel) {
        saveFrame();
        delete m_panel;
    }
}

void StickyNoteController::toggle(bool floating)
{
    // Without the note feature a request to float ends in close(), which also clears the stored
    // flag.
    if (floating && m_model.features().contains(Feature::note))
        open();
    else
        close();
}

void StickyNoteController::restore()
{
    // Either source is enough to ask for the note, but toggle() still checks the feature.
    if (Defaults::suite().boolean(floatingKey) || LaunchHooks::noteFloating())
        toggle(true);
}

void StickyNoteController::open()
{
    // An existing panel is reused: a second open() merely shows and raises it, without resetting
    // its frame.
    if (!m_panel) {
        auto *panel = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        panel->setObjectName(QStringLiteral("stickyPanel"));
        panel->setWindowTitle(QStringLiteral("Quick Note"));
        panel->setAttribute(Qt::WA_TranslucentBackground);
        // Appearing must not take the keyboard focus from the window the person is working in.
        panel->setAttribute(Qt::WA_ShowWithoutActivating);
        panel->setMinimumSize(kStickyNoteMinWidth, kStickyNoteMinHeight);
        auto *layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
        // Guarded so that a callback outliving the controller does nothing instead of using a
        // dangling pointer.
        QPointer<StickyNoteController> self(this);
        layout->addWidget(new StickyNoteView(m_model, [self] {
            if (self)
                self->toggle(false);
        }, panel));

        QRect frame(0, 0, kStickyNoteWidth, kStickyNoteHeight);
        const auto saved = parseStickyNoteFrame(Defaults::standard().string(frameKey).value_or(QString()));
        bool onScreen = false;
        // Overlapping one screen's available area is enough. A frame saved at x = 2000 on a second
        // monitor is rejected when just a screen 1920 wide remains, and the note then opens at its
        // first position instead of out of reach.
        if (saved) {
            for (const QScreen *screen : QGuiApplication::screens())
                onScreen = onScreen || screen->availableGeometry().intersects(*saved);
        }
        if (saved && onScreen)
            frame = *saved;
        else if (const QScreen *screen = QGuiApplication::primaryScreen())
            frame = stickyNoteFirstFrame(screen->availableGeometry());
        panel->setGeometry(frame);
        // Installed after the frame is set, and m_panel is assigned before show(): Qt delivers the
        // resize of a hidden widget when it is first shown, and eventFilter() recognises the panel
        // by comparing it with m_panel.
        panel->installEventFilter(this);
        m_panel = panel;
    }
    m_panel->show();
    m_panel->raise();
    // Two records of one fact: the interface state serves the running app, such as the button in
    // NoteCard, and the stored flag serves restore() at the next start. close() resets both.
    m_model.interfaceState().setNoteFloatingState(true);
    Defaults::suite().setBoolean(floatingKey, true);
}

void StickyNoteController::close()
{
    // Asks the store to save before the window goes. This happens even when no panel is open.
    if (WorkspaceData *space = m_model.currentSpace())
        space->note().saveNow();
    if (m_panel) {
        // Has to come before m_panel is cleared, because saveFrame() does nothing without a panel.
        saveFrame();
        m_panel->removeEventFilter(this);
        m_panel->hide();
        // Deletion is postponed because close() may be running inside a click on the panel's own
        // dock button, which an immediate delete would destroy during its signal. Hiding first
        // makes the note vanish at once, and clearing m_panel lets the next open() build a new
        // window.
        m_panel->deleteLater();
        m_panel = nullptr;
    }
    m_model.interfaceState().setNoteFloatingState(false);
    Defaults::suite().setBoolean(floatingKey, false);
}

void StickyNoteController::saveFrame()
{
    if (m_panel)
        Defaults::standard().setString(frameKey, stickyNoteFrameText(m_panel->geometry()));
}

bool StickyNoteController::eventFilter(QObject *watched, QEvent *event)
{
    // The mask follows the size, so it is rebuilt on each resize; a mere move leaves it valid.
    if (watched == m_panel && event->type() == QEvent::Resize && !desktopComposites()) {
        // With nothing composing the desktop the see-through corners would show black: the
        // window keeps only its rounded shape.
        const QPainterPath shape = continuousRoundedRect(QRectF(m_panel->rect()), kCorner);
        m_panel->setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }
    // Stores the frame during use as well as on closing. The event is not consumed, so the panel
    // still handles it.
    if (watched == m_panel && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        saveFrame();
    return QObject::eventFilter(watched, event);
}
