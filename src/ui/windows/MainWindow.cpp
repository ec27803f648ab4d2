/*
 * Shows one page at a time over a painted backdrop and keeps the window's frame in Defaults. The
 * constructor builds the lasting parts, which are the toolbar, the holder and the backdrop, but no
 * page, so showStoredPage() has to be called before there is content. showPage() swaps the page
 * inside the holder and sets the toolbar to match. Closing saves the frame, lets Qt handle the
 * event and then runs onClosed.
 */
#include "ui/windows/MainWindow.h"

#include "app/AppModel.h"
#include "look/Theme.h"
#include "platform/Defaults.h"
#include "ui/windows/CustomizePage.h"
#include "ui/notch/MoonlightBackground.h"
#include "ui/planner/archive/ArchiveView.h"
#include "ui/tools/translate/TranslateView.h"
#include "ui/windows/AIPage.h"
#include "ui/windows/FeaturesPage.h"
#include "ui/windows/SettingsPage.h"
#include "look/Symbols.h"
#include "ui/controls/PillButton.h"
#include "ui/controls/ThemedText.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStackedLayout>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int kSide = 20;
constexpr int kTop = 8;
constexpr int kBottom = 20;

} // namespace

MainWindow::MainWindow(AppModel &model, QWidget *parent)
    : QMainWindow(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Ombrel"));
    // Closing only hides the window; whoever made it decides when it is deleted.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setSurface(this, Surface::moonlight);
    setMonochrome(this, true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(6, 8, 18));
    p.setColor(QPalette::WindowText, Theme::text());
    p.setColor(QPalette::Button, QColor(6, 8, 18));
    p.setColor(QPalette::ButtonText, Theme::text());
    setPalette(p);
    setMinimumSize(minimumWidth, minimumHeight);

    m_toolbar = addToolBar(QStringLiteral("Navigation"));
    m_toolbar->setObjectName(QStringLiteral("navigation"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    // QMainWindow offers each toolbar's toggle action in its context menu. Hiding the action keeps
    // the person from switching off the toolbar, and the way back to Settings with it.
    m_toolbar->toggleViewAction()->setVisible(false);
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_toolbar->setStyleSheet(QStringLiteral("QToolBar { background: rgb(6, 8, 18); border: none; spacing: 10px; padding: 4px 14px; }"
                                            "QLabel { color: %1; }")
                                 .arg(Theme::text().name(QColor::HexArgb)));
    auto *back = new PillButton(QStringLiteral("Settings"), QStringLiteral("chevron.left"), false, [this] {
        // Stored as well as shown, so that the next showStoredPage() opens Settings and not the
        // page just left.
        Defaults::standard().setString(WindowPage::defaultsKey, WindowPage(WindowPage::settings).rawValue());
        showPage(WindowPage::settings);
    });
    back->setObjectName(QStringLiteral("backToSettings"));
    back->setToolTip(QStringLiteral("Back to Settings"));
    // A widget in a toolbar is shown and hidden through the action that addWidget() returns, so
    // that action is kept and not the button.
    m_back = m_toolbar->addWidget(back);
    m_title = themedLabel({}, 13, QFont::DemiBold, Theme::text(), m_toolbar);
    m_title->setObjectName(QStringLiteral("pageTitle"));
    m_toolbar->addWidget(m_title);

    auto *backdrop = new MoonlightBackground;
    auto *stack = new QStackedLayout;
    // StackAll keeps both layers visible at once; raising the holder puts the page above the
    // backdrop.
    stack->setStackingMode(QStackedLayout::StackAll);
    m_holder = new QWidget;
    m_holder->setObjectName(QStringLiteral("pageHolder"));
    auto *holderLayout = new QVBoxLayout(m_holder);
    holderLayout->setContentsMargins(kSide, kTop, kSide, kBottom);
    auto *central = new QWidget;
    central->setLayout(stack);
    stack->addWidget(m_holder);
    stack->addWidget(backdrop);
    m_holder->raise();
    setCentralWidget(central);

    // The default size comes first and stands when there is no saved frame to restore.
    resize(defaultWidth, defaultHeight);
    restoreFrame();
}

void MainWindow::restoreFrame()
{
    const auto saved = Defaults::standard().string(frameKey);
    // The geometry is binary and is kept as Base64 text. A missing value or one that Qt rejects
    // leads to the centred default below.
    const bool restored = saved && restoreGeometry(QByteArray::fromBase64(saved->toLatin1()));
    if (!restored) {
        if (QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            // On a free area of 1920 by 1040 at the origin the centre is (959, 519); less half of
            // 1080 by 700, the corner lands at (419, 169).
            move(area.center() - QPoint(width() / 2, height() / 2));
        }
        return;
    }
    // A restored frame below the minimum grows only where it is short: 800 by 650 becomes 960 by
    // 650. Growing moves the right and bottom edges, so a window that no longer fits on its screen
    // is centred there. The screen is looked up from the centre before growing; if none is found,
    // the window stays where it is.
    if (width() < minimumWidth || height() < minimumHeight) {
        const QRect before = geometry();
        resize(std::max(minimumWidth, before.width()), std::max(minimumHeight, before.height()));
        QScreen *screen = QGuiApplication::screenAt(before.center());
        if (screen && !screen->availableGeometry().contains(frameGeometry()))
            move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
}

QWidget *MainWindow::makePage(WindowPage page, AppModel &model, QWidget *parent)
{
    switch (page) {
    case WindowPage::settings:
        return new SettingsPage(model, parent);
    case WindowPage::customize:
        return new CustomizePage(model, parent);
    case WindowPage::features:
        return new FeaturesPage(model, parent);
    case WindowPage::ai:
        return new AIPage(model, parent);
    case WindowPage::archive:
        return new ArchiveView(model, parent);
    case WindowPage::translate:
        return new TranslateView(model.translator(), false, parent);
    }
    // Reached only by a value that matches no case; Settings stands in for it.
    return new SettingsPage(model, parent);
}

void MainWindow::showStoredPage()
{
    showPage(WindowPage::stored(Defaults::standard().string(WindowPage::defaultsKey)));
}

void MainWindow::showPage(WindowPage page)
{
    // m_page starts as settings before any page exists. Without m_hasPage, a first request for
    // Settings would count as already shown and leave the window empty.
    if (m_hasPage && page == m_page)
        return;
    m_page = page;
    m_hasPage = true;
    if (m_content) {
        // The old page is hidden at once but deleted only back in the event loop, so any of its
        // code still running can finish. Being hidden, it takes no room in the layout beside the
        // new page.
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = makePage(page, m_model, m_holder);
    // A name that the page gave itself is kept; only a nameless page becomes "pageContent".
    m_content->setObjectName(m_content->objectName().isEmpty() ? QStringLiteral("pageContent") : m_content->objectName());
    m_content->setProperty("windowPage", page.rawValue());
    m_holder->layout()->addWidget(m_content);
    m_content->show();
    const bool hub = page == WindowPage::settings;
    m_back->setVisible(!hub);
    m_title->setText(page.title());
    m_toolbar->setVisible(true);
}

void MainWindow::saveFrame()
{
    Defaults::standard().setString(frameKey, QString::fromLatin1(saveGeometry().toBase64()));
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    saveFrame();
    QMainWindow::closeEvent(event);
    // A refused close leaves the window open, so the closing steps must not run then.
    if (event->isAccepted() && onClosed)
        onClosed();
}
