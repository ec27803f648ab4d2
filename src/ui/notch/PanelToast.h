#pragma once

#include <QWidget>

class AppModel;
class NoticeBubble;

// The toast shown while the panel is open, over the bottom middle of `host` (the open page):
// the closed notch's bubble is out of sight then, so a toast of an action taken in the panel
// would otherwise wait unseen until the panel closes. Follows the host's size; takes no clicks.
class PanelToast final : public QObject
{
    Q_OBJECT

public:
    PanelToast(AppModel &model, QWidget *host);

    // The bubble shown now; null without a toast.
    NoticeBubble *bubble() const { return m_bubble; }

    static constexpr int bottomInset = 12;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void place();

    AppModel &m_model;
    QWidget *m_host;
    NoticeBubble *m_bubble = nullptr;
};
