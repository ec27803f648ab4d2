/*
 * Finds the words of a track in memory, then in a cache file, then at a web service. load decides
 * on the main thread and, when nothing usable is remembered, starts a delayed lookUp; that runs
 * fetch on a pool thread and brings the result back through the application's event loop, where it
 * is stored, written to disk and shown if the track is still current. Tracks are told apart by
 * trackKey, and m_key names the one whose state is shown. A result of "none" is trusted for a
 * limited time, as it also stands for failed requests.
 */
#include "tools/media/Lyrics.h"

#include "platform/Defaults.h"
#include "platform/HttpClient.h"
#include "platform/IpAddress.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextBoundaryFinder>
#include <QThreadPool>

#include <algorithm>
#include <cmath>

namespace {

const QString kDefaultService = QStringLiteral("https://lrclib.net");
constexpr int kTimeoutMs = 10000;
constexpr int kNameLimit = 150;
constexpr double kDurationSlack = 6;

std::optional<QJsonValue> request(const QUrl &service, const QString &path, const QList<QPair<QString, QString>> &items)
{
    QUrl url = service;
    url.setPath(path);
    QStringList query;
    // Values are percent-encoded one by one, so an & or = in a title stays part of its value.
    for (const auto &[name, value] : items)
        query.append(name + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(value)));
    url.setQuery(query.join(QLatin1Char('&')), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    HttpRequest request;
    request.url = url;
    request.transferTimeoutMs = kTimeoutMs;
    request.headers = {{"User-Agent", "Ombrel (https://velmor.com/tolvane)"}};
    // Off the main thread: this thread waits in a loop of its own for the answer.
    HttpReply answer;
    // The callback writes to locals of this function, so the loop has to run until it has fired;
    // returning earlier would leave it with dead references.
    QEventLoop loop;
    const auto transfer = httpGet(request, {}, [&](const HttpReply &reply) {
        answer = reply;
        loop.quit();
    });
    loop.exec();
    // An error, a status other than 200, an empty body and broken JSON all end as nothing, so
    // fetch simply moves on to its next attempt.
    if (!answer.error.isEmpty() || answer.status != 200)
        return std::nullopt;
    const QByteArray &body = answer.body;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (body.isEmpty() || error.error != QJsonParseError::NoError)
        return std::nullopt;
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

bool isLoopback(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    return IpAddress::isLoopback(host);
}

} // namespace

Lyrics &Lyrics::shared()
{
    // Made on the first call and never deleted; it belongs to the thread of that call, which has
    // to be the main one. The setting is read once, so a change shows after a restart.
    static Lyrics *instance = [] {
        const QString setting = Defaults::standard().string(QStringLiteral("lyricsURL")).value_or(QString());
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                               + QStringLiteral("/com.velmor.tolvane/Lyrics");
        return new Lyrics(serviceFrom(setting), folder);
    }();
    return *instance;
}

Lyrics::Lyrics(const QUrl &service, const QString &cacheFolder, QObject *parent)
    : QObject(parent)
    , m_service(service)
    , m_cacheFolder(cacheFolder)
{
}

Lyrics::~Lyrics() = default;

QUrl Lyrics::serviceFrom(const QString &setting)
{
    const QUrl url(setting.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopback(url.host())))) {
        // Only scheme, host and port are carried over; a path, query or user name in the setting
        // is dropped, and request sets its own path.
        QUrl origin;
        origin.setScheme(scheme);
        origin.setHost(url.host());
        origin.setPort(url.port());
        return origin;
    }
    return QUrl(kDefaultService);
}

QString Lyrics::trackKey(const MediaTrack &track)
{
    // Lower case makes "Song" and "SONG" one track. A missing artist or album leaves its place
    // empty, as in "song||".
    return (track.title + QLatin1Char('|') + track.artist.value_or(QString()) + QLatin1Char('|')
            + track.album.value_or(QString()))
        .toLower();
}

QString Lyrics::cacheName(const QString &key)
{
    QString mapped;
    for (const char32_t scalar : key.toUcs4()) {
        const QChar::Category category = QChar::category(scalar);
        // The two ranges rely on the order of QChar::Category: marks and numbers are neighbours,
        // and so are the letters. Separators and symbols become "_", so "ab c|d" gives
        // "ab_c_d.json" and no slash reaches the file name.
        const bool keep = (category >= QChar::Mark_NonSpacing && category <= QChar::Number_Other)
                          || (category >= QChar::Letter_Uppercase && category <= QChar::Letter_Other);
        if (keep)
            mapped.append(QString::fromUcs4(&scalar, 1));
        else
            mapped.append(QLatin1Char('_'));
    }
    // At most 150 user-perceived characters.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, mapped);
    int count = 0;
    qsizetype end = mapped.size();
    while (finder.toNextBoundary() >= 0) {
        if (++count == kNameLimit) {
            end = finder.position();
            break;
        }
    }
    return mapped.left(end) + QStringLiteral(".json");
}

void Lyrics::setState(const State &state)
{
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

void Lyrics::load(const MediaTrack &track)
{
    const QString key = trackKey(track);
    // Calling again for the same track does nothing, even after a "none"; asking again takes a
    // change to another track and back.
    if (key == m_key)
        return;
    m_key = key;
    m_pending.cancel();
    const QDateTime now = Clock::instance().now();
    // Only "none" ages here: after 600 seconds it no longer counts, while found words are kept as
    // long as the object lives.
    if (auto found = m_memory.constFind(key); found != m_memory.constEnd()) {
        // Nothing found is asked again after a while: the network may be back.
        if (found->state.kind != Kind::none || found->at.secsTo(now) < noneTrustSeconds) {
            setState(found->state);
            return;
        }
    }
    if (auto cached = readCache(key)) {
        m_memory.insert(key, {*cached, now});
        setState(*cached);
        return;
    }
    setState(State{Kind::loading, {}, {}});
    // Each change of track cancels the pending lookup, so skipping quickly through tracks asks the
    // service only for one that stays for 1200 ms.
    m_pending.start(delayMs, [this, track, key] { lookUp(track, key); });
}

void Lyrics::lookUp(const MediaTrack &track, const QString &key)
{
    // The pool thread gets copies and doesn't touch the object. The QPointer is tested back on the
    // application's thread, since the object may have been destroyed during the request.
    QPointer<Lyrics> self(this);
    const QUrl service = m_service;
    QThreadPool::globalInstance()->start([self, service, track, key] {
        const State result = fetch(service, track.title, track.artist.value_or(QString()),
                                   track.album.value_or(QString()), track.duration);
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, key, result] {
            if (!self)
                return;
            // The result is stored under its own key even when another track is current by now;
            // only the shown state depends on m_key.
            self->m_memory.insert(key, {result, Clock::instance().now()});
            self->writeCache(key, result);
            if (self->m_key == key)
                self->setState(result);
        }, Qt::QueuedConnection);
    });
}

std::optional<Lyrics::State> Lyrics::readCache(const QString &key) const
{
    QDir().mkpath(m_cacheFolder);
    QFile file(m_cacheFolder + QLatin1Char('/') + cacheName(key));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    // Two keys can map to one name: a file answers only for the key it was written for.
    if (object.value(QLatin1String("key")).toString() != key)
        return std::nullopt;
    const QJsonValue synced = object.value(QLatin1String("synced"));
    if (synced.isArray()) {
        bool objects = true;
        QList<Line> lines;
        for (const QJsonValue &entry : synced.toArray()) {
            // One entry that is no object rejects the synced list as a whole and the plain text is
            // tried; an object without a number in "t" is just left out.
            if (!entry.isObject()) {
                objects = false;
                break;
            }
            const QJsonObject line = entry.toObject();
            if (!line.value(QLatin1String("t")).isDouble())
                continue;
            lines.append({line.value(QLatin1String("t")).toDouble(), line.value(QLatin1String("x")).toString()});
        }
        if (objects)
            return State{Kind::synced, lines, {}};
    }
    if (object.value(QLatin1String("plain")).isString())
        return State{Kind::plain, {}, object.value(QLatin1String("plain")).toString()};
    if (object.value(QLatin1String("instrumental")).toBool(false))
        return State{Kind::instrumental, {}, {}};
    const QJsonValue at = object.value(QLatin1String("at"));
    // What remains is a file for "none", which counts by its age: written at 1000 s, it holds at
    // 1500 s (500 < 600) but not at 1600 s.
    if (at.isDouble()) {
        const double age = double(Clock::instance().now().toMSecsSinceEpoch()) / 1000.0 - at.toDouble();
        if (age < noneTrustSeconds)
            return State{Kind::none, {}, {}};
    }
    return std::nullopt;
}

void Lyrics::writeCache(const QString &key, const State &state) const
{
    QDir().mkpath(m_cacheFolder);
    QJsonObject object{{QStringLiteral("at"), double(Clock::instance().now().toMSecsSinceEpoch()) / 1000.0},
                       {QStringLiteral("key"), key}};
    switch (state.kind) {
    case Kind::synced: {
        QJsonArray lines;
        for (const Line &line : state.lines)
            lines.append(QJsonObject{{QStringLiteral("t"), line.time}, {QStringLiteral("x"), line.text}});
        object.insert(QStringLiteral("synced"), lines);
        break;
    }
    case Kind::plain:
        object.insert(QStringLiteral("plain"), state.text);
        break;
    case Kind::instrumental:
        object.insert(QStringLiteral("instrumental"), true);
        break;
    default:
        object.insert(QStringLiteral("none"), true);
        break;
    }
    // QSaveFile replaces the old file only on commit, so a write cut short leaves no half file. A
    // failure is ignored, as lookUp has already put the state in m_memory.
    QSaveFile file(m_cacheFolder + QLatin1Char('/') + cacheName(key));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(QJsonDocument(object).toJson(QJsonDocument::Compact));
        file.commit();
    }
}

QList<Lyrics::Line> Lyrics::parseLrc(const QString &text)
{
    QList<Line> lines;
    for (const QString &raw : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!raw.startsWith(QLatin1Char('[')))
            continue;
        const qsizetype close = raw.indexOf(QLatin1Char(']'));
        if (close < 0)
            continue;
        // Exactly two parts are needed, and both must be numbers: "[01:23.5] Hello" gives 83.5 and
        // "Hello", while a tag such as "[ti:Name]" fails at the numbers and is skipped.
        const QStringList pieces = raw.mid(1, close - 1).split(QLatin1Char(':'), Qt::SkipEmptyParts);
        if (pieces.size() != 2)
            continue;
        bool okMinutes = false;
        bool okSeconds = false;
        const double minutes = pieces.at(0).toDouble(&okMinutes);
        const double seconds = pieces.at(1).toDouble(&okSeconds);
        if (!okMinutes || !okSeconds || pieces.at(0).contains(QLatin1Char(' ')) || pieces.at(1).contains(QLatin1Char(' ')))
            continue;
        QString words = raw.mid(close + 1);
        qsizetype from = 0;
        qsizetype to = words.size();
        while (from < to && (words.at(from) == QLatin1Char(' ') || words.at(from) == QLatin1Char('\t')))
            ++from;
        while (to > from && (words.at(to - 1) == QLatin1Char(' ') || words.at(to - 1) == QLatin1Char('\t')))
            --to;
        // A stamp without words still gives a line, with empty text. Lines keep the order of the
        // text; nothing sorts them by time.
        lines.append({minutes * 60 + seconds, words.mid(from, to - from)});
    }
    return lines;
}

std::optional<Lyrics::State> Lyrics::decodeRecord(const QJsonObject &record)
{
    // The order is the preference: instrumental, then synced if at least one line could be read,
    // then plain text that is not blank. An empty result makes fetch go on to the next record or
    // search.
    if (record.value(QLatin1String("instrumental")).toBool(false))
        return State{Kind::instrumental, {}, {}};
    const QJsonValue synced = record.value(QLatin1String("syncedLyrics"));
    if (synced.isString()) {
        const QList<Line> lines = parseLrc(synced.toString());
        if (!lines.isEmpty())
            return State{Kind::synced, lines, {}};
    }
    const QJsonValue plain = record.value(QLatin1String("plainLyrics"));
    if (plain.isString() && !plain.toString().trimmed().isEmpty())
        return State{Kind::plain, {}, plain.toString()};
    return std::nullopt;
}

Lyrics::State Lyrics::fetch(const QUrl &service, const QString &title, const QString &artist, const QString &album,
                            std::optional<double> duration)
{
    QList<QPair<QString, QString>> exact{{QStringLiteral("track_name"), title},
                                         {QStringLiteral("artist_name"), artist},
                                         {QStringLiteral("album_name"), album}};
    // A length that is no whole number of seconds is left out.
    const bool usable = duration && std::isfinite(*duration) && std::fabs(*duration) < 1e12;
    // The length is rounded, 201.6 becoming 202; only a missing, non-finite or huge one is left
    // out, and the bound of 1e12 keeps llround within range.
    if (usable)
        exact.append({QStringLiteral("duration"), QString::number(qint64(std::llround(*duration)))});
    if (auto reply = request(service, QStringLiteral("/api/get"), exact); reply && reply->isObject()) {
        if (auto state = decodeRecord(reply->toObject()))
            return *state;
    }
    // Tried when the exact request gave no words, from narrow to wide: title and artist, then the
    // title alone.
    const QList<QList<QPair<QString, QString>>> searches{
        {{QStringLiteral("track_name"), title}, {QStringLiteral("artist_name"), artist}},
        {{QStringLiteral("track_name"), title}},
    };
    for (const auto &search : searches) {
        QList<QPair<QString, QString>> items;
        for (const auto &item : search) {
            if (!item.second.isEmpty())
                items.append(item);
        }
        const auto reply = request(service, QStringLiteral("/api/search"), items);
        if (!reply || !reply->isArray())
            continue;
        QList<QJsonObject> candidates;
        bool objects = true;
        for (const QJsonValue &value : reply->toArray()) {
            if (!value.isObject()) {
                objects = false;
                break;
            }
            const QJsonObject record = value.toObject();
            const QJsonValue length = record.value(QLatin1String("duration"));
            // With a wanted 200 s, a record of 206 s still passes and one of 206.5 s does not; a
            // record without a length passes too.
            if (usable && length.isDouble() && std::fabs(length.toDouble() - *duration) > kDurationSlack)
                continue;
            candidates.append(record);
        }
        if (!objects)
            continue;
        // Synced records move to the front; the stable sort otherwise keeps the service's order.
        std::stable_sort(candidates.begin(), candidates.end(), [](const QJsonObject &a, const QJsonObject &b) {
            return a.value(QLatin1String("syncedLyrics")).isString() && !b.value(QLatin1String("syncedLyrics")).isString();
        });
        for (const QJsonObject &record : candidates) {
            if (auto state = decodeRecord(record))
                return *state;
        }
    }
    // Failed requests end here as well, which is why "none" is not trusted for long.
    return State{Kind::none, {}, {}};
}
