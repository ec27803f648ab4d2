/*
 * Works out which model and effort a provider's command-line tool runs with, and how much of its
 * limits is used. Choices live in Defaults under keys ending in side(); modelArguments() turns
 * them into command words, and the label functions fall back to reported or configured values.
 * Codex facts come from files below codexRoot(): the model list, config.toml and recent session
 * logs. Claude's come from a fixed family list, ids that loadClaudeLatest() scans out of the
 * executable, and events handed to claudeUsage(). The functions at the end turn Usage into JSON
 * and back.
 */
#include "agents/AgentModels.h"

#include "platform/Defaults.h"
#include "platform/LaunchHooks.h"
#include "platform/Paths.h"
#include "store/Json.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaObject>
#include <QPointer>
#include <QRegularExpression>
#include <QThreadPool>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

namespace AgentModels {

namespace {

// The order is the order of the menu, and each word is also the id stored as the choice and passed
// to --model.
const QStringList kClaudeFamilies{QStringLiteral("fable"), QStringLiteral("opus"), QStringLiteral("sonnet"),
                                  QStringLiteral("haiku")};
const QStringList kClaudeEfforts{QStringLiteral("low"), QStringLiteral("medium"), QStringLiteral("high"),
                                 QStringLiteral("xhigh"), QStringLiteral("max")};
// Keep these in lower case: isModelError() lowers the text before looking for them.
const QStringList kModelErrorPhrases{
    QStringLiteral("not supported"), QStringLiteral("does not exist"), QStringLiteral("not found"),
    QStringLiteral("no access"),     QStringLiteral("do not have access"), QStringLiteral("don't have access"),
    QStringLiteral("invalid model"), QStringLiteral("unknown model"), QStringLiteral("not allowed")};

// Lowers everything first, then raises the first character after each space: "extra HIGH" becomes
// "Extra High".
QString capitalised(const QString &text)
{
    QString out = text.toLower();
    bool start = true;
    for (QChar &c : out) {
        if (c.isSpace()) {
            start = true;
        } else if (start) {
            c = c.toUpper();
            start = false;
        }
    }
    return out;
}

std::optional<double> number(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

std::optional<QDateTime> secondsDate(const QJsonValue &value)
{
    const auto seconds = number(value);
    if (!seconds)
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(qint64(std::floor(*seconds)), QTimeZone::utc());
}

// The parsed model list together with the modification time it belongs to. There is no lock, so
// the functions that reach codexModels() have to stay on one thread.
struct CodexCache
{
    QDateTime modified;
    QList<CodexModel> models;
    bool filled = false;
};

CodexCache &codexCache()
{
    static CodexCache cache;
    return cache;
}

// The tail of a file: its last `bytes` bytes (the whole file when it is smaller).
QByteArray readTail(const QString &path, qint64 bytes, bool *opened = nullptr)
{
    // `opened` lets a caller tell a file that can't be read from one that is empty, as both return
    // no bytes.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (opened)
            *opened = false;
        return {};
    }
    if (opened)
        *opened = true;
    const qint64 size = file.size();
    // The cut can fall inside a line, even inside a character. The first line of the result may
    // therefore be a fragment, which the callers pass over when it doesn't parse as JSON.
    if (size >= bytes)
        file.seek(size - bytes);
    return file.readAll();
}

QStringList tailLines(const QByteArray &bytes)
{
    QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines;
}

// Today and the six days before it, newest first, by the local date. For 2 March 2025 that runs
// from 2025/03/02 back to 2025/02/24. Callers rely on the order to meet the latest logs first.
QStringList dayFolders(const QDateTime &now)
{
    QStringList folders;
    const QDate today = now.toLocalTime().date();
    for (int d = 0; d <= 6; ++d) {
        const QDate day = today.addDays(-d);
        folders.append(codexRoot() + QStringLiteral("/sessions/")
                       + QString::asprintf("%04d/%02d/%02d", day.year(), day.month(), day.day()));
    }
    return folders;
}

QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
}

} // namespace

// The ending of the Defaults keys. Every provider but chatGPT maps to "claude", so a changed word
// here would orphan the choices already saved.
QString side(ChatProvider provider)
{
    return provider == ChatProvider::chatGPT ? QStringLiteral("chatGPT") : QStringLiteral("claude");
}

QString codexRoot()
{
    // A root given at launch wins, but an empty one counts as not given; otherwise the paths built
    // on it would start at "/".
    if (const auto root = LaunchHooks::codexRoot(); root && !root->isEmpty())
        return *root;
    return homeDir() + QStringLiteral("/.codex");
}

QList<CodexModel> codexModels()
{
    const QString path = codexRoot() + QStringLiteral("/models_cache.json");
    const QFileInfo info(path);
    // A missing file gets an invalid time. Invalid times compare equal, so "no file" is cached as
    // an empty list too, until the file appears.
    const QDateTime modified = info.exists() ? info.lastModified() : QDateTime();
    CodexCache &cache = codexCache();
    if (cache.filled && cache.modified == modified)
        return cache.models;
    QList<CodexModel> models;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
        const QJsonValue list = doc.object().value(QStringLiteral("models"));
        // Broken JSON or a wrong shape gives an empty list rather than an error.
        if (doc.isObject() && list.isArray()) {
            QList<QJsonObject> kept;
            for (const QJsonValue &entry : list.toArray()) {
                if (!entry.isObject())
                    continue;
                const QJsonObject object = entry.toObject();
                const QJsonValue visibility = object.value(QStringLiteral("visibility"));
                // Only a text other than "list" hides a model; an entry with no visibility at all
                // is kept.
                if (visibility.isString() && visibility.toString() != QStringLiteral("list"))
                    continue;
                kept.append(object);
            }
            // A missing or fractional priority counts as 99. Priorities 5, none, 1 therefore come
            // out as 1, 5, none.
            auto priority = [](const QJsonObject &o) {
                const QJsonValue p = o.value(QStringLiteral("priority"));
                return p.isDouble() && std::floor(p.toDouble()) == p.toDouble() ? p.toDouble() : 99.0;
            };
            // Stable, so entries of equal priority stay in file order. The order matters beyond
            // the menu: efforts() falls back to the first model and nextCodexModel() walks the
            // list from the top.
            std::stable_sort(kept.begin(), kept.end(),
                             [&](const QJsonObject &a, const QJsonObject &b) { return priority(a) < priority(b); });
            for (const QJsonObject &object : kept) {
                const QJsonValue slug = object.value(QStringLiteral("slug"));
                if (!slug.isString())
                    continue;
                CodexModel model;
                model.slug = slug.toString();
                for (const QJsonValue &level : object.value(QStringLiteral("supported_reasoning_levels")).toArray()) {
                    const QJsonValue effort = level.toObject().value(QStringLiteral("effort"));
                    if (effort.isString())
                        model.efforts.append(effort.toString());
                }
                const QJsonValue name = object.value(QStringLiteral("display_name"));
                model.name = name.isString() ? name.toString() : model.slug;
                const QJsonValue detail = object.value(QStringLiteral("description"));
                if (detail.isString())
                    model.detail = detail.toString();
                models.append(model);
            }
        }
    }
    // Stored even when reading failed, so a bad file isn't parsed again until its time changes.
    // `modified` was taken before the file was opened: a write in between leaves the older time
    // here, and the next call reads again.
    cache = {modified, models, true};
    return models;
}

// Reads one top-level key from config.toml without a full TOML parser. An unreadable file and an
// absent key both give nullopt, while a key set to "" gives an empty string.
std::optional<QString> codexConfigValue(const QString &key)
{
    QFile file(codexRoot() + QStringLiteral("/config.toml"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        // The first table header ends the top level; a key of the same name further down belongs
        // to that table.
        if (line.startsWith(QLatin1Char('[')))
            return std::nullopt;
        // A quick filter only. "model_reasoning_effort" also starts with "model", so the text
        // before the "=" has to equal the key exactly.
        if (!line.startsWith(key))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0 || line.left(eq).trimmed() != key)
            continue;
        QString value = line.mid(eq + 1).trimmed();
        // A comment starts at a "#" outside quotes.
        QChar quote;
        // `quote` holds the open quote character, or null outside quotes. For `"a#b" # note` the
        // first "#" is inside and skipped, the second cuts the value to `"a#b"`, and the loops
        // below leave `a#b`.
        for (qsizetype i = 0; i < value.size(); ++i) {
            const QChar c = value.at(i);
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
            } else if (c == QLatin1Char('#')) {
                value = value.left(i).trimmed();
                break;
            }
        }
        while (!value.isEmpty() && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')))
            value.remove(0, 1);
        while (!value.isEmpty() && (value.back() == QLatin1Char('"') || value.back() == QLatin1Char('\'')))
            value.chop(1);
        return value;
    }
    return std::nullopt;
}

QString claudeModelName(const QString &id)
{
    if (id.startsWith(QStringLiteral("claude-"))) {
        QStringList pieces = id.mid(7).split(QLatin1Char('-'), Qt::SkipEmptyParts);
        // Drops a release date, recognised as a piece of exactly eight digits.
        // "claude-opus-4-1-20250805" gives opus, 4, 1 and ends as "Opus 4.1".
        pieces.removeIf([](const QString &p) {
            return p.size() == 8 && std::all_of(p.begin(), p.end(), [](QChar c) { return c.isDigit(); });
        });
        // An id with nothing left is shown as it is; takeFirst() below needs at least one piece.
        // Empty pieces were skipped by the split, so name[0] exists.
        if (pieces.isEmpty())
            return id;
        QString name = pieces.takeFirst();
        name[0] = name[0].toUpper();
        const QString version = pieces.join(QLatin1Char('.'));
        return version.isEmpty() ? name : name + QLatin1Char(' ') + version;
    }
    // Ids without the "claude-" start are looked up among the Codex models, and an unknown one is
    // returned unchanged.
    for (const CodexModel &model : codexModels()) {
        if (model.slug == id)
            return model.name;
    }
    return id;
}

QList<Choice> modelChoices(ChatProvider provider, const QHash<QString, QString> &latest)
{
    QList<Choice> choices;
    if (provider == ChatProvider::assistant)
        return choices;
    if (provider == ChatProvider::chatGPT) {
        for (const CodexModel &model : codexModels())
            choices.append({model.slug, model.name, model.detail});
        return choices;
    }
    for (const QString &family : kClaudeFamilies) {
        Choice choice;
        choice.id = family;
        // Only the title changes with the version. With opus mapped to "claude-opus-4-1" the title
        // is "Opus 4.1" but the id stays "opus", so a saved choice survives a newer release.
        choice.title = latest.contains(family) ? claudeModelName(latest.value(family)) : capitalised(family);
        if (family == QStringLiteral("haiku"))
            choice.detail = QStringLiteral("Fastest");
        choices.append(choice);
    }
    return choices;
}

QStringList efforts(ChatProvider provider)
{
    if (provider != ChatProvider::chatGPT)
        return kClaudeEfforts;
    // The list depends on the model in use: the chosen one, else the one in config.toml.
    QString model = chosenModel(provider);
    if (model.isEmpty())
        model = codexConfigValue(QStringLiteral("model")).value_or(QString());
    const QList<CodexModel> models = codexModels();
    for (const CodexModel &m : models) {
        if (m.slug == model)
            return m.efforts;
    }
    // A model missing from the list, or none set, borrows the efforts of the first model; with no
    // models there are no efforts to offer.
    return models.isEmpty() ? QStringList() : models.first().efforts;
}

QString effortTitle(const QString &id)
{
    // Needed for names that capitalising gets wrong: "xhigh" would turn into "Xhigh". Efforts not
    // listed here are capitalised as they come.
    static const QHash<QString, QString> titles{
        {QStringLiteral("low"), QStringLiteral("Low")},       {QStringLiteral("medium"), QStringLiteral("Medium")},
        {QStringLiteral("high"), QStringLiteral("High")},     {QStringLiteral("xhigh"), QStringLiteral("Extra high")},
        {QStringLiteral("max"), QStringLiteral("Max")},       {QStringLiteral("minimal"), QStringLiteral("Minimal")},
        {QStringLiteral("none"), QStringLiteral("None")}};
    return titles.value(id, capitalised(id));
}

// Empty means nothing was chosen, and the tool's own default applies.
QString chosenModel(ChatProvider provider)
{
    return Defaults::suite().string(QStringLiteral("agentModel.") + side(provider)).value_or(QString());
}

void setModel(const QString &model, ChatProvider provider)
{
    const QString key = QStringLiteral("agentModel.") + side(provider);
    if (model.isEmpty())
        Defaults::suite().remove(key);
    else
        Defaults::suite().setString(key, model);
}

QString chosenEffort(ChatProvider provider)
{
    const QString effort = Defaults::suite().string(QStringLiteral("agentEffort.") + side(provider)).value_or(QString());
    // A saved effort the current model doesn't offer is reported as none, but stays saved.
    // Switching back to a model that has it brings it back.
    return !effort.isEmpty() && efforts(provider).contains(effort) ? effort : QString();
}

// Stores the effort unchecked; whether it suits the model is decided on reading, in
// chosenEffort().
void setEffort(const QString &effort, ChatProvider provider)
{
    const QString key = QStringLiteral("agentEffort.") + side(provider);
    if (effort.isEmpty())
        Defaults::suite().remove(key);
    else
        Defaults::suite().setString(key, effort);
}

// Each word is its own list entry, so nothing here is quoted for a shell. With no choices made the
// list is empty and the tool uses its own settings.
QStringList modelArguments(ChatProvider provider)
{
    QStringList words;
    const bool codex = provider == ChatProvider::chatGPT;
    if (const QString model = chosenModel(provider); !model.isEmpty())
        words << (codex ? QStringLiteral("-m") : QStringLiteral("--model")) << model;
    if (const QString effort = chosenEffort(provider); !effort.isEmpty()) {
        // Codex gets the effort as a setting for one run, written like a line of config.toml. The
        // quotes belong to the value: "high" becomes the words -c and
        // model_reasoning_effort="high".
        if (codex)
            words << QStringLiteral("-c") << QStringLiteral("model_reasoning_effort=\"%1\"").arg(effort);
        else
            words << QStringLiteral("--effort") << effort;
    }
    return words;
}

QString effortLabel(ChatProvider provider)
{
    // What was chosen here comes before config.toml, matching modelArguments(), which passes the
    // choice on the command line.
    if (const QString chosen = chosenEffort(provider); !chosen.isEmpty())
        return effortTitle(chosen);
    if (provider == ChatProvider::chatGPT) {
        if (const auto configured = codexConfigValue(QStringLiteral("model_reasoning_effort")))
            return effortTitle(*configured);
    }
    return QStringLiteral("Default");
}

QString modelLabel(ChatProvider provider, const QHash<QString, QString> &latest, const std::optional<QString> &reported)
{
    if (const QString chosen = chosenModel(provider); !chosen.isEmpty()) {
        for (const Choice &choice : modelChoices(provider, latest)) {
            if (choice.id == chosen)
                return choice.title;
        }
        // The chosen model may no longer be in the list; it is still named, since modelArguments()
        // goes on passing it.
        return claudeModelName(chosen);
    }
    // Without a choice, what the caller says is in use is better evidence than the configuration,
    // so it is asked first.
    if (reported)
        return claudeModelName(*reported);
    if (provider == ChatProvider::chatGPT) {
        if (const auto configured = codexConfigValue(QStringLiteral("model")))
            return claudeModelName(*configured);
    }
    return QStringLiteral("Default");
}

QHash<QString, QString> savedClaudeLatest()
{
    QHash<QString, QString> map;
    const auto value = Defaults::suite().json(QStringLiteral("claudeLatest"));
    if (!value || !value->isObject())
        return map;
    const QJsonObject object = value->toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // One value that isn't text discards the whole map. The empty result makes
        // loadClaudeLatest() scan the executable again, even if the stamp still matches.
        if (!it.value().isString())
            return {};
        map.insert(it.key(), it.value().toString());
    }
    return map;
}

// Identifies a build by its real path, size and modification time, joined with "|".
// loadClaudeLatest() rescans when this text changes.
QString executableStamp(const QString &path)
{
    const QFileInfo info(path);
    // Links are resolved, so repointing a link to a new version changes the stamp.
    // canonicalFilePath() is empty for a missing file, in which case the given path is used and
    // both numbers are zero.
    const QString resolved = info.canonicalFilePath().isEmpty() ? path : info.canonicalFilePath();
    const QFileInfo target(resolved);
    const double seconds = target.exists() ? target.lastModified().toMSecsSinceEpoch() / 1000.0 : 0.0;
    // 17 significant digits tell any two doubles apart. A whole number of seconds gets ".0", so
    // 1700000000 is written "1700000000.0"; changing the format would make saved stamps stop
    // matching.
    QString time = QString::number(seconds, 'g', 17);
    if (!time.contains(QLatin1Char('.')) && !time.contains(QLatin1Char('e')))
        time += QStringLiteral(".0");
    return resolved + QLatin1Char('|') + QString::number(target.exists() ? target.size() : 0) + QLatin1Char('|') + time;
}

// Searches the executable's bytes for a table of family names and model ids embedded in it. It
// reads 1 MiB at a time, so the file is never held in memory whole. An unreadable file, a missing
// marker or an unclosed table gives an empty map.
QHash<QString, QString> latestPerFamily(const QString &executable)
{
    static const QByteArray marker("latest_per_family:{");
    constexpr qint64 kWindow = 400;
    constexpr qint64 kChunk = 1 << 20;
    QHash<QString, QString> map;
    QFile file(executable);
    if (!file.open(QIODevice::ReadOnly))
        return map;
    QByteArray buffer;
    qsizetype found = -1;
    while (true) {
        const QByteArray chunk = file.read(kChunk);
        if (chunk.isEmpty())
            break;
        // The marker may straddle two chunks. The search starts early enough to include the 18
        // bytes kept from the last round, one fewer than the marker's 19.
        const qsizetype searchFrom = std::max<qsizetype>(0, buffer.size() - (marker.size() - 1));
        buffer.append(chunk);
        found = buffer.indexOf(marker, searchFrom);
        if (found >= 0) {
            // The marker can sit at the very end of a chunk, so more is read until 400 bytes
            // follow it or the file ends.
            while (buffer.size() - (found + marker.size()) < kWindow) {
                const QByteArray more = file.read(kWindow);
                if (more.isEmpty())
                    break;
                buffer.append(more);
            }
            break;
        }
        // Keep only what could still begin the marker.
        buffer = buffer.right(marker.size() - 1);
    }
    if (found < 0)
        return map;
    const QByteArray window = buffer.mid(found + marker.size(), kWindow);
    QString text = QString::fromUtf8(window);
    // Binary data after the table, or a character cut by the window's end, isn't valid UTF-8.
    // Latin-1 accepts any byte, and the plain ASCII of the table reads the same.
    if (text.contains(QChar::ReplacementCharacter))
        text = QString::fromLatin1(window);
    const qsizetype close = text.indexOf(QLatin1Char('}'));
    if (close < 0)
        return map;
    auto trim = [](QString part) {
        while (!part.isEmpty() && (part.front() == QLatin1Char('"') || part.front() == QLatin1Char(' ')))
            part.remove(0, 1);
        while (!part.isEmpty() && (part.back() == QLatin1Char('"') || part.back() == QLatin1Char(' ')))
            part.chop(1);
        return part;
    };
    // For `opus:"claude-opus-4-1"` the parts are opus and the quoted id, and trimming takes off
    // the quotes. Pieces without two non-empty halves, or whose id doesn't start with "claude-",
    // are skipped; a family named twice keeps the last id.
    for (const QString &piece : text.left(close).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype colon = piece.indexOf(QLatin1Char(':'));
        QStringList parts;
        if (colon < 0)
            parts = {piece};
        else
            parts = QStringList{piece.left(colon), piece.mid(colon + 1)};
        parts.removeIf([](const QString &p) { return p.isEmpty(); });
        if (parts.size() != 2)
            continue;
        const QString family = trim(parts.at(0));
        const QString id = trim(parts.at(1));
        if (!id.startsWith(QStringLiteral("claude-")))
            continue;
        map.insert(family, id);
    }
    return map;
}

// Hands `done` the newest model id per family, either before returning, when the saved map still
// fits the executable, or later through the receiver's event loop. Callers must cope with both. If
// the scan finds nothing or the receiver is gone, `done` is not called at all.
void loadClaudeLatest(const QString &executable, QObject *receiver,
                      std::function<void(const QHash<QString, QString> &)> done)
{
    const QString stamp = executableStamp(executable);
    // Loaded from Defaults on the first call only, then kept up to date by the lambda below. It
    // has no lock, so callers and receiver should live on the same thread.
    static QHash<QString, QString> copy = savedClaudeLatest();
    if (Defaults::suite().string(QStringLiteral("claudeLatestStamp")) == stamp && !copy.isEmpty()) {
        done(copy);
        return;
    }
    QPointer<QObject> guard(receiver);
    // The scan may read the whole executable, so it runs on a pool thread to keep the caller
    // responsive.
    QThreadPool::globalInstance()->start([executable, stamp, guard, done = std::move(done)] {
        const QHash<QString, QString> map = latestPerFamily(executable);
        // An empty result is not saved, so the next call scans again.
        if (map.isEmpty() || !guard)
            return;
        // Goes back to the receiver's thread, where `copy` and Defaults are updated and `done`
        // runs. A call still queued when the receiver is destroyed is dropped with it.
        QMetaObject::invokeMethod(guard.data(), [map, stamp, done] {
            copy = map;
            QJsonObject object;
            for (auto it = map.begin(); it != map.end(); ++it)
                object.insert(it.key(), it.value());
            Defaults::suite().setJson(QStringLiteral("claudeLatest"), object);
            // Stored after the map: a new stamp beside an old map would pass the check above and
            // keep stale names in use.
            Defaults::suite().setString(QStringLiteral("claudeLatestStamp"), stamp);
            done(map);
        });
    });
}

bool isModelError(const QString &text)
{
    const QString lower = text.toLower();
    // The phrases alone are too common: "file not found" must not count, while "The model does not
    // exist" does.
    if (!lower.contains(QStringLiteral("model")))
        return false;
    return std::any_of(kModelErrorPhrases.begin(), kModelErrorPhrases.end(),
                       [&](const QString &phrase) { return lower.contains(phrase); });
}

// The first model in priority order that isn't in `tried`. The caller has to add each model it
// tries, or it gets the same one again; nullopt means the list is used up.
std::optional<QString> nextCodexModel(const QSet<QString> &tried)
{
    for (const CodexModel &model : codexModels()) {
        if (!tried.contains(model.slug))
            return model.slug;
    }
    return std::nullopt;
}

std::optional<Usage> claudeUsage(const QJsonObject &event, const QDateTime &now)
{
    const QJsonValue infoValue = event.value(QStringLiteral("rate_limit_info"));
    if (!infoValue.isObject())
        return std::nullopt;
    const QJsonObject info = infoValue.toObject();
    // Accepts both ways of writing the figure: 42 is a percentage and becomes 0.42, while 0.42
    // stays. Exactly 1 is taken as a full window, not as one percent.
    auto fraction = [](double u) { return u > 1 ? u / 100.0 : u; };
    QList<Limit> limits;
    static const QList<std::pair<QString, QString>> windows{
        {QStringLiteral("five_hour"), QStringLiteral("5-hour")},
        {QStringLiteral("seven_day"), QStringLiteral("Weekly")},
        {QStringLiteral("seven_day_opus"), QStringLiteral("Weekly \u00B7 Opus")},
        {QStringLiteral("seven_day_sonnet"), QStringLiteral("Weekly \u00B7 Sonnet")}};
    const QJsonValue unified = info.value(QStringLiteral("unifiedWindows"));
    if (unified.isObject()) {
        for (const auto &[key, name] : windows) {
            // A window that is missing becomes an empty object and then has no utilization, so it
            // is skipped rather than shown as 0.
            const QJsonObject window = unified.toObject().value(key).toObject();
            const auto u = number(window.value(QStringLiteral("utilization")));
            if (!u)
                continue;
            limits.append({name, std::clamp(fraction(*u), 0.0, 1.0), secondsDate(window.value(QStringLiteral("resetsAt")))});
        }
    }
    // Only when no window gave a figure is the single top-level one used; otherwise the same limit
    // could be listed twice.
    if (limits.isEmpty()) {
        if (const auto u = number(info.value(QStringLiteral("utilization")))) {
            const QJsonValue type = info.value(QStringLiteral("rateLimitType"));
            const QString name = type.isString() && type.toString() == QStringLiteral("seven_day")
                ? QStringLiteral("Weekly") : QStringLiteral("5-hour");
            // A fraction of a window: held to 0…1 like the per-window figures.
            limits.append({name, std::clamp(fraction(*u), 0.0, 1.0), secondsDate(info.value(QStringLiteral("resetsAt")))});
        }
    }
    // A status by itself is still worth returning: the result then has no limits but can say that
    // requests are blocked.
    if (limits.isEmpty() && !info.contains(QStringLiteral("status")))
        return std::nullopt;
    Usage usage;
    usage.limits = limits;
    usage.at = now;
    const QJsonValue status = info.value(QStringLiteral("status"));
    usage.blocked = status.isString()
        && (status.toString() == QStringLiteral("rejected") || status.toString() == QStringLiteral("blocked"));
    return usage;
}

QString windowName(qint64 minutes)
{
    switch (minutes) {
    case 300: return QStringLiteral("5-hour");
    case 1440: return QStringLiteral("Daily");
    case 10080: return QStringLiteral("Weekly");
    // 30 days, a twelfth of 365 days, and 31 days, in minutes.
    case 43200:
    case 43800:
    case 44640: return QStringLiteral("Monthly");
    default: break;
    }
    // Days are tested before hours, since every whole day is also a whole number of hours: 2880
    // gives "2-day", 120 gives "2-hour" and 90 gives "90-minute".
    if (minutes % 1440 == 0)
        return QString::number(minutes / 1440) + QStringLiteral("-day");
    if (minutes % 60 == 0)
        return QString::number(minutes / 60) + QStringLiteral("-hour");
    return QString::number(minutes) + QStringLiteral("-minute");
}

// One decimal is kept only where it says something: 1234 gives "1.2k", 12345 gives "12k" and
// 1234567 gives "1.2M".
QString formatTokens(qint64 count)
{
    if (count <= 999)
        return QString::number(count);
    if (count <= 9999)
        return QString::asprintf("%.1fk", count / 1000.0);
    if (count <= 999999)
        return QString::asprintf("%.0fk", count / 1000.0);
    return QString::asprintf("%.1fM", count / 1000000.0);
}

std::optional<QDateTime> parseLogTime(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(\.\d+)?(Z|[+-]\d{2}:\d{2})$)"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    // The pattern checks just the shape; this turns away dates such as 30 February and hours such
    // as 25.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    int offset = 0;
    const QString zone = match.captured(8);
    if (zone != QStringLiteral("Z")) {
        offset = (zone.mid(1, 2).toInt() * 60 + zone.mid(4, 2).toInt()) * 60;
        if (zone.front() == QLatin1Char('-'))
            offset = -offset;
    }
    QDateTime moment(date, time, QTimeZone::utc());
    // The offset is how far local time is ahead of UTC, so it is subtracted: 12:00:00+02:00 has an
    // offset of 7200 seconds and becomes 10:00:00 UTC.
    moment = moment.addSecs(-offset);
    // The captured text includes its dot, so ".250" reads as 0.25 and adds 250 ms. More digits are
    // rounded to the millisecond.
    if (const QString fraction = match.captured(7); !fraction.isEmpty())
        moment = moment.addMSecs(qint64(std::round(fraction.toDouble() * 1000.0)));
    return moment;
}

// Takes the last rate-limit report from one session log of the past seven days. Without a matching
// log, an opened file or a usable report the answer is nullopt.
std::optional<Usage> codexUsage(const std::optional<QString> &sessionID, const QDateTime &now)
{
    QStringList candidates;
    for (const QString &folder : dayFolders(now)) {
        for (const QString &name : folderEntries(folder)) {
            if (name.endsWith(QStringLiteral(".jsonl")))
                candidates.append(folder + QLatin1Char('/') + name);
        }
    }
    if (candidates.isEmpty())
        return std::nullopt;
    QString log;
    if (sessionID) {
        for (const QString &path : candidates) {
            if (QFileInfo(path).fileName().endsWith(*sessionID + QStringLiteral(".jsonl"))) {
                log = path;
                break;
            }
        }
    }
    // Reached without a session id, and also when no log belongs to the one given: the most
    // recently changed log is used instead.
    if (log.isEmpty()) {
        QDateTime newest;
        for (const QString &path : candidates) {
            const QDateTime modified = QFileInfo(path).lastModified();
            // The first candidate is taken even if its time can't be read, so `log` is never empty
            // after the loop. Later ones must be strictly newer, so a tie keeps the earlier.
            if (log.isEmpty() || (modified.isValid() && (!newest.isValid() || modified > newest))) {
                log = path;
                newest = modified;
            }
        }
    }
    bool opened = false;
    const QByteArray bytes = readTail(log, 400000, &opened);
    if (!opened || bytes.isEmpty())
        return std::nullopt;
    const QStringList lines = tailLines(bytes);
    // Backwards, because the log grows at its end and the last report is the current one.
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        // A cheap text test that spares parsing most lines. The words may also occur inside a
        // message, so the parsed structure is checked again below.
        if (!it->contains(QStringLiteral("\"rate_limits\"")))
            continue;
        const QJsonDocument doc = QJsonDocument::fromJson(it->toUtf8());
        const QJsonObject payload = doc.object().value(QStringLiteral("payload")).toObject();
        const QJsonValue limitsValue = payload.value(QStringLiteral("rate_limits"));
        if (!doc.isObject() || !limitsValue.isObject())
            continue;
        const QJsonObject rates = limitsValue.toObject();
        Usage usage;
        for (const char *key : {"primary", "secondary"}) {
            const QJsonObject window = rates.value(QLatin1String(key)).toObject();
            const auto used = number(window.value(QStringLiteral("used_percent")));
            if (!used)
                continue;
            const QJsonValue minutes = window.value(QStringLiteral("window_minutes"));
            const qint64 m = minutes.isDouble() && std::floor(minutes.toDouble()) == minutes.toDouble()
                ? qint64(minutes.toDouble()) : 0;
            // The log gives percent: 37.5 becomes 0.375, and anything above 100 is held at 1.
            usage.limits.append({windowName(m), std::clamp(*used / 100.0, 0.0, 1.0),
                                 secondsDate(window.value(QStringLiteral("resets_at")))});
        }
        const QJsonValue stamp = doc.object().value(QStringLiteral("timestamp"));
        std::optional<QDateTime> at = stamp.isString() ? parseLogTime(stamp.toString()) : std::nullopt;
        // When the line has no readable time, the file's last change is the nearest estimate of
        // when the report was written.
        usage.at = at ? *at : QFileInfo(log).lastModified().toUTC();
        if (const QJsonValue plan = rates.value(QStringLiteral("plan_type")); plan.isString())
            usage.plan = plan.toString();
        // Any text here means a limit has been reached; null or a missing key means none has.
        usage.blocked = rates.value(QStringLiteral("rate_limit_reached_type")).isString();
        return usage;
    }
    return std::nullopt;
}

// The share of the context window taken by the last recorded request, from 0 to 1, or nullopt when
// the session's log has no such figure.
std::optional<double> codexContextUse(const QString &sessionID, const QDateTime &now)
{
    for (const QString &folder : dayFolders(now)) {
        for (const QString &name : folderEntries(folder)) {
            if (!name.endsWith(sessionID + QStringLiteral(".jsonl")))
                continue;
            bool opened = false;
            const QByteArray bytes = readTail(folder + QLatin1Char('/') + name, 200000, &opened);
            // Leaves only the loop over this folder, so an older day's folder may still hold a
            // readable log of the session.
            if (!opened)
                break;
            const QStringList lines = tailLines(bytes);
            for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
                if (!it->contains(QStringLiteral("\"last_token_usage\"")))
                    continue;
                const QJsonObject info = QJsonDocument::fromJson(it->toUtf8())
                                             .object().value(QStringLiteral("payload")).toObject()
                                             .value(QStringLiteral("info")).toObject();
                const QJsonValue input = info.value(QStringLiteral("last_token_usage")).toObject()
                                             .value(QStringLiteral("input_tokens"));
                if (!input.isDouble())
                    continue;
                const QJsonValue windowValue = info.value(QStringLiteral("model_context_window"));
                // Used when the log names no window, and also the upper bound when it does: with
                // 50000 input tokens and a window of 400000, the window counts as 200000 and the
                // result is 0.25.
                double window = 200000;
                if (windowValue.isDouble())
                    window = std::min(windowValue.toDouble(), 200000.0);
                // A window of nothing holds nothing: count it as full.
                if (window <= 0)
                    return 1.0;
                return std::min(input.toDouble() / window, 1.0);
            }
            // The session's log was read and has no figure, so older days are not searched.
            return std::nullopt;
        }
    }
    return std::nullopt;
}

} // namespace AgentModels

QJsonObject toJson(const AgentModels::Limit &limit)
{
    QJsonObject object{{QStringLiteral("name"), limit.name}, {QStringLiteral("used"), limit.used}};
    putOptional(object, "resetsAt", limit.resetsAt);
    return object;
}

// False means `error` says why, and `limit` may be partly filled.
bool fromJson(const QJsonValue &value, AgentModels::Limit &limit, QString &error)
{
    JsonReader reader(value, error);
    reader.required("name", limit.name);
    reader.required("used", limit.used);
    reader.optional("resetsAt", limit.resetsAt);
    return reader.ok();
}

QJsonObject toJson(const AgentModels::Usage &usage)
{
    QJsonArray limits;
    for (const AgentModels::Limit &limit : usage.limits)
        limits.append(toJson(limit));
    QJsonObject object{{QStringLiteral("limits"), limits}, {QStringLiteral("at"), isoDateText(usage.at)}};
    putOptional(object, "plan", usage.plan);
    putOptional(object, "blocked", usage.blocked);
    return object;
}

// Appends to usage.limits without clearing it, so pass a fresh Usage and discard it when this
// returns false.
bool fromJson(const QJsonValue &value, AgentModels::Usage &usage, QString &error)
{
    JsonReader reader(value, error);
    const auto limits = reader.raw("limits");
    // Adds its message only while nothing has failed yet, so an earlier and more exact error isn't
    // replaced.
    if (reader.ok() && (!limits || !limits->isArray()))
        reader.fail(QStringLiteral("\"limits\" is missing or not a list"));
    reader.required("at", usage.at);
    reader.optional("plan", usage.plan);
    reader.optional("blocked", usage.blocked);
    // Must stay ahead of the loop: past this point `limits` is known to hold a list, and before it
    // the optional may be empty.
    if (!reader.ok())
        return false;
    for (const QJsonValue &item : limits->toArray()) {
        AgentModels::Limit limit;
        // The element's reader writes into the same `error`, so its message reaches the caller
        // unchanged. One bad limit rejects the whole Usage.
        if (!fromJson(item, limit, error))
            return false;
        usage.limits.append(limit);
    }
    return true;
}
