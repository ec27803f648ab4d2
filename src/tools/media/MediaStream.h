#pragma once

#include "tools/media/MediaTrack.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The media helper's line stream turned into tracks: one JSON object per line, complete or a
// diff of the last payload, with the artwork as base64 that is decoded once per picture. Not
// thread-bound, but one object is used by one thread at a time.
class MediaStream final
{
public:
    enum class ArtworkChange { unchanged, cleared, replaced };

    struct Update
    {
        std::optional<MediaTrack> track;
        ArtworkChange artwork = ArtworkChange::unchanged;
        QImage image;        // replaced: the new picture, null when it did not decode
        QString link;        // the payload's "url", empty without one
        QString busName;     // the payload's "busName": the player to raise
    };

    // Handles every whole line of the chunk; bytes after the last line feed wait for the next.
    QList<Update> feed(const QByteArray &chunk);
    // A new stream: empty payload and buffer; the artwork key stays.
    void reset();

    const QJsonObject &payload() const { return m_payload; }
    qsizetype buffered() const { return m_buffer.size(); }

    static std::optional<MediaTrack> makeTrack(const QJsonObject &payload);
    // Base64 to a picture; one larger than 640 pixels is scaled to 640 and gets a device pixel
    // ratio of 2. Null when it does not decode.
    static QImage decodeArtwork(const QByteArray &base64);
    static std::optional<QColor> tintColor(const QImage &image);

private:
    std::optional<Update> line(const QByteArray &bytes);

    QJsonObject m_payload;
    QByteArray m_buffer;
    std::optional<QString> m_artworkKey;
};
