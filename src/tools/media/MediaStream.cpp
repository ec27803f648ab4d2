/*
 * Builds the current track and its cover from a stream of JSON lines. feed() cuts the incoming
 * bytes into lines, and line() merges each into m_payload, from which makeTrack reads the whole
 * track again. The artwork is kept out of m_payload and remembered only by m_artworkKey, so a
 * cover is decoded when it changes and not at every update. Chunks must arrive in order, since a
 * diff applies to the payload before it.
 */
#include "tools/media/MediaStream.h"

#include <QBuffer>
#include <QDateTime>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kThumbnail = 640;

std::optional<double> micros(const QJsonObject &payload, const char *key)
{
    const QJsonValue value = payload.value(QLatin1String(key));
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble() / 1000000.0;
}

std::optional<QString> nonEmpty(const QJsonObject &payload, const char *key)
{
    const QJsonValue value = payload.value(QLatin1String(key));
    if (!value.isString() || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

} // namespace

// Playing, 10 s elapsed and stamped 2.5 s before `at` gives 12.5, or 12 if the track lasts 12 s.
// When paused or without a timestamp, the elapsed time stands as it is.
std::optional<double> MediaTrack::position(const QDateTime &at) const
{
    if (!elapsed)
        return std::nullopt;
    double value = *elapsed;
    if (isPlaying && timestamp)
        value += double(timestamp->msecsTo(at)) / 1000.0;
    if (duration && value > *duration)
        value = *duration;
    // Written as a negation so that NaN also becomes 0, along with the negative result of an `at`
    // well before the timestamp.
    if (!(value >= 0))
        value = 0;
    return value;
}

// Drops a half-received line too, so it cannot join the first bytes of a new stream. The artwork
// key stays: the same cover arriving afterwards counts as unchanged.
void MediaStream::reset()
{
    m_payload = {};
    m_buffer.clear();
}

QList<MediaStream::Update> MediaStream::feed(const QByteArray &chunk)
{
    QList<Update> updates;
    m_buffer.append(chunk);
    qsizetype start = 0;
    while (true) {
        const qsizetype end = m_buffer.indexOf('\n', start);
        if (end < 0)
            break;
        // fromRawData shares the buffer's memory without a copy, so the buffer may only be trimmed
        // after the loop. For "a\nb", line "a" is handled and "b" waits for the next chunk.
        if (auto update = line(QByteArray::fromRawData(m_buffer.constData() + start, end - start)))
            updates.append(std::move(*update));
        start = end + 1;
    }
    m_buffer.remove(0, start);
    return updates;
}

std::optional<MediaStream::Update> MediaStream::line(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonObject part = object.value(QLatin1String("payload")).toObject();
    const bool diff = object.value(QLatin1String("diff")).toBool(false);
    const QString artKey = QStringLiteral("artworkData");
    if (diff) {
        // In a diff, null removes a key, and a key that is absent keeps its old value.
        for (auto it = part.begin(); it != part.end(); ++it) {
            if (it.value().isNull())
                m_payload.remove(it.key());
            else
                m_payload.insert(it.key(), it.value());
        }
    } else {
        m_payload = part;
    }

    Update update;
    // Taken out so that the large text is not held between lines. A later diff without the key
    // then finds no string here and leaves the cover alone.
    const QJsonValue art = m_payload.take(artKey);
    if (art.isString()) {
        const QString text = art.toString();
        // Length and first 64 characters stand for the cover, which avoids keeping or comparing
        // the whole text.
        const QString key = QString::number(text.size()) + QLatin1Char(':') + text.left(64);
        if (key != m_artworkKey) {
            m_artworkKey = key;
            update.artwork = ArtworkChange::replaced;
            update.image = decodeArtwork(text.toLatin1());
        }
    } else if (!diff || (part.contains(artKey) && part.value(artKey).isNull())) {
        if (m_artworkKey) {
            m_artworkKey.reset();
            update.artwork = ArtworkChange::cleared;
        }
    }
    update.track = makeTrack(m_payload);
    update.link = m_payload.value(QLatin1String("url")).toString();
    update.busName = m_payload.value(QLatin1String("busName")).toString();
    return update;
}

std::optional<MediaTrack> MediaStream::makeTrack(const QJsonObject &payload)
{
    // The parent application wins when it is given. Without a title string or either identifier
    // there is no track, though an empty title is accepted.
    std::optional<QString> bundle = nonEmpty(payload, "parentApplicationBundleIdentifier");
    if (!bundle && payload.value(QLatin1String("bundleIdentifier")).isString())
        bundle = payload.value(QLatin1String("bundleIdentifier")).toString();
    const QJsonValue title = payload.value(QLatin1String("title"));
    if (!title.isString() || !bundle)
        return std::nullopt;
    MediaTrack track;
    track.title = title.toString();
    track.artist = nonEmpty(payload, "artist");
    track.album = nonEmpty(payload, "album");
    track.bundleID = *bundle;
    track.isPlaying = payload.value(QLatin1String("playing")).toBool(false);
    // A zero duration is left out; otherwise position() would clamp every time to 0.
    if (auto duration = micros(payload, "durationMicros"); duration && *duration > 0)
        track.duration = duration;
    track.elapsed = micros(payload, "elapsedTimeMicros");
    if (auto stamp = micros(payload, "timestampEpochMicros"); stamp && std::isfinite(*stamp))
        track.timestamp = QDateTime::fromMSecsSinceEpoch(qint64(std::llround(*stamp * 1000.0)), Qt::UTC);
    return track;
}

QImage MediaStream::decodeArtwork(const QByteArray &base64)
{
    const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {};
    QByteArray bytes = *decoded;
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Scaling while reading avoids holding the full-size picture: 1280 by 720 becomes 640 by 360.
    // At a pixel ratio of 2 that is drawn as 320 by 180.
    if (size.isValid() && std::max(size.width(), size.height()) > kThumbnail) {
        reader.setScaledSize(size.scaled(kThumbnail, kThumbnail, Qt::KeepAspectRatio));
        QImage image = reader.read();
        if (!image.isNull()) {
            image.setDevicePixelRatio(2);
            return image;
        }
        // The failed scaled read may have consumed the data, so the reader starts over from the
        // first byte and tries at full size.
        buffer.seek(0);
        reader.setDevice(&buffer);
        reader.setScaledSize({});
    }
    return reader.read();
}

std::optional<QColor> MediaStream::tintColor(const QImage &image)
{
    if (image.isNull())
        return std::nullopt;
    // Smooth scaling to a single pixel gives the average colour; premultiplied alpha keeps
    // transparent areas from adding their hidden colours.
    const QImage pixel = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied)
                             .scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (pixel.isNull())
        return std::nullopt;
    const QColor average = QColor::fromRgba(pixel.pixel(0, 0));
    const QColor opaque = QColor::fromRgbF(average.redF(), average.greenF(), average.blueF(), 1);
    const float saturation = opaque.hsvSaturationF();
    if (saturation > 0.12f) {
        // Saturation is raised by a fifth and held in range at full brightness: 0.5 becomes 0.6,
        // 0.2 becomes 0.45 and 0.9 becomes 0.7. Covers at or below 0.12 are nearly grey and get a
        // fixed light grey instead.
        const float s = std::clamp(saturation * 1.2f, 0.45f, 0.7f);
        return QColor::fromHsvF(std::max(0.0f, opaque.hsvHueF()), s, 1, 1);
    }
    return QColor::fromRgbF(0.85f, 0.85f, 0.85f, 1);
}
