#pragma once

#include "team/FileClick.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class SymbolButton;
class TeamBrowser;

// The browser column beside the team chat: tabs, back and forward, the address bar, the options
// menu, the one-line note and the page, with a page's own window laid over it. Every control
// calls one operation of the browser; everything shown is read from it.
class BrowserPanel final : public QWidget
{
    Q_OBJECT

public:
    explicit BrowserPanel(TeamBrowser &browser, QWidget *parent = nullptr);
    ~BrowserPanel() override;

    // Where a download is shown in the file manager (the system's when none is given).
    void setOpeners(UrlOpener *opener, FileReveal *reveal) { m_openers.set(opener, reveal); }

    QLineEdit *addressField() const { return m_field; }
    QMenu *optionsMenu() const { return m_menu; }
    QWidget *tabStrip() const { return m_strip; }
    QLabel *status() const { return m_status; }
    QWidget *emptyState() const { return m_empty; }
    // The empty state's sentence: the hint, or why there is no browser.
    QLabel *emptyText() const { return m_hint; }
    QWidget *popupFrame() const { return m_popupFrame; }
    SymbolButton *reloadButton() const { return m_reload; }
    SymbolButton *optionsButton() const { return m_options; }
    QLabel *pageIcon() const { return m_icon; }
    // The symbol the page icon shows now ("globe", "lock.fill", "circle.dotted").
    QString pageSymbol() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void fillTabs();
    void fillMenu();
    void placePage();
    void placePopup();
    // A line in the note's place saying what went wrong.
    void say(const QString &text);

    TeamBrowser &m_browser;
    QWidget *m_strip = nullptr;
    QHBoxLayout *m_chips = nullptr;
    SymbolButton *m_back = nullptr;
    SymbolButton *m_forward = nullptr;
    QLabel *m_icon = nullptr;
    QLineEdit *m_field = nullptr;
    SymbolButton *m_reload = nullptr;
    SymbolButton *m_options = nullptr;
    QMenu *m_menu = nullptr;
    QLabel *m_status = nullptr;
    QWidget *m_page = nullptr;
    QWidget *m_empty = nullptr;
    QLabel *m_hint = nullptr;
    QWidget *m_popupFrame = nullptr;
    QWidget *m_popupHost = nullptr;
    QPointer<QWidget> m_shownPage;
    QPointer<QWidget> m_shownPopup;
    FileOpeners m_openers;
    QString m_said;
    QTimer m_sayTimer;
    // The browser cannot run: the person's controls are off.
    bool m_off = false;
};
