/*
 * Builds the browser column's widgets once in the constructor and from then on fills them from the
 * state of the TeamBrowser it holds by reference. Clicks and typed addresses go to that browser,
 * and its signals come back through refresh, fillTabs, placePage and placePopup. The page views
 * are borrowed: they are parented into the column while shown, and unparented when another takes
 * their place or the panel dies. A page is fetched only while the panel is visible, so showEvent
 * does the placing that a hidden panel skipped.
 */
#include "ui/team/BrowserPanel.h"

#include "platform/FileReveal.h"
#include "team/browser/BrowserEngineLoader.h"
#include "team/browser/TeamBrowser.h"
#include "ui/controls/GlassPill.h"
#include "ui/controls/SymbolButton.h"

#include <QAction>
#include <QDesktopServices>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

QColor white(double opacity)
{
    QColor c(Qt::white);
    c.setAlphaF(opacity);
    return c;
}

// The size is scaled by 1.25 and rounded to whole pixels: 11 gives 13.75 and so 14 pixels, 12
// gives 15.
QFont panelFont(qreal size, QFont::Weight weight = QFont::Normal)
{
    QFont f;
    f.setPixelSize(qRound(size * 1.25));
    f.setWeight(weight);
    return f;
}

// The pixmap holds frame times ratio real pixels but is drawn in logical units: a 14 by 14 frame
// at ratio 2 has 28 by 28 pixels. The ratio has to be set before the painter opens, and the fill
// is needed because a new pixmap's content is undefined.
QPixmap symbolPixmap(const QString &name, qreal size, const QColor &color, const QSize &frame, qreal ratio)
{
    QPixmap pixmap(frame * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    drawHomeSymbol(painter, QRectF(QPointF(0, 0), QSizeF(frame)), name, size, color);
    return pixmap;
}

// The button shows a symbol and no text, so the tip doubles as its name for a screen reader. A
// caller whose tip is a longer description sets its own accessible name afterwards, as the options
// button does.
SymbolButton *toolButton(const QString &symbol, const QString &tip, QWidget *parent)
{
    auto *button = new SymbolButton(symbol, 11.5, QSize(26, 26), parent);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setColor(white(0.92));
    return button;
}

void setEnabledLook(SymbolButton *button, bool enabled)
{
    button->setEnabled(enabled);
    button->setColor(white(enabled ? 0.92 : 0.28));
}

// One chip of the tab strip: its label and close button on a capsule; a click selects the tab,
// a middle click closes it.
class TabChip final : public QWidget
{
public:
    // Keeps the tab's id, not the tab: fillTabs throws the chips away and makes new ones when the
    // tabs change. The active look is fixed at construction for the same reason.
    TabChip(TeamBrowser &browser, const TeamBrowser::Tab &tab, bool active, QWidget *parent)
        : QWidget(parent)
        , m_browser(browser)
        , m_id(tab.id)
        , m_active(active)
    {
        setFixedHeight(24);
        setCursor(Qt::PointingHandCursor);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(9, 0, 4, 0);
        row->setSpacing(4);
        auto *label = new QLabel(this);
        label->setFont(panelFont(11));
        const QString text = TeamBrowser::tabLabel(tab);
        // A label wider than 140 pixels is cut with an ellipsis at its end; the tooltip keeps the
        // full text.
        label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, 140));
        label->setToolTip(text);
        label->setMaximumWidth(140);
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, white(active ? 0.92 : 0.5));
        // Off, as while the column can't browse, the chip reads as off.
        p.setColor(QPalette::Disabled, QPalette::WindowText, white(0.28));
        label->setPalette(p);
        auto *close = new SymbolButton(QStringLiteral("xmark"), 8, QSize(14, 14), this);
        close->setToolTip(QStringLiteral("Close Tab"));
        close->setColor(white(0.28));
        m_close = close;
        row->addWidget(label);
        row->addWidget(close);
        const QUuid id = m_id;
        TeamBrowser *target = &m_browser;
        // The lambda carries the browser and the id by value, so it reads nothing from the chip,
        // which closeTab may cause to be replaced.
        QObject::connect(close, &SymbolButton::clicked, this, [target, id] { target->closeTab(id); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The active chip of a column that is off gets the same faint fill as the others. A corner
        // radius of half the height, 12 of 24, makes the ends half circles.
        painter.setBrush(white(m_active && isEnabled() ? 0.12 : 0.04));
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }
    void changeEvent(QEvent *event) override
    {
        // An off chip offers no close button that does nothing.
        if (event->type() == QEvent::EnabledChange)
            m_close->setVisible(isEnabled());
        QWidget::changeEvent(event);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton)
            m_browser.switchTab(m_id);
        else if (event->button() == Qt::MiddleButton)
            m_browser.closeTab(m_id);
    }

private:
    TeamBrowser &m_browser;
    QUuid m_id;
    bool m_active;
    SymbolButton *m_close = nullptr;
};

} // namespace

// The browser is held by reference, so it must outlive the panel. Widgets come first, then the
// connections, then one fill from the browser's present state: refresh uses nearly all of the
// widgets and would meet null pointers if it ran earlier.
BrowserPanel::BrowserPanel(TeamBrowser &browser, QWidget *parent)
    : QWidget(parent)
    , m_browser(browser)
{
    // The narrowest the window's browser column gets.
    setMinimumWidth(340);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Tab strip.
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    // The 32 pixels are the chips' height of 24 plus the strip's top margin of 8.
    scroll->setFixedHeight(32);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    m_strip = new QWidget(scroll);
    m_chips = new QHBoxLayout(m_strip);
    m_chips->setContentsMargins(10, 8, 10, 0);
    m_chips->setSpacing(4);
    scroll->setWidget(m_strip);
    column->addWidget(scroll);

    // Toolbar: back, forward, the address bar and the options menu.
    auto *toolbar = new QHBoxLayout();
    toolbar->setContentsMargins(10, 4, 10, 8);
    toolbar->setSpacing(6);
    m_back = toolButton(QStringLiteral("chevron.left"), QStringLiteral("Back"), this);
    m_forward = toolButton(QStringLiteral("chevron.right"), QStringLiteral("Forward"), this);
    connect(m_back, &SymbolButton::clicked, this, [this] { m_browser.goBack(); });
    connect(m_forward, &SymbolButton::clicked, this, [this] { m_browser.goForward(); });
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("addressBar"));
    bar->setFixedHeight(28);
    // A click on the bar takes the keys, also while its field is off: they never stay with the
    // composer, where they would go to the team as a message.
    bar->setFocusPolicy(Qt::ClickFocus);
    GlassPill::apply(bar);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(10, 0, 2, 0);
    barRow->setSpacing(6);
    m_icon = new QLabel(bar);
    m_icon->setFixedSize(14, 14);
    m_field = new QLineEdit(bar);
    m_field->setObjectName(QStringLiteral("addressField"));
    m_field->setFrame(false);
    m_field->setFont(panelFont(12));
    m_field->setPlaceholderText(QStringLiteral("Address, localhost:3000 or search"));
    QPalette fieldColors = m_field->palette();
    fieldColors.setColor(QPalette::Base, Qt::transparent);
    fieldColors.setColor(QPalette::Text, white(0.92));
    fieldColors.setColor(QPalette::PlaceholderText, white(0.28));
    m_field->setPalette(fieldColors);
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        // The text is copied and the focus dropped before loading. refresh leaves a focused field
        // alone, so with the focus still here the browser's address would not replace what was
        // typed.
        const QString typed = m_field->text();
        m_field->clearFocus();
        m_browser.load(typed);
    });
    m_reload = toolButton(QStringLiteral("arrow.clockwise"), QStringLiteral("Reload"), bar);
    connect(m_reload, &SymbolButton::clicked, this, [this] { m_browser.reload(); });
    barRow->addWidget(m_icon);
    barRow->addWidget(m_field, 1);
    barRow->addWidget(m_reload);
    m_options = toolButton(QStringLiteral("ellipsis"), QStringLiteral("Open in your browser, sign-ins, downloads"), this);
    m_options->setAccessibleName(QStringLiteral("Browser options"));
    m_menu = new QMenu(this);
    m_menu->setStyleSheet(QStringLiteral("QMenu { background: #1b1e28; color: rgba(255,255,255,0.92); border: 1px solid rgba(255,255,255,0.12);"
                                         " padding: 4px; } QMenu::item { padding: 4px 18px 4px 22px; border-radius: 4px; }"
                                         " QMenu::item:selected { background: rgba(255,255,255,0.12); }"
                                         " QMenu::item:disabled { color: rgba(255,255,255,0.28); }"
                                         " QMenu::separator { height: 1px; background: rgba(255,255,255,0.12); margin: 4px 6px; }"));
    connect(m_menu, &QMenu::aboutToShow, this, &BrowserPanel::fillMenu);
    connect(m_options, &SymbolButton::clicked, this, [this] {
        // Filled here as well as on aboutToShow, because the position needs the menu's width with
        // its present entries. The right edges of menu and button meet: a menu 200 wide under a
        // button 26 wide opens 174 pixels to the left of the button's left edge.
        fillMenu();
        m_menu->popup(m_options->mapToGlobal(QPoint(m_options->width() - m_menu->sizeHint().width(), m_options->height())));
    });
    toolbar->addWidget(m_back);
    toolbar->addWidget(m_forward);
    toolbar->addWidget(bar, 1);
    toolbar->addWidget(m_options);
    column->addLayout(toolbar);

    // The note of what happened last.
    m_status = new QLabel(this);
    m_status->setFont(panelFont(11, QFont::Medium));
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setContentsMargins(0, 0, 0, 6);
    QPalette statusColors = m_status->palette();
    statusColors.setColor(QPalette::WindowText, white(0.5));
    m_status->setPalette(statusColors);
    column->addWidget(m_status);

    // The page, its empty state and the page's own window, one over the other.
    auto *area = new QWidget(this);
    auto *areaLayout = new QVBoxLayout(area);
    areaLayout->setContentsMargins(10, 0, 10, 10);
    m_page = new QWidget(area);
    m_page->setObjectName(QStringLiteral("browserPage"));
    auto *stack = new QGridLayout(m_page);
    // One grid cell holds the empty state, the popup frame and the page view; raise and lower
    // decide which is on top. The margin of one pixel leaves the frame drawn by paintEvent
    // uncovered.
    stack->setContentsMargins(1, 1, 1, 1);
    m_empty = new QWidget(m_page);
    m_empty->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->setContentsMargins(24, 24, 24, 24);
    emptyColumn->setSpacing(8);
    emptyColumn->addStretch();
    auto *globe = new QLabel(m_empty);
    globe->setAlignment(Qt::AlignCenter);
    globe->setPixmap(symbolPixmap(QStringLiteral("globe"), 26, white(0.28), QSize(36, 36), devicePixelRatioF()));
    m_hint = new QLabel(m_empty);
    m_hint->setObjectName(QStringLiteral("browserEmptyText"));
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setWordWrap(true);
    m_hint->setFont(panelFont(12));
    emptyColumn->addWidget(globe);
    emptyColumn->addWidget(m_hint);
    emptyColumn->addStretch();
    m_popupFrame = new QWidget(m_page);
    m_popupFrame->setAutoFillBackground(true);
    auto *popupColumn = new QVBoxLayout(m_popupFrame);
    popupColumn->setContentsMargins(0, 0, 0, 0);
    popupColumn->setSpacing(0);
    auto *header = new QWidget(m_popupFrame);
    header->setFixedHeight(30);
    header->setAutoFillBackground(true);
    QPalette headerColors = header->palette();
    headerColors.setColor(QPalette::Window, QColor(0, 0, 0, 217));
    header->setPalette(headerColors);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(12, 0, 6, 0);
    auto *opened = new QLabel(QStringLiteral("Opened by the page"), header);
    opened->setFont(panelFont(11, QFont::Medium));
    QPalette soft = opened->palette();
    soft.setColor(QPalette::WindowText, white(0.5));
    opened->setPalette(soft);
    auto *closeWindow = new SymbolButton(QStringLiteral("xmark"), 10, QSize(22, 22), header);
    closeWindow->setColor(white(0.92));
    closeWindow->setToolTip(QStringLiteral("Close"));
    closeWindow->setAccessibleName(QStringLiteral("Close the page's window"));
    connect(closeWindow, &SymbolButton::clicked, this, [this] { m_browser.closePopup(); });
    headerRow->addWidget(opened);
    headerRow->addStretch();
    headerRow->addWidget(closeWindow);
    m_popupHost = new QWidget(m_popupFrame);
    auto *hostLayout = new QVBoxLayout(m_popupHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    popupColumn->addWidget(header);
    popupColumn->addWidget(m_popupHost, 1);
    stack->addWidget(m_empty, 0, 0);
    stack->addWidget(m_popupFrame, 0, 0);
    areaLayout->addWidget(m_page);
    column->addWidget(area, 1);

    connect(&m_browser, &TeamBrowser::changed, this, &BrowserPanel::refresh);
    connect(&m_browser, &TeamBrowser::actionChanged, this, [this] {
        // A new action of the browser outranks the panel's own word, so that word is emptied
        // before refresh picks the note. A plain changed signal leaves it standing.
        m_said.clear();
        refresh();
    });
    m_sayTimer.setSingleShot(true);
    m_sayTimer.setInterval(6000);
    connect(&m_sayTimer, &QTimer::timeout, this, [this] {
        m_said.clear();
        refresh();
    });
    connect(&m_browser, &TeamBrowser::tabsChanged, this, &BrowserPanel::fillTabs);
    connect(&m_browser, &TeamBrowser::viewChanged, this, &BrowserPanel::placePage);
    connect(&m_browser, &TeamBrowser::popupChanged, this, &BrowserPanel::placePopup);
    // The first fill has no placePage: a panel under construction is not visible, so that call
    // would return at once. showEvent makes it later.
    m_field->setText(m_browser.address());
    fillTabs();
    refresh();
    placePopup();
}

QString BrowserPanel::pageSymbol() const
{
    // Loading wins over the scheme, so an https page shows the dotted circle until it has loaded
    // and the lock after that. A plain http address or an empty one shows the globe.
    if (m_browser.isLoading())
        return QStringLiteral("circle.dotted");
    return m_browser.address().startsWith(QStringLiteral("https")) ? QStringLiteral("lock.fill") : QStringLiteral("globe");
}

// Runs on the browser's changed and actionChanged signals and at the end of placePage. The steps
// build on each other: back, forward and reload are first set by what the browser can do, then
// switched off again if the engine has a problem.
void BrowserPanel::refresh()
{
    setEnabledLook(m_back, m_browser.canGoBack());
    setEnabledLook(m_forward, m_browser.canGoForward());
    const bool loading = m_browser.isLoading();
    m_reload->setSymbol(loading ? QStringLiteral("xmark") : QStringLiteral("arrow.clockwise"));
    m_reload->setToolTip(loading ? QStringLiteral("Stop") : QStringLiteral("Reload"));
    m_reload->setAccessibleName(m_reload->toolTip());
    setEnabledLook(m_reload, !m_browser.address().isEmpty());
    m_icon->setPixmap(symbolPixmap(pageSymbol(), 10, white(0.28), m_icon->size(), devicePixelRatioF()));
    // What the person is typing stays until they press Return or the field loses the focus.
    if (!m_field->hasFocus() && m_field->text() != m_browser.address())
        m_field->setText(m_browser.address());
    // The panel's own word on what went wrong, else the browser's last action.
    const std::optional<QString> note = !m_said.isEmpty() ? std::optional<QString>(m_said) : m_browser.lastAction();
    // Without a note the label is hidden, not just blank, so that it takes no height in the
    // column.
    m_status->setVisible(note.has_value());
    m_status->setText(note.value_or(QString()));
    // With nothing open the page view stays hidden: a view draws over every widget beside it, so
    // only then does the empty state show.
    // Without its engine the column says why, over whatever the tabs hold.
    const QString problem = m_shownPage ? QString() : BrowserEngineLoader::engineProblem();
    // The problem stays empty while a page view is placed, as the engine is asked only without
    // one. Its text replaces the hint and is drawn stronger, at 0.5 instead of 0.28.
    m_hint->setText(problem.isEmpty() ? QStringLiteral("Open a page, or ask them to check what they built") : problem);
    QPalette hintColors = m_hint->palette();
    hintColors.setColor(QPalette::WindowText, white(problem.isEmpty() ? 0.28 : 0.5));
    m_hint->setPalette(hintColors);
    // While the column says why there is no browser, nothing in it can browse.
    const bool off = !problem.isEmpty();
    if (off) {
        for (SymbolButton *button : {m_back, m_forward, m_reload})
            setEnabledLook(button, false);
    }
    setEnabledLook(m_options, !off);
    m_field->setEnabled(!off);
    if (off && m_field->hasFocus())
        m_field->clearFocus();
    // The strip is rebuilt only when the off state flips, since refresh runs often and would
    // otherwise replace the chips each time. m_off is stored first because fillTabs reads it.
    if (off != m_off) {
        m_off = off;
        fillTabs();
    }
    const bool empty = m_browser.address().isEmpty() || off;
    if (m_shownPage)
        m_shownPage->setVisible(!empty);
    m_empty->setVisible(empty);
    if (empty)
        m_empty->raise();
    // Comes after the empty state, which may just have been put on top: the page's own window has
    // to stay above it.
    if (m_popupFrame->isVisible())
        m_popupFrame->raise();
}

void BrowserPanel::fillTabs()
{
    // Old chips are hidden at once but deleted later, because the rebuild may run inside a click
    // handler of one of them. A layout item is separate from its widget and is deleted here; the
    // stretch at the end has no widget.
    while (QLayoutItem *item = m_chips->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const auto active = m_browser.activeTab();
    for (const TeamBrowser::Tab &tab : m_browser.tabs()) {
        const bool isActive = active ? tab.id == *active : &tab == &m_browser.tabs().first();
        auto *chip = new TabChip(m_browser, tab, isActive, m_strip);
        // Set after construction, so that the chip's changeEvent finds its close button already
        // made.
        chip->setEnabled(!m_off);
        m_chips->addWidget(chip);
    }
    auto *add = new SymbolButton(QStringLiteral("plus"), 10, QSize(24, 24), m_strip);
    add->setObjectName(QStringLiteral("newTab"));
    add->setToolTip(QStringLiteral("New Tab"));
    add->setColor(white(m_off ? 0.28 : 0.5));
    add->setEnabled(!m_off);
    connect(add, &SymbolButton::clicked, this, [this] { m_browser.newTab(); });
    m_chips->addWidget(add);
    m_chips->addStretch();
}

void BrowserPanel::fillMenu()
{
    m_menu->clear();
    QAction *open = m_menu->addAction(QStringLiteral("Open in Your Browser"));
    open->setEnabled(!m_browser.address().isEmpty());
    // The address is asked for when the entry is clicked, not when the menu was filled; without a
    // value nothing opens.
    connect(open, &QAction::triggered, this, [this] {
        if (const auto url = m_browser.addressToOpen())
            QDesktopServices::openUrl(*url);
    });
    // Ends on the last finished download in the list's order: with done, done and running, the
    // second is offered. With none finished the entry is left out.
    const TeamBrowser::Download *finished = nullptr;
    for (const TeamBrowser::Download &d : m_browser.downloads()) {
        if (d.state == TeamBrowser::Download::State::done)
            finished = &d;
    }
    if (finished) {
        // A copy for the lambda, which runs later, when the browser's list may have changed.
        const QString path = finished->path;
        QAction *reveal = m_menu->addAction(QStringLiteral("Show \u201c%1\u201d in Files").arg(finished->name));
        // The file selected in the file manager; its folder only where no file manager answers.
        connect(reveal, &QAction::triggered, this, [this, path] {
            // The answer may come after the panel has gone, so the callback checks a guarded
            // pointer before it speaks.
            QPointer<BrowserPanel> self(this);
            m_openers.reveal().revealChecked({path}, this, [self](bool shown) {
                if (self && !shown)
                    self->say(QStringLiteral("Couldn't show it in Files"));
            });
        });
    }
    m_menu->addSeparator();
    QAction *keep = m_menu->addAction(QStringLiteral("Stay Signed In to Sites"));
    keep->setCheckable(true);
    // Set before the handler is connected, so that showing the stored setting does not count as
    // the person's click. The handler writes the setting and, when it is switched off, signs out
    // everywhere.
    keep->setChecked(TeamBrowser::keepsSignIns());
    connect(keep, &QAction::toggled, this, [this](bool on) {
        TeamBrowser::setKeepsSignIns(on);
        if (!on)
            m_browser.signOutEverywhere();
    });
    QAction *signOut = m_menu->addAction(QStringLiteral("Sign Out Everywhere\u2026"));
    connect(signOut, &QAction::triggered, this, [this] { m_browser.signOutEverywhere(); });
}

void BrowserPanel::say(const QString &text)
{
    // Stored before refresh, which prefers it to the browser's last action. Starting the timer
    // again gives a second message its full six seconds.
    m_said = text;
    refresh();
    // Until the browser does something else, or for a few seconds.
    m_sayTimer.start();
}

void BrowserPanel::placePage()
{
    // The page is made when the panel shows it; a hidden panel leaves it be.
    if (!isVisible())
        return;
    BrowserPage *page = m_browser.currentWebView();
    QWidget *widget = page ? qobject_cast<QWidget *>(page->widget()) : nullptr;
    // The old view is let go only if it still sits in m_page; one that has been parented elsewhere
    // is left alone. m_shownPage is a QPointer, so a view deleted in the meantime reads as null.
    if (m_shownPage && m_shownPage != widget && m_shownPage->parentWidget() == m_page) {
        m_shownPage->hide();
        m_shownPage->setParent(nullptr);
    }
    m_shownPage = widget;
    if (widget && widget->parentWidget() != m_page) {
        // setParent hides a widget; the refresh at the end shows it again if there is an address.
        widget->setParent(m_page);
        static_cast<QGridLayout *>(m_page->layout())->addWidget(widget, 0, 0);
    }
    // Put below the others in the cell, so that the page does not cover the empty state or the
    // popup frame.
    if (widget)
        widget->lower();
    refresh();
}

// Unlike placePage, this also runs while the panel is hidden, and it shows the view itself,
// because refresh sets the visibility of the page view but not of this one.
void BrowserPanel::placePopup()
{
    BrowserPage *popup = m_browser.popup();
    QWidget *widget = popup ? qobject_cast<QWidget *>(popup->widget()) : nullptr;
    if (m_shownPopup && m_shownPopup != widget && m_shownPopup->parentWidget() == m_popupHost) {
        m_shownPopup->hide();
        m_shownPopup->setParent(nullptr);
    }
    m_shownPopup = widget;
    if (widget && widget->parentWidget() != m_popupHost) {
        widget->setParent(m_popupHost);
        m_popupHost->layout()->addWidget(widget);
        widget->show();
    }
    m_popupFrame->setVisible(widget != nullptr);
    if (widget)
        m_popupFrame->raise();
}

BrowserPanel::~BrowserPanel()
{
    // The page views belong to the browser and outlive the panel.
    for (QWidget *widget : {m_shownPage.data(), m_shownPopup.data()}) {
        if (widget) {
            // Without a parent the view is no longer among the children that QWidget's destructor
            // deletes.
            widget->hide();
            widget->setParent(nullptr);
        }
    }
}

void BrowserPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Set without refresh's check for the focus: text half typed before the panel was hidden gives
    // way to the present address.
    m_field->setText(m_browser.address());
    placePage();
    placePopup();
}

void BrowserPanel::paintEvent(QPaintEvent *)
{
    // The page's frame: a rounded rectangle with the edge gradient inside it.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // m_page's geometry is relative to the area around it, so the area's position is added to get
    // panel coordinates. This holds while the area is a direct child of the panel. The inset of
    // half a pixel centres the one-pixel pen on whole pixels.
    const QRectF frame = QRectF(m_page->geometry().translated(m_page->parentWidget()->pos())).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient edge(frame.topLeft(), frame.bottomLeft());
    edge.setColorAt(0, white(0.26));
    edge.setColorAt(0.55, white(0.085));
    edge.setColorAt(1, white(0.13));
    painter.setPen(QPen(QBrush(edge), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(frame, 12, 12);
}
