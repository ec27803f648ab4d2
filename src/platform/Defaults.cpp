/*
 * Keeps settings as text in one QSettings file per domain, guarding the file's bytes before they
 * can be lost. A read goes through storedText, where a launch pair wins over the stored value, and
 * the typed getters then interpret that text. A write goes through storeText, which has fileUsable
 * and then rewriteKeepsFile pass the file before QSettings changes it and writeOut saves. If
 * either refuses, leaveFile moves the values to m_memory for the rest of the object's life. The
 * two shared domains and the launch pairs sit in one registry behind a mutex.
 */
#include "platform/Defaults.h"

#include "platform/LaunchHooks.h"
#include "platform/Log.h"
#include "platform/Paths.h"
#include "platform/PlainFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QSettings>
#include <QStringDecoder>
#include <QStringTokenizer>
#include <QTemporaryDir>

#include <mutex>

namespace {

// Stored texts carry a tag when they hold JSON or when a plain text could be taken for one.
const QString kJsonTag = QStringLiteral("@json:");
// Put before a text that starts with "@", so "@json:x" is stored as "@text:@json:x" and reads back
// as the plain text it was.
const QString kTextTag = QStringLiteral("@text:");
const QString kNoCopy = QStringLiteral("it could not be read and no copy of it could be kept, so it is left as it is");

// The state shared by the whole process. The mutex is not recursive, so nothing that runs while it
// is held may call standard(), suite() or launchArgument().
struct Registry
{
    std::mutex mutex;
    QStringList arguments;
    QMap<QString, QString> launch;
    std::unique_ptr<Defaults> standard;
    std::unique_ptr<Defaults> suite;
    // Set once the suite is found to be the standard domain, so that later calls neither look the
    // name up nor log it again.
    bool suiteIsStandard = false;
};

Registry &registry()
{
    static Registry r;
    return r;
}

// Accepts only a whole list or dictionary. Text with a parse error, or with neither at the top,
// gives nothing.
std::optional<QJsonValue> parseJsonText(const QString &text)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    if (doc.isArray())
        return QJsonValue(doc.array());
    if (doc.isObject())
        return QJsonValue(doc.object());
    return std::nullopt;
}

// Why bytes of a settings file would not read back as they were written; nothing when they would.
// Every line QSettings writes ends in a newline, so a last line without one was cut off.
std::optional<QString> unreadableSettings(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;
    if (bytes.contains('\0'))
        return QStringLiteral("it holds NUL bytes");
    // Stateless, so a character cut off at the end of the bytes counts as an error instead of
    // being held back for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return QStringLiteral("it is not UTF-8 text");
    if (!bytes.endsWith('\n'))
        return QStringLiteral("its last line is cut off");
    for (const QStringView line : QStringTokenizer(text, u'\n')) {
        const QStringView trimmed = line.trimmed();
        if (trimmed.startsWith(u'[') && !trimmed.contains(u']'))
            return QStringLiteral("a section name is cut off");
    }
    return std::nullopt;
}

// A line as QSettings would write what it means: trimmed, and a key's line without the spaces
// around its "=".
QString settingsLineForm(QStringView line)
{
    // For example " volume = 3 " becomes "volume=3". Only the first "=" splits the line, so one
    // inside the value stays as written.
    const QStringView trimmed = line.trimmed();
    const qsizetype equals = trimmed.indexOf(u'=');
    if (trimmed.startsWith(u'[') || equals < 0)
        return trimmed.toString();
    return trimmed.left(equals).trimmed().toString() + QLatin1Char('=') + trimmed.mid(equals + 1).trimmed().toString();
}

// Why a rewrite by QSettings would lose lines of these bytes (comments, lines without "=",
// sections with no keys, a key given twice); nothing when every line would come back. QSettings
// rewrites a copy in a temporary folder to tell; when it cannot, the answer is that it might.
std::optional<QString> linesDroppedByRewrite(const QByteArray &bytes)
{
    const QString unchecked = QStringLiteral("it could not be checked that a rewrite keeps every line of it");
    // Deleted with everything in it when the function returns, on each path.
    const QTemporaryDir folder;
    const QString probe = folder.filePath(QStringLiteral("probe.conf"));
    if (!folder.isValid() || !writeFileAtomically(probe, bytes))
        return unchecked;
    {
        QSettings settings(probe, QSettings::IniFormat);
        // A change of its own, so that it rewrites the file; the line it adds is not looked at.
        settings.setValue(QStringLiteral("OmbrelRewriteProbe"), true);
        // The rewrite has to be on disk before the probe is read back below.
        settings.sync();
    }
    const std::optional<QByteArray> rewritten = readFileBytes(probe);
    if (!rewritten)
        return unchecked;
    // A set, because QSettings may write the lines in another order. With "a=1" and later "a=2" in
    // one section, only the last survives, so "a=1" is reported as dropped.
    QSet<QString> kept;
    const QString rewrittenText = QString::fromUtf8(*rewritten);
    for (const QStringView line : QStringTokenizer(rewrittenText, u'\n'))
        kept.insert(settingsLineForm(line));
    QStringList dropped;
    const QString text = QString::fromUtf8(bytes);
    for (const QStringView line : QStringTokenizer(text, u'\n')) {
        const QString form = settingsLineForm(line);
        if (!form.isEmpty() && !kept.contains(form))
            dropped.append(line.trimmed().toString());
    }
    if (dropped.isEmpty())
        return std::nullopt;
    return QStringLiteral("the settings library cannot keep %1 of its lines (comments, lines without \"=\", "
                          "sections without keys, a key given twice) and would drop them, the first: \"%2\"")
        .arg(dropped.size())
        .arg(dropped.first().left(80));
}

// Keeps a suite name from leading out of the settings folder: "../x" and "a/b" are refused, since
// the name is joined into a file path.
bool isSinglePathComponent(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0));
}

} // namespace

QString defaultsFolder()
{
    return configHome() + QStringLiteral("/Tolvane");
}

// The domain is built under the lock, so two first callers get the same object. The constructor
// must therefore stay clear of the registry.
Defaults &Defaults::standard()
{
    auto &r = registry();
    std::lock_guard lock(r.mutex);
    if (!r.standard)
        r.standard = std::make_unique<Defaults>(defaultsFolder() + QStringLiteral("/Ombrel.conf"));
    return *r.standard;
}

Defaults &Defaults::suite()
{
    // Taken before the lock below, because standard() locks the same mutex.
    Defaults &std = standard();
    auto &r = registry();
    {
        std::lock_guard lock(r.mutex);
        if (r.suite)
            return *r.suite;
        if (r.suiteIsStandard)
            return std;
    }
    // Asked with the mutex released: code reached from here that reads a domain or a launch
    // argument through the registry would otherwise block forever.
    const std::optional<QString> name = LaunchHooks::settingsSuite();
    std::lock_guard lock(r.mutex);
    // "Ombrel" is the standard domain's own file name. A second Defaults on that file would hold
    // its own QSettings and its own record of the checked bytes.
    if (name && isSinglePathComponent(*name) && *name != QLatin1String("Ombrel")) {
        r.suite = std::make_unique<Defaults>(defaultsFolder() + QLatin1Char('/') + *name
                                             + QStringLiteral(".conf"));
        return *r.suite;
    }
    if (name && !name->isEmpty() && *name != QLatin1String("Ombrel"))
        logLine(QStringLiteral("settings suite name is not a plain name, using the standard settings: ") + *name);
    r.suiteIsStandard = true;
    return std;
}

// Takes a word with a single dash and the word after it, whatever that is: "-a 1 --b -c 2" gives
// a=1 and c=2, while "-x -y 3" gives x="-y" and passes over the 3. A last word with nothing after
// it is no pair, and a key given twice keeps its last value.
void Defaults::setLaunchArguments(const QStringList &arguments)
{
    auto &r = registry();
    std::lock_guard lock(r.mutex);
    r.arguments = arguments;
    r.launch.clear();
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
        const QString &word = arguments.at(i);
        if (word.size() > 1 && word.startsWith(QLatin1Char('-')) && !word.startsWith(QLatin1String("--"))) {
            r.launch.insert(word.mid(1), arguments.at(i + 1));
            ++i;
        }
    }
}

QStringList Defaults::launchArguments()
{
    auto &r = registry();
    std::lock_guard lock(r.mutex);
    return r.arguments;
}

// Destroys both domains, so references from standard() and suite() are dead afterwards. Each one
// still using its file saves it on the way out, which means XDG_CONFIG_HOME should change only
// with that in mind.
void Defaults::resetForTesting()
{
    auto &r = registry();
    std::lock_guard lock(r.mutex);
    r.arguments.clear();
    r.launch.clear();
    r.standard.reset();
    r.suite.reset();
    r.suiteIsStandard = false;
}

// Makes the folder first, then checks the file, and only then creates QSettings. When the check
// fails, m_settings stays null and the object works from m_memory.
Defaults::Defaults(const QString &filePath)
    : m_path(filePath)
{
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    // Checked first: QSettings opens and reads the file as it is made.
    if (!fileUsable())
        return;
    m_settings = std::make_unique<QSettings>(filePath, QSettings::IniFormat);
    // Covers bytes that are sound text but do not parse as settings. Bytes that unreadableSettings
    // objects to are left out here, because fileUsable has already had them copied aside.
    if (m_settings->status() == QSettings::FormatError && m_checked && !unreadableSettings(*m_checked)
        && !keepUnreadableCopy(m_path, *m_checked, QStringLiteral("its settings do not parse")))
        leaveFile(kNoCopy);
}

Defaults::~Defaults()
{
    if (m_settings && fileUsable())
        writeOut();
}

// Reads the file anew on each call, since another process may have changed it. Bytes equal to
// m_checked skip the checks, so the same damaged content is copied aside once and not at each
// write. After leaveFile the answer stays false.
bool Defaults::fileUsable()
{
    if (m_leftFile)
        return false;
    DataFileRead read = readDataFile(m_path);
    if (!read.problem.isEmpty()) {
        leaveFile(read.problem);
        return false;
    }
    // No problem and no bytes means there is no content to protect, so writing may go ahead.
    if (!read.bytes || read.bytes == m_checked)
        return true;
    if (const auto why = unreadableSettings(*read.bytes); why && !keepUnreadableCopy(m_path, *read.bytes, *why)) {
        leaveFile(kNoCopy);
        return false;
    }
    m_checked = std::move(read.bytes);
    return true;
}

// Judges m_checked, so fileUsable must run just before to bring it up to date. Content that would
// lose lines passes too once a copy is kept, and m_rewriteChecked remembers it so that the costly
// trial is not repeated.
bool Defaults::rewriteKeepsFile()
{
    if (!m_checked || m_checked == m_rewriteChecked)
        return true;
    if (const auto why = linesDroppedByRewrite(*m_checked); why && !keepUnreadableCopy(m_path, *m_checked, *why)) {
        leaveFile(kNoCopy);
        return false;
    }
    m_rewriteChecked = m_checked;
    return true;
}

// Needs m_settings to be set. Success is judged by reading the file back as well as by the status:
// a missing file is fine only when there are no keys to save.
void Defaults::writeOut()
{
    m_settings->sync();
    std::optional<QByteArray> written = readFileBytes(m_path);
    // QSettings keeps the first error it met, so a file still missing after a save tells too.
    if (m_settings->status() != QSettings::AccessError && (written || m_settings->allKeys().isEmpty())) {
        m_saveFailed = false;
        // What QSettings wrote itself comes back whole from a rewrite: no need to try it again.
        if (written) {
            m_checked = written;
            m_rewriteChecked = std::move(written);
        }
        return;
    }
    // One log line per run of failures. A save that works clears the flag, so a later failure is
    // logged again.
    if (m_saveFailed)
        return;
    m_saveFailed = true;
    const QFileInfo file(m_path);
    QString why = QStringLiteral("it cannot be written");
    // exists() follows the link, so this is true only for a link whose target is missing.
    if (file.isSymLink() && !file.exists())
        why = QStringLiteral("it is a link to %1, which cannot be made").arg(file.symLinkTarget());
    logLine(QStringLiteral("could not save the settings to %1: %2; changes are kept only until the app quits")
                .arg(m_path, why));
}

// Copies what QSettings holds into m_memory before letting go of it, so the getters go on giving
// the same values. Called from the constructor before QSettings exists, it has nothing to copy.
void Defaults::leaveFile(const QString &problem)
{
    logLine(QStringLiteral("could not read %1: %2; the settings are kept in memory").arg(m_path, problem));
    m_leftFile = true;
    if (m_settings) {
        for (const QString &key : m_settings->allKeys())
            m_memory.insert(key, m_settings->value(key).toString());
    }
    m_settings.reset();
}

std::optional<QString> Defaults::launchArgument(const QString &key) const
{
    auto &r = registry();
    std::lock_guard lock(r.mutex);
    const auto it = r.launch.constFind(key);
    if (it == r.launch.constEnd())
        return std::nullopt;
    return *it;
}

// The one place the getters take stored values from. A launch pair hides the stored value, so
// after a set or a remove of that key the launch value is still what is read.
std::optional<QString> Defaults::storedText(const QString &key) const
{
    if (auto launch = launchArgument(key))
        return launch;
    if (!m_settings) {
        const auto it = m_memory.constFind(key);
        return it == m_memory.constEnd() ? std::nullopt : std::optional<QString>(*it);
    }
    const QVariant v = m_settings->value(key);
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}

void Defaults::storeText(const QString &key, const QString &text)
{
    // The order matters: fileUsable refreshes the bytes that rewriteKeepsFile judges. Either may
    // call leaveFile, which fills m_memory with the old values, so the new text goes in after it
    // and replaces the old one.
    if (!m_settings || !fileUsable() || !rewriteKeepsFile()) {
        m_memory.insert(key, text);
        return;
    }
    m_settings->setValue(key, text);
    writeOut();
}

// True for a value of whatever kind, even one the typed getters would not accept, and for a key
// given only at launch.
bool Defaults::contains(const QString &key) const
{
    return storedText(key).has_value();
}

// Takes off the text tag, so "@text:@home" gives "@home". A value tagged as JSON is no string and
// gives nothing.
std::optional<QString> Defaults::string(const QString &key) const
{
    auto text = storedText(key);
    if (!text)
        return std::nullopt;
    if (text->startsWith(kTextTag))
        return text->mid(kTextTag.size());
    if (text->startsWith(kJsonTag))
        return std::nullopt;
    return text;
}

std::optional<bool> Defaults::optionalBoolean(const QString &key) const
{
    const auto text = string(key);
    if (!text)
        return std::nullopt;
    return textIsTrue(*text);
}

bool textIsTrue(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0
        || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    // Text that is not a number counts as false, so "no" and "0.0" are false and " 2 " is true.
    bool ok = false;
    const double n = t.toDouble(&ok);
    return ok && n != 0.0;
}

bool Defaults::launchSwitch(const QString &key) const
{
    const auto value = launchArgument(key);
    return value && textIsTrue(*value);
}

bool Defaults::boolean(const QString &key) const
{
    return optionalBoolean(key).value_or(false);
}

// "YES" gives 1, but "no" gives nothing rather than 0, so a caller's own default applies.
std::optional<double> Defaults::number(const QString &key) const
{
    const auto text = string(key);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double n = text->trimmed().toDouble(&ok);
    if (ok)
        return n;
    // Not a number, so this is true only for the words.
    if (textIsTrue(*text))
        return 1.0;
    return std::nullopt;
}

std::optional<qint64> Defaults::integer(const QString &key) const
{
    const auto n = number(key);
    if (!n)
        return std::nullopt;
    // Drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
    return static_cast<qint64>(*n);
}

// Untagged text is parsed as well, which lets a launch pair such as -Key [1,2] work. Text tagged
// as plain is never parsed, even if it looks like JSON.
std::optional<QJsonValue> Defaults::json(const QString &key) const
{
    const auto text = storedText(key);
    if (!text)
        return std::nullopt;
    if (text->startsWith(kJsonTag))
        return parseJsonText(text->mid(kJsonTag.size()));
    if (text->startsWith(kTextTag))
        return std::nullopt;
    return parseJsonText(*text);
}

// All or nothing: one item that is not a string makes the whole result nothing. An empty list
// comes back as an empty list, distinct from nothing.
std::optional<QStringList> Defaults::stringList(const QString &key) const
{
    const auto value = json(key);
    if (!value || !value->isArray())
        return std::nullopt;
    QStringList list;
    for (const QJsonValue &item : value->toArray()) {
        if (!item.isString())
            return std::nullopt;
        list.append(item.toString());
    }
    return list;
}

void Defaults::setString(const QString &key, const QString &value)
{
    storeText(key, value.startsWith(QLatin1Char('@')) ? kTextTag + value : value);
}

void Defaults::setBoolean(const QString &key, bool value)
{
    storeText(key, value ? QStringLiteral("true") : QStringLiteral("false"));
}

void Defaults::setNumber(const QString &key, double value)
{
    // 17 significant digits are enough for a double to read back as exactly the same value.
    storeText(key, QString::number(value, 'g', 17));
}

void Defaults::setInteger(const QString &key, qint64 value)
{
    storeText(key, QString::number(value));
}

void Defaults::setStringList(const QString &key, const QStringList &value)
{
    setJson(key, QJsonArray::fromStringList(value));
}

// Stores only a list or a dictionary. With another kind of value it returns without a change, and
// the key keeps what it had.
void Defaults::setJson(const QString &key, const QJsonValue &value)
{
    QByteArray text;
    if (value.isArray())
        text = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    else if (value.isObject())
        text = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    else
        return;
    storeText(key, kJsonTag + QString::fromUtf8(text));
}

void Defaults::remove(const QString &key)
{
    // When one of the checks has just moved the settings to memory, the key came along with them,
    // so it is removed there.
    if (!m_settings || !fileUsable() || !rewriteKeepsFile()) {
        m_memory.remove(key);
        return;
    }
    m_settings->remove(key);
    writeOut();
}

void Defaults::sync()
{
    if (m_settings && fileUsable())
        writeOut();
}
