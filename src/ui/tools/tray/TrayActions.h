#pragma once

#include "notch/MenuEntry.h"

#include <QList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

class AppModel;
class FileDragSource;
class QAbstractButton;

// The column beside the tray's tiles: "Drag all" (every present file at once), share, and the
// "More" menu of the tools, the folder transfers and "Clear Tray". Tools run off the main
// thread; their notices name the folder they wrote to.
//
// Children by objectName: "dragAll", "dragAllCount", "trayShare", "trayMore".
class TrayActions final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int columnWidth = 112;

    explicit TrayActions(AppModel &model, QWidget *parent = nullptr);

    // The present files' URLs, in tray order.
    QList<QUrl> presentUrls() const;
    QList<MenuEntry> moreEntries();
    QList<MenuEntry> shareEntries();
    FileDragSource *dragAllSource() const { return m_dragAll; }

    void zip(const QList<QUrl> &files);
    void shrink(const QList<QUrl> &pictures);
    void convert(const QList<QUrl> &pictures, const QByteArray &format);
    void convertVideos(const QList<QUrl> &videos);
    void transfer(bool move);

    // Test seams: the folder picker (nothing: cancelled) and the failure alert.
    std::function<std::optional<QString>(bool move)> chooseFolder;
    std::function<void(const QString &message, const QString &detail)> alert;

private:
    void notice(const QString &text);
    // Runs a conversion into the output folder off the main thread, then adds what it wrote to
    // the tray and says so.
    void runConversion(std::function<QStringList(const QString &folder)> work, const QList<QUrl> &inputs);
    void refresh();

    AppModel &m_model;
    FileDragSource *m_dragAll;
    QWidget *m_card;
    QAbstractButton *m_share;
    QAbstractButton *m_more;
};
