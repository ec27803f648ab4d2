#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QString>

#include <map>
#include <memory>

class HttpTransfer;

// Pictures of the team transcript: local files decoded off the main thread as thumbnails of at
// most 720 pixels with their orientation applied, web addresses fetched and decoded the same
// way. Each source is loaded once; views ask again when `loaded` names it.
class PictureLoader final : public QObject
{
    Q_OBJECT

public:
    enum class State { loading, loaded, failed };

    explicit PictureLoader(QObject *parent = nullptr);
    ~PictureLoader() override;

    static constexpr int maxPixels = 720;

    // The state of `source` (an absolute path or an http(s) address); the first ask starts
    // the load.
    State state(const QString &source);
    QImage image(const QString &source) const { return m_images.value(source); }
    // Decodes bytes (or the file at `path` when `bytes` is empty) into a thumbnail; none when
    // they are no picture. Safe on any thread.
    static QImage thumbnail(const QString &path, const QByteArray &bytes = {});

    // The box a picture is shown in at a given height: a local one never taller than it is (but at
    // least 48), a web one at the height; at most `maxWidth` wide. With no image yet, a square.
    static QSizeF frame(const QSize &image, qreal height, qreal maxWidth, bool local);

    // Blocks until nothing is loading (tests and the screenshot hook).
    bool waitIdle(int timeoutMs);

Q_SIGNALS:
    void loaded(const QString &source);

private:
    void decode(const QString &source, const QString &path, const QByteArray &bytes);
    void finish(const QString &source, const QImage &image);

    QHash<QString, State> m_states;
    QHash<QString, QImage> m_images;
    // The web pictures under way, by source.
    std::map<QString, std::unique_ptr<HttpTransfer>> m_fetches;
    int m_pending = 0;
};
