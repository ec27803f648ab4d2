#include "command/GitSettingsCopy.h"

#include "platform/PlainFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QList>
#include <QRegularExpression>

namespace GitSettingsCopy {

namespace {

// "scheme://user@host", "scheme://user:token@host".
bool carriesUser(const QByteArray &text)
{
    static const QRegularExpression withUser(QStringLiteral(R"([a-z][a-z0-9+.-]*://[^/\s"@]+@)"),
                                             QRegularExpression::CaseInsensitiveOption);
    return withUser.match(QString::fromUtf8(text)).hasMatch();
}

bool secretKey(const QByteArray &key)
{
    for (const char *word : {"password", "passwd", "pass", "token", "secret", "extraheader", "cookie", "helper",
                             "credential", "apikey", "authorization"}) {
        if (key.contains(word))
            return true;
    }
    return false;
}

// The section a header line opens, in lower case with its quoted subsection: `[url "x"]`.
bool secretSection(const QByteArray &header)
{
    const QByteArray lower = header.toLower();
    return lower.startsWith("credential") || (lower.startsWith("url") && carriesUser(header));
}

} // namespace

QByteArray withoutCredentials(const QByteArray &text)
{
    QList<QByteArray> kept;
    bool dropSection = false;
    bool continuing = false;
    bool dropping = false;
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        const QByteArray trimmed = line.trimmed();
        const bool endsContinued = trimmed.endsWith('\\');
        if (continuing) {
            continuing = endsContinued;
            if (!dropping)
                kept.append(line);
            continue;
        }
        if (trimmed.startsWith('[')) {
            const qsizetype close = trimmed.indexOf(']');
            dropSection = secretSection(trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed());
            // A key may follow the header on its line.
            const QByteArray rest = close < 0 ? QByteArray() : trimmed.mid(close + 1).trimmed();
            dropping = dropSection || (!rest.isEmpty() && (secretKey(rest.left(rest.indexOf('=')).trimmed().toLower()) || carriesUser(rest)));
            if (!dropSection)
                kept.append(dropping ? trimmed.left(close + 1) : line);
            continuing = endsContinued;
            continue;
        }
        const QByteArray key = trimmed.left(trimmed.indexOf('=')).trimmed().toLower();
        const bool comment = trimmed.startsWith('#') || trimmed.startsWith(';');
        dropping = dropSection || (!comment && !trimmed.isEmpty() && (secretKey(key) || carriesUser(trimmed)));
        continuing = endsContinued && !comment;
        if (!dropping && !(i + 1 == lines.size() && line.isEmpty()))
            kept.append(line);
    }
    QByteArray out = kept.join('\n');
    if (text.endsWith('\n') && !out.isEmpty())
        out += '\n';
    return out;
}

Copy copyOf(const QString &path, const QString &folder)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    const QByteArray copy = withoutCredentials(in.read(4 << 20));
    const QString name = folder + QLatin1Char('/')
        + QString::fromLatin1(QCryptographicHash::hash(QFile::encodeName(path), QCryptographicHash::Sha1).toHex());
    QFile existing(name);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == copy)
        return {name, {}};
    existing.close();
    if (!QDir().mkpath(folder))
        return {{}, QStringLiteral("%1 could not be made").arg(folder)};
    QString error;
    if (!writeFileAtomically(name, copy, &error, true))
        return {{}, error.isEmpty() ? QStringLiteral("%1 could not be written").arg(name) : error};
    return {name, {}};
}

} // namespace GitSettingsCopy
