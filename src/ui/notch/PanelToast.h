#pragma once

#include <QWidget>

class AppModel;
class NoticeBubble;

// The toast shown while the edge panel is open, at the bottom middle of `host`: the closed
// handle's bubble is out of sight then, so a toast of an action taken in the panel would
// otherwise wait unseen until the panel closes. The host keeps `reservedHeight` free of its
// fields and buttons at its bottom while the toast shows. Follows the host's size; takes no
// clicks.
class PanelToast final : public QObject
{
    Q_OBJECT

public:
    PanelToast(AppModel &model, QWidget *host);

    // The bubble shown now; null without a toast.
    NoticeBubble *bubble() const { return m_bubble; }

    static constexpr int bottomInset = 12;
    // The room the bubble takes at the host's bottom, its insets above and below counted; 0
    // without a toast.
    int reservedHeight() const;

Q_SIGNALS:
    void reservedHeightChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void place();

    AppModel &m_model;
    QWidget *m_host;
    NoticeBubble *m_bubble = nullptr;
};
