#pragma once

#include "ui/notch/TabPageFactory.h"
#include "vocabulary/NotchTab.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class AppModel;
class QuitAsk;

// The page of the tab shown (the model's shown tab), or the update notes while they are asked
// for and an update waits; the quit question lies over it while it is asked. A page is built
// when its tab comes up and goes with it, so coming back starts it fresh.
// Children: the page (property "notchTab" holds its tab's raw value), "updateNotes",
// "quitOverlay" with its QuitAsk. Its pages come from the factory it is given.
class TabContent final : public QWidget
{
    Q_OBJECT

public:
    TabContent(AppModel &model, TabPageFactory pages, QWidget *parent = nullptr);

    QWidget *page() const { return m_page; }
    // The tab whose page shows; none while the update notes show.
    std::optional<NotchTab> pageTab() const { return m_pageTab; }
    QWidget *quitOverlay() const { return m_overlay; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refreshPage();
    void refreshQuit();

    AppModel &m_model;
    TabPageFactory m_pages;
    QPointer<QWidget> m_page;
    std::optional<NotchTab> m_pageTab;
    bool m_showsNotes = false;
    QPointer<QWidget> m_overlay;
};
