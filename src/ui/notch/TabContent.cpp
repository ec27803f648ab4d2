#include "ui/notch/TabContent.h"

#include "app/AppModel.h"
#include "app/Updates.h"
#include "ui/notch/Fades.h"
#include "ui/notch/QuitAsk.h"
#include "ui/notch/UpdateNotesView.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kQuitTopPadding = 2;
constexpr int kQuitFadeMs = 150;
// Nearly invisible, yet there to catch every click.
constexpr qreal kOverlayOpacity = 0.001;

// Lies over the page while the quit question shows; a click anywhere on it withdraws the
// question and goes no further.
class QuitOverlay final : public QWidget
{
public:
    QuitOverlay(AppModel &model, QWidget *parent)
        : QWidget(parent)
        , m_model(model)
        , m_ask(new QuitAsk(model, this))
    {
        setObjectName(QStringLiteral("quitOverlay"));
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        m_ask->resize(m_ask->sizeHint());
        m_ask->move(width() - m_ask->width(), kQuitTopPadding);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QColor dim(Qt::black);
        dim.setAlphaF(kOverlayOpacity);
        p.fillRect(rect(), dim);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        event->accept();
        m_model.setAskingQuit(false);
    }

private:
    AppModel &m_model;
    QuitAsk *m_ask;
};

} // namespace

TabContent::TabContent(AppModel &model, TabPageFactory pages, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_pages(std::move(pages))
{
    setObjectName(QStringLiteral("tabContent"));
    // The shown tab follows the selection, the tab lists, the features and the blocks; the
    // notes follow the update.
    for (auto signal : {&AppModel::featuresChanged, &AppModel::homeBlocksChanged, &AppModel::geometryChanged})
        connect(&m_model, signal, this, &TabContent::refreshPage);
    for (auto signal : {&InterfaceState::tabChanged, &InterfaceState::showsUpdateNotesChanged})
        connect(&m_model.interfaceState(), signal, this, &TabContent::refreshPage);
    connect(&m_model.tabArrangement(), &TabArrangement::changed, this, &TabContent::refreshPage);
    connect(&m_model.updates(), &Updates::waitingChanged, this, &TabContent::refreshPage);
    connect(&m_model, &AppModel::askingQuitChanged, this, &TabContent::refreshQuit);
    refreshPage();
    refreshQuit();
}

void TabContent::refreshPage()
{
    const bool notes = m_model.interfaceState().showsUpdateNotes() && m_model.updates().waiting().has_value();
    const NotchTab tab = m_model.shownTab();
    if (m_page && notes == m_showsNotes && (notes || m_pageTab == tab))
        return;

    // The page may be the one whose click brought this change: it goes once its event is over.
    if (m_page) {
        m_page->hide();
        m_page->deleteLater();
    }
    m_showsNotes = notes;
    if (notes) {
        m_page = new UpdateNotesView(m_model, this);
        m_page->setObjectName(QStringLiteral("updateNotes"));
        m_pageTab.reset();
    } else {
        m_page = m_pages(tab, m_model, this);
        m_pageTab = tab;
    }
    m_page->setGeometry(rect());
    m_page->show();
    if (m_overlay)
        m_overlay->raise();
}

void TabContent::refreshQuit()
{
    if (m_model.askingQuit() == bool(m_overlay))
        return;
    if (!m_model.askingQuit()) {
        fadeOutAndDelete(m_overlay, kQuitFadeMs, QEasingCurve::OutCubic);
        m_overlay = nullptr;
        return;
    }
    m_overlay = new QuitOverlay(m_model, this);
    m_overlay->setGeometry(rect());
    m_overlay->raise();
    fadeIn(m_overlay, 0, kQuitFadeMs);
}

void TabContent::resizeEvent(QResizeEvent *)
{
    if (m_page)
        m_page->setGeometry(rect());
    if (m_overlay)
        m_overlay->setGeometry(rect());
}
