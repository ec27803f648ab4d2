#pragma once

#include <QImage>
#include <QWidget>

// A file's picture: its icon at once, then its thumbnail once made (off the main thread, while
// the view is on screen).
class FileThumbnail final : public QWidget
{
    Q_OBJECT

public:
    explicit FileThumbnail(const QString &path, QWidget *parent = nullptr);

    void setPath(const QString &path);
    bool hasThumbnail() const { return !m_thumbnail.isNull(); }

Q_SIGNALS:
    void thumbnailArrived();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void load();

    QString m_path;
    QImage m_thumbnail;
    int m_generation = 0;
};
