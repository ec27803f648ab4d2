/*
 * Translates text by running the apertium program and works out which language pairs are installed
 * or offered as packages. Mode files and package names spell languages with two or three letters,
 * so both are brought to one short form before they are compared. Installed pairs are read from
 * the modes folder at each question, so a new one shows up without a refresh. Packaged pairs come
 * from m_packaged, which findPackagedPairs() fills; until its search has answered, status() and
 * installPair() know of no package.
 */
#include "platform/Apertium.h"

#include "platform/LaunchHooks.h"
#include "platform/PackageInstaller.h"

#include <QDir>
#include <QLocale>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTimer>

// Goes through Qt's language table: "spa" is Spanish and gives "es", while "ast" has no two-letter
// code and stays as it is. An unknown code also comes back unchanged, so the result is not proof
// of a real language.
QString shortLanguageCode(const QString &code)
{
    const QLocale::Language language = QLocale::codeToLanguage(code, QLocale::AnyLanguageCode);
    if (language == QLocale::AnyLanguage || language == QLocale::C)
        return code;
    const QString two = QLocale::languageToCode(language, QLocale::ISO639Part1);
    return two.isEmpty() ? code : two;
}

std::optional<std::pair<QString, QString>> packagedPair(const QString &packageName)
{
    static const QRegularExpression name(QStringLiteral("^apertium-([a-z]{2,3})-([a-z]{2,3})$"));
    const auto match = name.match(packageName);
    if (!match.hasMatch())
        return std::nullopt;
    // The pattern alone is not enough, since a name like "apertium-all-dev" fits it too. Both
    // parts must therefore be codes that Qt knows as languages.
    const auto known = [](const QString &code) {
        const QLocale::Language language = QLocale::codeToLanguage(code, QLocale::AnyLanguageCode);
        return language != QLocale::AnyLanguage && language != QLocale::C;
    };
    if (!known(match.captured(1)) || !known(match.captured(2)))
        return std::nullopt;
    return std::pair{shortLanguageCode(match.captured(1)), shortLanguageCode(match.captured(2))};
}

std::optional<QString> pairPackage(const QString &from, const QString &to)
{
    // Debian's pair packages ("apt-cache search apertium"), without the transitional names that
    // only pull these.
    static const char *const packages[] = {
        "apertium-afr-nld", "apertium-arg-cat", "apertium-bel-rus", "apertium-br-fr",   "apertium-cat-ita",
        "apertium-cat-srd", "apertium-dan-nor", "apertium-en-gl",   "apertium-eng-cat", "apertium-eng-spa",
        "apertium-eo-ca",   "apertium-eo-en",   "apertium-eo-es",   "apertium-eo-fr",   "apertium-es-gl",
        "apertium-es-pt",   "apertium-es-ro",   "apertium-eu-en",   "apertium-eu-es",   "apertium-fr-es",
        "apertium-fra-cat", "apertium-fra-frp", "apertium-hbs-eng", "apertium-hbs-mkd", "apertium-hbs-slv",
        "apertium-ind-zlm", "apertium-isl-eng", "apertium-isl-swe", "apertium-mkd-bul", "apertium-mkd-eng",
        "apertium-nno-nob", "apertium-oc-ca",   "apertium-oc-es",   "apertium-oci-fra", "apertium-pol-szl",
        "apertium-por-cat", "apertium-pt-gl",   "apertium-rus-ukr", "apertium-spa-arg", "apertium-spa-ast",
        "apertium-spa-cat", "apertium-spa-ita", "apertium-srd-ita", "apertium-swe-dan", "apertium-swe-nor",
        "apertium-urd-hin",
    };
    // The list mixes spellings such as "en-gl" and "eng-cat", so both sides are shortened. Asking
    // for "spa" and "en" gives es and en; "apertium-eng-spa" reads as en and es, and the swapped
    // half of the test matches.
    const QString a = shortLanguageCode(from);
    const QString b = shortLanguageCode(to);
    for (const char *package : packages) {
        const QString name = QString::fromLatin1(package);
        if (const auto pair = packagedPair(name); pair && ((pair->first == a && pair->second == b)
                                                           || (pair->first == b && pair->second == a)))
            return name;
    }
    return std::nullopt;
}

namespace {

constexpr int kTimeoutMs = 30000;

class Apertium final : public TranslationEngine
{
public:
    explicit Apertium(std::unique_ptr<PackageInstaller> installer)
        : m_installer(std::move(installer))
    {
    }

    bool isInstalled() override { return !program().isEmpty(); }

    QList<Pair> pairs() override
    {
        QList<Pair> out;
        const QString folder = LaunchHooks::apertiumModes()
                                   .value_or(QStringLiteral("/usr/share/apertium/modes"));
        static const QRegularExpression name(QStringLiteral("^([a-z]{2,3})-([a-z]{2,3})\\.mode$"));
        for (const QString &file : QDir(folder).entryList({QStringLiteral("*.mode")}, QDir::Files, QDir::Name)) {
            const auto match = name.match(file);
            // Leaves out names with further parts, such as "spa-cat-tagger.mode", which are not
            // plain pairs.
            if (!match.hasMatch())
                continue;
            // The codes are shortened for comparing, but the mode keeps the file's own spelling
            // because the program is called with it: "spa-cat.mode" gives es, ca and "spa-cat".
            out.append(Pair{shortLanguageCode(match.captured(1)), shortLanguageCode(match.captured(2)),
                            file.chopped(5)});
        }
        return out;
    }

    Availability status(const QString &from, const QString &to) override
    {
        // An installed mode is looked for first, so a pair that is both installed and packaged
        // reports as installed.
        if (mode(from, to))
            return Availability::installed;
        return package(from, to) ? Availability::supported : Availability::unsupported;
    }

    QList<Pair> packagedPairs() override
    {
        QList<Pair> out;
        for (const auto &[pair, id] : m_packaged) {
            // Tested at each call, so a pair leaves this list as soon as its mode file exists,
            // without a new search.
            if (!mode(pair.from, pair.to))
                out.append(pair);
        }
        return out;
    }

    void findPackagedPairs(QObject *receiver, std::function<void()> known) override
    {
        // Without an installer there is nothing to search, and the callback runs before this
        // method returns.
        if (!m_installer) {
            if (known)
                known();
            return;
        }
        m_installer->searchNames(QStringLiteral("apertium-"), receiver,
                                 [this, known](const QList<PackageInstaller::Package> &packages) {
                                     // Emptied when the answer arrives rather than when the search
                                     // starts, so the earlier list stays usable meanwhile and a
                                     // repeated search does not double the entries.
                                     m_packaged.clear();
                                     for (const PackageInstaller::Package &package : packages) {
                                         // Old names stay as empty packages that only pull the new ones.
                                         if (package.summary.startsWith(QLatin1String("Transitional")))
                                             continue;
                                         const auto pair = packagedPair(package.name);
                                         if (!pair)
                                             continue;
                                         const QString mode = package.name.mid(QStringLiteral("apertium-").size());
                                         // One package serves both directions: "apertium-eng-spa"
                                         // adds en to es and es to en, with the same id. Both
                                         // entries carry the package's spelling "eng-spa", so this
                                         // mode does not name the direction; translate() takes its
                                         // mode from the mode files instead.
                                         m_packaged.append({Pair{pair->first, pair->second, mode}, package.id});
                                         m_packaged.append({Pair{pair->second, pair->first, mode}, package.id});
                                     }
                                     if (known)
                                         known();
                                 });
    }

    void installPair(const QString &from, const QString &to, QObject *receiver,
                     std::function<void(bool, const QString &)> done) override
    {
        const auto id = package(from, to);
        // Also refuses a pair whose package has not been found yet. The callback then runs at
        // once, before this method returns.
        if (!m_installer || !id) {
            done(false, QStringLiteral("No package offers this pair"));
            return;
        }
        m_installer->install({*id}, receiver, std::move(done));
    }

    void translate(const QString &text, const QString &from, const QString &to, QObject *receiver,
                   std::function<void(const std::optional<QString> &, const QString &)> done) override
    {
        const auto pairMode = mode(from, to);
        const QString exe = program();
        if (!pairMode || exe.isEmpty()) {
            done(std::nullopt, QStringLiteral("Apertium has no %1 to %2 pair").arg(from, to));
            return;
        }
        // Owned by the receiver, so a translation still running goes away together with it.
        auto *process = new QProcess(receiver);
        QPointer<QObject> guard(receiver);
        // Shared by the copies of complete() held in the three handlers below. One run can reach
        // several of them, and the first to arrive sets the flag, so done runs at most once.
        auto finish = std::make_shared<bool>(false);
        auto complete = [process, done, guard, finish](const std::optional<QString> &result, const QString &error) {
            if (*finish)
                return;
            *finish = true;
            if (guard)
                done(result, error);
            // This can run inside one of the process's own signals, so the deletion is left to the
            // event loop.
            process->deleteLater();
        };
        QObject::connect(process, &QProcess::finished, receiver, [process, complete](int code, QProcess::ExitStatus status) {
            // Only a normal exit with code 0 counts as a translation. A crash or another code
            // gives nothing, with the program's standard error as the reason.
            if (status == QProcess::NormalExit && code == 0)
                complete(QString::fromUtf8(process->readAllStandardOutput()).trimmed(), QString());
            else
                complete(std::nullopt, QString::fromUtf8(process->readAllStandardError()).trimmed());
        });
        QObject::connect(process, &QProcess::errorOccurred, receiver, [complete](QProcess::ProcessError error) {
            // QProcess sends no finished signal when the program cannot start, so that case is
            // reported here. A crash is followed by finished, and the handler above reports it.
            if (error == QProcess::FailedToStart)
                complete(std::nullopt, QStringLiteral("Apertium could not start"));
        });
        // A translation that hangs is ended, so nothing waits on it forever.
        QTimer::singleShot(kTimeoutMs, process, [process, complete] {
            // The killed process still sends finished later. By then complete() has set the flag,
            // so the caller gets the timeout message and not that of a crash.
            process->kill();
            complete(std::nullopt, QStringLiteral("Apertium took too long"));
        });
        // The text goes on standard input, never on the command line.
        process->start(exe, {QStringLiteral("-u"), *pairMode});
        // QProcess holds the text until the program is ready to take it. Closing the channel
        // afterwards marks the end of the input; without it the program would go on waiting for
        // more.
        process->write(text.toUtf8());
        process->closeWriteChannel();
    }

private:
    std::optional<QString> package(const QString &from, const QString &to) const
    {
        // Compares the codes as given, so callers pass the short form: "spa" finds nothing where
        // the pair holds "es". The same goes for mode() below.
        for (const auto &[pair, id] : m_packaged) {
            if (pair.from == from && pair.to == to)
                return id;
        }
        return std::nullopt;
    }

    // May be null, in which case no pair is ever offered as a package.
    std::unique_ptr<PackageInstaller> m_installer;
    // Each packaged pair with the id of its package, one entry per direction.
    QList<std::pair<Pair, QString>> m_packaged;

    static QString program() { return QStandardPaths::findExecutable(QStringLiteral("apertium")); }

    std::optional<QString> mode(const QString &from, const QString &to)
    {
        // Lists the folder anew at each call. Where two files shorten to the same pair, the first
        // in name order is used.
        for (const Pair &pair : pairs()) {
            if (pair.from == from && pair.to == to)
                return pair.mode;
        }
        return std::nullopt;
    }
};

} // namespace

std::unique_ptr<TranslationEngine> makeApertium(std::unique_ptr<PackageInstaller> installer)
{
    return std::make_unique<Apertium>(std::move(installer));
}
