/*
 * Reads a release feed, on a timer or on request, and tells whether it offers a version newer than
 * the running one. After start() has found a usable address, check() keeps at most one read under
 * way in m_reply and its result goes to finished(). That parses the body with newestRelease() and
 * branches on m_replyKind: a scheduled find is stored as waiting and passed to onFound, while a
 * person's request ends in an opened page or a reported sentence.
 */
#include "app/Updates.h"

#include "platform/Defaults.h"
#include "platform/HttpClient.h"
#include "platform/LaunchHooks.h"
#include "platform/Log.h"
#include "platform/UrlOpener.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTextDocument>
#include <QVersionNumber>
#include <QXmlStreamReader>

namespace {

const QString kFeedKey = QStringLiteral("updateFeedURL");
const QString kAutomaticKey = QStringLiteral("updateInstallsAutomatically");

constexpr qint64 kFirstCheckDelayMs = 60 * 1000;
constexpr qint64 kCheckIntervalMs = 24 * 60 * 60 * 1000;
constexpr int kTransferTimeoutMs = 30 * 1000;
// An appcast is a few kilobytes; anything far bigger is not one.
constexpr qint64 kMaxFeedBytes = 1024 * 1024;

// A display version as the feed may give it; anything else is not shown.
const QRegularExpression kVersionPattern(QStringLiteral("^[0-9][0-9A-Za-z.+-]{0,31}$"));

// Loads nothing an HTML description points at (images, style sheets): the text is all we take.
class InertTextDocument final : public QTextDocument
{
protected:
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

bool isBulletOrSpace(QChar c)
{
    return c.isSpace() || c == QChar(0x2022) || c == QChar(0x25E6) || c == QChar(0x25AA)
        || c == QLatin1Char('-') || c == QLatin1Char('*');
}

// Only the ends are trimmed: "- Fix dark-mode *" becomes "Fix dark-mode", its inner hyphen kept. A
// piece of nothing but bullets and spaces becomes empty.
QString trimmedNote(const QString &piece)
{
    qsizetype begin = 0;
    qsizetype end = piece.size();
    while (begin < end && isBulletOrSpace(piece.at(begin)))
        ++begin;
    while (end > begin && isBulletOrSpace(piece.at(end - 1)))
        --end;
    return piece.mid(begin, end - begin);
}

// Text after the numeric part is dropped, so "1.4.0-beta2" reads as 1.4.0 and ranks equal to it.
// Text without a leading number, such as the "?" of appVersion, gives nothing.
std::optional<QVersionNumber> versionNumber(const QString &text)
{
    qsizetype suffix = 0;
    const QVersionNumber number = QVersionNumber::fromString(text, &suffix);
    if (number.isNull())
        return std::nullopt;
    return number;
}

// Expects the reader on the item's start tag and, in well-formed input, leaves it on the matching
// end tag. Each branch consumes its whole element, which keeps the loop on the item's direct
// children. Names are compared without their namespace prefix, and a later usable value replaces
// an earlier one.
Updates::Release readItem(QXmlStreamReader &xml)
{
    Updates::Release release;
    QString description;
    while (xml.readNextStartElement()) {
        const auto name = xml.name();
        if (name == QLatin1String("version")) {
            release.version = xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else if (name == QLatin1String("link")) {
            const QUrl url(xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed(),
                           QUrl::StrictMode);
            // The page opens in the browser: only a web address, never a file or another scheme.
            if (url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty())
                release.page = url;
        } else if (name == QLatin1String("pubDate")) {
            const QDateTime date = QDateTime::fromString(
                xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed(), Qt::RFC2822Date);
            if (date.isValid())
                release.date = date.toUTC();
        } else if (name == QLatin1String("description")) {
            description = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else {
            xml.skipCurrentElement();
        }
    }
    release.notes = Updates::releaseNotes(description);
    return release;
}

} // namespace

QString appVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("?") : version;
}

Updates::Updates(UrlOpener &opener, QObject *parent)
    : QObject(parent)
    , m_opener(opener)
{
}

Updates::~Updates() = default;

// Read from the settings on every call, so a changed address counts from the next check. Empty,
// malformed and other-scheme values all give nothing.
std::optional<QUrl> Updates::feedAddress()
{
    const auto text = Defaults::standard().string(kFeedKey);
    if (!text || text->trimmed().isEmpty())
        return std::nullopt;
    const QUrl url(text->trimmed(), QUrl::StrictMode);
    // A feed read over plain http could be changed on the way; a local file serves tests and
    // mirrors.
    if (!url.isValid() || !(url.scheme() == QLatin1String("https") || url.isLocalFile()))
        return std::nullopt;
    return url;
}

// Before start() the value lives only in memory, and start() then replaces it with the stored one.
void Updates::setInstallsAutomatically(bool on)
{
    if (m_started)
        Defaults::standard().setBoolean(kAutomaticKey, on);
    if (m_installsAutomatically == on)
        return;
    m_installsAutomatically = on;
    emit installsAutomaticallyChanged();
}

void Updates::start()
{
    if (m_started)
        return;
    // Leaves m_started unset, so a later call can try again once an address is set.
    if (!isConfigured()) {
        if (const auto text = Defaults::standard().string(kFeedKey); text && !text->trimmed().isEmpty())
            logLine(QStringLiteral("update feed is not an https or file address, no update checks: ") + *text);
        return;
    }
    m_started = true;
    const bool automatic = Defaults::standard().boolean(kAutomaticKey);
    if (automatic != m_installsAutomatically) {
        m_installsAutomatically = automatic;
        emit installsAutomaticallyChanged();
    }
    scheduleCheck(kFirstCheckDelayMs);

    // Test hook, honoured only as a launch argument.
    const auto hook = LaunchHooks::checkForUpdates();
    if (hook == QLatin1String("window"))
        installNow();
    else if (hook == QLatin1String("background"))
        check(Kind::scheduled);
}

// Installs nothing itself: it runs a check whose outcome opens the release page or is reported as
// text.
void Updates::installNow()
{
    if (!m_started)
        return;
    check(Kind::person);
}

void Updates::scheduleCheck(qint64 milliseconds)
{
    m_nextCheck.start(milliseconds, [this] { check(Kind::scheduled); });
}

void Updates::check(Kind kind)
{
    // Booked before any early return below, so a read under way, a missing address or a failed
    // read does not end the daily series. A person's check leaves the schedule as it is.
    if (kind == Kind::scheduled)
        scheduleCheck(kCheckIntervalMs);
    if (m_reply) {
        // One read at a time; the person's request takes over a scheduled one under way.
        if (kind == Kind::person)
            m_replyKind = Kind::person;
        return;
    }
    const auto feed = feedAddress();
    if (!feed) {
        if (kind == Kind::person)
            foundByPerson(std::nullopt, QStringLiteral("no update feed is set"));
        emit checkFinished();
        return;
    }
    HttpRequest request;
    request.url = *feed;
    request.transferTimeoutMs = kTransferTimeoutMs;
    request.redirects = HttpRequest::Redirects::noLessSafe;
    m_replyKind = kind;
    m_reply = httpGet(
        request,
        [this](qint64 received, qint64) {
            // Ends the transfer: nothing more of it comes.
            if (received > kMaxFeedBytes)
                finished({}, true);
        },
        [this](const HttpReply &reply) { finished(reply, false); });
}

void Updates::finished(const HttpReply &reply, bool tooLarge)
{
    // Cleared first, so that a slot of the signals below can start a new check; while m_reply is
    // set, check() begins no read.
    m_reply.reset();
    const Kind kind = m_replyKind;

    QString error;
    std::optional<Release> newest;
    if (tooLarge || reply.body.size() > kMaxFeedBytes)
        error = QStringLiteral("the feed is larger than %1 bytes").arg(kMaxFeedBytes);
    else if (!reply.error.isEmpty())
        error = reply.error;
    else
        newest = newestRelease(reply.body, &error);

    // Only a release newer than this copy counts as an update.
    std::optional<Release> update;
    if (newest) {
        // Compared as numbers: from 1.9.0 an offered 1.10.0 is an update, though it sorts lower as
        // text. An equal or older release leaves both update and error empty, which a person's
        // check reports as up to date.
        const auto current = versionNumber(appVersion());
        const auto offered = versionNumber(newest->version);
        if (!current)
            error = QStringLiteral("this copy of Ombrel has no version to compare");
        else if (offered && *offered > *current)
            update = newest;
    }

    if (kind == Kind::person) {
        foundByPerson(update, error);
    } else if (!error.isEmpty()) {
        logLine(QStringLiteral("update check failed: ") + error);
    } else if (update) {
        foundScheduled(*update);
    }
    emit checkFinished();
}

void Updates::foundScheduled(const Release &release)
{
    setWaiting(release.version);
    if (m_notes != release.notes) {
        m_notes = release.notes;
        emit notesChanged();
    }
    if (m_releaseDate != release.date) {
        m_releaseDate = release.date;
        emit releaseDateChanged();
    }
    // Later, so that the model changes after this check has returned.
    const QPointer<Updates> self(this);
    // Copied, because the release passed in may be gone by the time the scheduled call runs.
    const QString version = release.version;
    Clock::instance().schedule(0, [self, version] {
        if (self && self->onFound)
            self->onFound(version);
    });
}

// An error is reported ahead of anything else. For a newer release the page is tried first, and
// nothing is reported when it opens; the text stands in for an empty page address or a failed
// open.
void Updates::foundByPerson(const std::optional<Release> &release, const QString &error)
{
    if (!error.isEmpty()) {
        logLine(QStringLiteral("update check failed: ") + error);
        emit reported(QStringLiteral("Couldn't check for updates: ") + error);
    } else if (!release) {
        emit reported(QStringLiteral("Ombrel is up to date."));
    } else if (release->page.isEmpty() || !m_opener.open(release->page)) {
        emit reported(QStringLiteral("Ombrel %1 is available. Install it with your package manager.")
                          .arg(release->version));
    }
    // The person has attended to the update.
    setWaiting(std::nullopt);
}

void Updates::setWaiting(const std::optional<QString> &version)
{
    if (m_waiting == version)
        return;
    m_waiting = version;
    emit waitingChanged();
}

// Compares every item, so the feed's order does not matter; of equal versions the first stays.
// Items without a usable version are passed over silently, and `error` is written only when
// nothing is returned.
std::optional<Updates::Release> Updates::newestRelease(const QByteArray &feed, QString *error)
{
    QXmlStreamReader xml(feed);
    std::optional<Release> newest;
    std::optional<QVersionNumber> newestNumber;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("item"))
            continue;
        Release release = readItem(xml);
        if (!kVersionPattern.match(release.version).hasMatch())
            continue;
        const auto number = versionNumber(release.version);
        if (!number)
            continue;
        if (!newestNumber || *number > *newestNumber) {
            newestNumber = number;
            newest = std::move(release);
        }
    }
    // A syntax error anywhere discards the releases already read, so a feed cut off in transfer
    // does not count as complete.
    if (xml.hasError()) {
        if (error)
            *error = QStringLiteral("the feed is not valid (line %1: %2)")
                         .arg(xml.lineNumber())
                         .arg(xml.errorString());
        return std::nullopt;
    }
    if (!newest && error)
        *error = QStringLiteral("the feed lists no release");
    return newest;
}

// Turns the description into one note per line of its plain text: list items "Faster start" and "-
// Fewer crashes" become the notes "Faster start" and "Fewer crashes".
QStringList Updates::releaseNotes(const QString &html)
{
    if (html.trimmed().isEmpty())
        return {};
    InertTextDocument document;
    document.setHtml(html);
    QString text = document.toPlainText();
    // Images leave this character in the plain text; with it removed, a line holding just an image
    // trims to nothing and yields no note.
    text.remove(QChar::ObjectReplacementCharacter);
    static const QRegularExpression lineBreaks(QStringLiteral("[\\n\\r\\x{0B}\\f\\x{85}\\x{2028}\\x{2029}]"));
    QStringList notes;
    for (const QString &piece : text.split(lineBreaks, Qt::SkipEmptyParts)) {
        const QString note = trimmedNote(piece);
        if (!note.isEmpty())
            notes.append(note);
    }
    return notes;
}
