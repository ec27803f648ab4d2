/*
 * Filters an environment list down to entries whose name is recognised and whose value fits that
 * name's kind, and detaches the process from its session key ring. of() splits each entry and
 * hands name and value to passed(), which asks kindOf() for the kind and then checks the value as
 * a folder, a list of folders or a short anchored shape. An empty result means refusal all the way
 * through, so a variable set to nothing is dropped too. The key ring call shares no state with the
 * filter.
 */
#include "command/ConfinedEnvironment.h"

#include "command/SecretShapes.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

#include <cerrno>
#include <sys/syscall.h>
#include <unistd.h>

namespace ConfinedEnvironment {

namespace {

// The shaped kinds first, in the order of their shapes below.
enum class Kind { none, locale, terminal, number, flag, user, zone, version, path, paths };

// Each shape is anchored and short: no value longer than it allows passes.
bool shaped(const QString &value, const QRegularExpression &shape)
{
    return shape.match(value).hasMatch();
}

// The enum's value is the index here, so a new shaped kind needs its pattern at the same position
// and must stand before Kind::path. The first pattern only holds the slot of Kind::none. Folder
// kinds have no pattern and would read past the array.
const QRegularExpression &shapeOf(Kind kind)
{
    static const QRegularExpression shapes[] = {
        QRegularExpression(QStringLiteral("^$")),
        QRegularExpression(QStringLiteral(R"(^[A-Za-z0-9_.@:-]{1,64}$)")),            // locale
        QRegularExpression(QStringLiteral(R"(^[A-Za-z0-9_.+-]{1,64}$)")),             // terminal
        QRegularExpression(QStringLiteral(R"(^[0-9]{1,5}$)")),                        // number
        QRegularExpression(QStringLiteral(R"(^[A-Za-z0-9]{1,8}$)")),                  // flag
        QRegularExpression(QStringLiteral(R"(^[A-Za-z0-9_][A-Za-z0-9_.@-]{0,63}$)")), // user
        QRegularExpression(QStringLiteral(R"(^:?[A-Za-z0-9_/+,.:-]{1,64}$)")),        // zone
        QRegularExpression(QStringLiteral(R"(^[A-Za-z0-9][A-Za-z0-9_.+/@-]{0,63}$)")), // version
    };
    Q_ASSERT(kind < Kind::path);
    return shapes[size_t(kind)];
}

bool absolutePath(const QString &value)
{
    // An empty value fails on the leading slash, and control characters such as a newline are
    // refused.
    return value.startsWith(QLatin1Char('/')) && !value.contains(QStringLiteral("://"))
        && std::none_of(value.begin(), value.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

bool endsWithAny(const QString &name, std::initializer_list<const char *> suffixes)
{
    return std::any_of(suffixes.begin(), suffixes.end(), [&](const char *suffix) { return name.endsWith(QLatin1String(suffix)); });
}

Kind kindOf(const QString &name)
{
    static const QHash<QString, Kind> named{
        {QStringLiteral("LANG"), Kind::locale},         {QStringLiteral("LANGUAGE"), Kind::locale},
        {QStringLiteral("TERM"), Kind::terminal},       {QStringLiteral("COLORTERM"), Kind::terminal},
        {QStringLiteral("NO_COLOR"), Kind::flag},       {QStringLiteral("COLUMNS"), Kind::number},
        {QStringLiteral("LINES"), Kind::number},        {QStringLiteral("PATH"), Kind::paths},
        {QStringLiteral("HOME"), Kind::path},           {QStringLiteral("SHELL"), Kind::path},
        {QStringLiteral("TMPDIR"), Kind::path},         {QStringLiteral("PWD"), Kind::path},
        {QStringLiteral("USER"), Kind::user},           {QStringLiteral("LOGNAME"), Kind::user},
        {QStringLiteral("TZ"), Kind::zone},
        // The toolchains' folders whose names say so in no common ending.
        {QStringLiteral("GOPATH"), Kind::paths},        {QStringLiteral("GOROOT"), Kind::path},
        {QStringLiteral("GOBIN"), Kind::path},          {QStringLiteral("GOMODCACHE"), Kind::path},
        {QStringLiteral("VIRTUAL_ENV"), Kind::path},    {QStringLiteral("PYTHONPATH"), Kind::paths},
        {QStringLiteral("MANPATH"), Kind::paths},       {QStringLiteral("CLASSPATH"), Kind::paths},
        {QStringLiteral("NVM_BIN"), Kind::path},        {QStringLiteral("NVM_INC"), Kind::path},
        {QStringLiteral("BUN_INSTALL"), Kind::path},    {QStringLiteral("DENO_INSTALL"), Kind::path},
        {QStringLiteral("RUSTUP_TOOLCHAIN"), Kind::version}, {QStringLiteral("GOTOOLCHAIN"), Kind::version},
        {QStringLiteral("CONDA_DEFAULT_ENV"), Kind::version}};
    // Exact names are matched with their case: PATH is found, while "path" falls through to the
    // rules below and ends as none.
    if (const auto known = named.constFind(name); known != named.constEnd())
        return *known;
    if (name.startsWith(QStringLiteral("LC_")))
        return Kind::locale;
    static const QRegularExpression variable(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,63}$"));
    if (!shaped(name, variable))
        return Kind::none;
    // Only the ending is compared without case, so npm_config_prefix counts as a folder just as
    // CARGO_HOME does.
    const QString upper = name.toUpper();
    if (endsWithAny(upper, {"_HOME", "_ROOT", "_DIR", "_PREFIX"}))
        return Kind::path;
    if (upper.endsWith(QLatin1String("_PATH")))
        return Kind::paths;
    if (upper.endsWith(QLatin1String("_VERSION")))
        return Kind::version;
    return Kind::none;
}

} // namespace

QString passed(const QString &name, const QString &value)
{
    const Kind kind = kindOf(name);
    switch (kind) {
    case Kind::none:
        return {};
    case Kind::path:
        return absolutePath(value) ? value : QString();
    case Kind::paths: {
        QStringList kept;
        for (const QString &entry : value.split(QLatin1Char(':'))) {
            // Relative and empty entries go, since a search path takes them from the current
            // folder: "/usr/bin::bin:/opt/x" becomes "/usr/bin:/opt/x". If none is left, the join
            // is empty and the variable is dropped.
            if (absolutePath(entry))
                kept.append(entry);
        }
        return kept.join(QLatin1Char(':'));
    }
    default:
        // The shape alone is not enough: a version may have 64 letters and digits, which leaves
        // room for a token.
        return shaped(value, shapeOf(kind)) && !SecretShapes::looksLikeToken(value) ? value : QString();
    }
}

QStringList of(const QStringList &environment)
{
    QStringList kept;
    for (const QString &entry : environment) {
        // The first sign splits, so "A_DIR=/x=y" gives the value "/x=y". An entry without one (-1)
        // or with an empty name (0) is skipped.
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const QString value = passed(entry.left(equals), entry.mid(equals + 1));
        if (!value.isEmpty())
            kept.append(entry.left(equals + 1) + value);
    }
    // Without a network nor a home to write, the Rust toolchain manager must not try to install
    // what it finds missing (it then fails before it runs anything).
    kept.append(QStringLiteral("RUSTUP_AUTO_INSTALL=0"));
    return kept;
}

bool joinNewSessionKeyring()
{
    constexpr long joinSessionKeyring = 1;
    // The null name asks for a fresh anonymous ring instead of joining one that exists by name.
    if (::syscall(SYS_keyctl, joinSessionKeyring, nullptr) >= 0)
        return true;
    // Where the key rings' calls are refused outright (a filter of system calls, a kernel
    // without them) no process reaches any key ring, the caller's neither.
    constexpr long getKeyringId = 0;
    constexpr long sessionKeyring = -3;
    // Saved first, because the second call below may overwrite errno.
    const int saved = errno;
    // The zero asks for the ring's id without creating one. If that succeeds, a session ring is
    // still within reach and the result is false, as it is for any other error of the join.
    return (saved == ENOSYS || saved == EPERM || saved == EACCES) && ::syscall(SYS_keyctl, getKeyringId, sessionKeyring, 0) < 0;
}

} // namespace ConfinedEnvironment
