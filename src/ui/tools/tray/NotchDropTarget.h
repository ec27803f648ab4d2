#pragma once

#include <QObject>

class AppModel;
class QMimeData;
class QWidget;

// The drop target of the open panel and of the closed notch's hover window: files join the tray where they lie, pictures and other data are
// copied into "Tray Files" first, text goes to the current workspace's note. While a drag it
// takes hovers, the panel shows the page it will land on. The tray's own drags are refused.
class NotchDropTarget final : public QObject
{
    Q_OBJECT

public:
    NotchDropTarget(AppModel &model, QWidget *panel);

    // The drop itself; true when something started to land.
    bool perform(const QMimeData &mime);

Q_SIGNALS:
    // A drag this target takes came over it.
    void dragAccepted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void landData(const QByteArray &bytes, const QString &format, const std::optional<QString> &suggested);

    AppModel &m_model;
};
