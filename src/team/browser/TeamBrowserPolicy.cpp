/*
 * Decides, for each browser tool call, whether it runs at once or needs the person's OK, and for
 * each page request whether it may go out. A tool name is cut to its browser_ part, then tied to
 * an address: the one in the arguments for opening, the current page's for the rest. That address
 * is judged as local, approved or neither. An OK is stored as a site in approvedSites, which both
 * the tool check and the request check read, so approving one call also opens that site to
 * requests from pages. Paths are resolved before they are compared with the folder.
 */
#include "team/browser/TeamBrowserPolicy.h"

#include "team/browser/TeamBrowser.h"
#include "platform/IpAddress.h"
#include "platform/SystemLibrary.h"

#include <QDir>
#include <QFileInfo>

#include <libpsl.h>

namespace {

// A value of another type counts as missing: a url given as the number 5 reads as empty text, the
// same as no url at all.
QString textArgument(const QJsonObject &arguments, const char *key)
{
    const QJsonValue value = arguments.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

const QStringList localHosts{QStringLiteral("localhost"), QStringLiteral("127.0.0.1"), QStringLiteral("0.0.0.0"),
                             QStringLiteral("::1"), QStringLiteral("[::1]")};

// A path with "..", "." and symbolic links resolved; for a path that does not exist (yet), its
// nearest existing folder resolved and the rest cleaned.
QString resolvedPath(const QString &path)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString existing = absolute;
    QString rest;
    // Walks up to the nearest path that exists, moving each missing part to the front of rest.
    // With only /p there, /p/new/x.txt gives rest "/x.txt", then "/new/x.txt", and stops at /p.
    while (!existing.isEmpty() && existing != QLatin1String("/") && !QFileInfo::exists(existing)) {
        const int cut = existing.lastIndexOf(QLatin1Char('/'));
        rest = existing.mid(cut) + rest;
        existing = cut > 0 ? existing.left(cut) : QStringLiteral("/");
    }
    // canonicalFilePath is empty for a path that does not exist, which is why the loop above finds
    // an existing one first.
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    return QDir::cleanPath((canonical.isEmpty() ? existing : canonical) + rest);
}

// Both sides go through resolvedPath, so a link inside the folder that leads out of it counts as
// outside. The folder itself counts as inside.
bool insideFolder(const QString &path, const QString &folder)
{
    const QString file = resolvedPath(path);
    QString root = resolvedPath(folder);
    if (file == root)
        return true;
    // The closing slash keeps a sibling out: without it /home/a/project would pass as inside
    // /home/a/proj. The root folder already ends in one, and a second would match nothing.
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return file.startsWith(root);
}

bool reachesNetwork(const QUrl &url)
{
    static const QStringList schemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ws"), QStringLiteral("wss")};
    return schemes.contains(url.scheme().toLower());
}

} // namespace

QSet<QString> TeamBrowserPolicy::approvedSites;

const QStringList &TeamBrowserPolicy::networkWords()
{
    // Each word must be in lower case, since hasNetworkWords lowers the script before it searches;
    // a capital letter here would never match.
    static const QStringList words{
        QStringLiteral("fetch"),        QStringLiteral("xmlhttprequest"), QStringLiteral("sendbeacon"),
        QStringLiteral("websocket"),    QStringLiteral("eventsource"),    QStringLiteral("http:"),
        QStringLiteral("https:"),       QStringLiteral("//"),             QStringLiteral("location"),
        QStringLiteral(".src"),         QStringLiteral(".href"),          QStringLiteral(".action"),
        QStringLiteral("window.open"),  QStringLiteral("import("),        QStringLiteral("eval"),
        QStringLiteral("function(\""),  QStringLiteral("function('"),     QStringLiteral("function(`"),
        QStringLiteral("constructor"),  QStringLiteral("atob"),           QStringLiteral("fromcharcode"),
        QStringLiteral("submit"),       QStringLiteral("cookie"),         QStringLiteral("postmessage"),
        QStringLiteral("navigator."),   QStringLiteral("createelement"),  QStringLiteral("document.write"),
        QStringLiteral("\\u"),          QStringLiteral("\\x"),
    };
    return words;
}

// Cuts a prefixed name down to the tool: mcp__team__browser_open gives browser_open. Without the
// mcp__ start the result is empty, and an empty optional equals none of the names the callers
// compare it with.
std::optional<QString> TeamBrowserPolicy::browserToolName(const QString &name)
{
    if (!name.startsWith(QStringLiteral("mcp__")))
        return std::nullopt;
    const qsizetype at = name.indexOf(QStringLiteral("browser_"));
    if (at < 0)
        return std::nullopt;
    return name.mid(at);
}

// Where the call would act. Opening goes by the url argument, as the page on show says nothing
// about the destination; the other tools act on that page, so its address counts.
std::optional<QUrl> TeamBrowserPolicy::toolURL(const QString &name, const QJsonObject &arguments)
{
    const auto tool = browserToolName(name);
    if (tool == QStringLiteral("browser_open") || tool == QStringLiteral("browser_tabs"))
        return TeamBrowser::parseAddress(textArgument(arguments, "url"));
    TeamBrowser *browser = TeamBrowser::current.data();
    if (!browser)
        return std::nullopt;
    // The live view comes first because the page may have moved on; the browser's own address
    // serves while there is no view or it has no address yet.
    if (browser->view() && !browser->view()->url().isEmpty())
        return browser->view()->url();
    if (browser->address().isEmpty())
        return std::nullopt;
    const QUrl url(browser->address(), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

// The order of the checks carries the rule. A script is searched for network words before its page
// is found to be local, so a fetch on localhost still asks, while a plain script there runs.
bool TeamBrowserPolicy::canRunWithoutAsking(const QString &name, const QJsonObject &arguments, const QString &folder)
{
    const auto tool = browserToolName(name);
    if (tool == QStringLiteral("browser_downloads"))
        return true;
    if (tool == QStringLiteral("browser_tabs")) {
        const QJsonValue action = arguments.value(QStringLiteral("action"));
        // Listing, switching, closing and opening an empty tab load no given address. A new tab
        // with a url falls through and is judged like browser_open.
        if (!action.isString() || action.toString() != QLatin1String("new") || textArgument(arguments, "url").isEmpty())
            return true;
    }
    const bool script = tool == QStringLiteral("browser_js");
    if (script && hasNetworkWords(textArgument(arguments, "code")))
        return false;
    const auto url = toolURL(name, arguments);
    if (!url)
        return true;
    if (isLocal(*url, folder))
        return true;
    // No word list can tell what a script reaches: off a local page a script asks every time.
    if (script)
        return false;
    // A file outside the folder ends up here: it has no host, so there is no site an earlier OK
    // could cover, and it asks each time.
    if (url->host().isEmpty())
        return false;
    return approvedSites.contains(site(url->host()));
}

QString TeamBrowserPolicy::approvalText(const QString &name, const QJsonObject &arguments)
{
    QString place = QStringLiteral("this page");
    if (const auto url = toolURL(name, arguments))
        place = url->host().isEmpty() ? QFileInfo(url->path()).fileName() : url->host();
    const auto tool = browserToolName(name);
    if (tool == QStringLiteral("browser_open") || tool == QStringLiteral("browser_tabs"))
        return QStringLiteral("Open %1 in the browser").arg(place);
    if (tool == QStringLiteral("browser_look"))
        return QStringLiteral("Read the page open in the browser (%1)").arg(place);
    // Both markers are filled in a single arg call, so a target that itself contains %2 is shown
    // as it is and not replaced by the place.
    if (tool == QStringLiteral("browser_click"))
        return QStringLiteral("Click \u201c%1\u201d on %2").arg(TeamBrowser::firstCharacters(textArgument(arguments, "target"), 40), place);
    if (tool == QStringLiteral("browser_type"))
        return QStringLiteral("Type into the page on %1").arg(place);
    return QStringLiteral("Run a script in the page on %1").arg(place);
}

void TeamBrowserPolicy::rememberApproval(const QString &name, const QJsonObject &arguments)
{
    // A script's OK is for that script only.
    if (browserToolName(name) == QStringLiteral("browser_js"))
        return;
    const auto url = toolURL(name, arguments);
    if (!url || url->host().isEmpty())
        return;
    approvedSites.insert(site(url->host()));
}

// Plain substring search, so it errs towards asking: "allocation" contains "location", and a //
// comment in the script matches too.
bool TeamBrowserPolicy::hasNetworkWords(const QString &code)
{
    const QString lower = code.toLower();
    for (const QString &word : networkWords()) {
        if (lower.contains(word))
            return true;
    }
    return false;
}

// Reduces a host to the name approvals are shared under: docs.example.co.uk becomes example.co.uk.
// Storing and looking up both go through here, so the two forms agree.
QString TeamBrowserPolicy::site(const QString &host)
{
    QString lower = host.toLower();
    if (lower.startsWith(QLatin1Char('[')) && lower.endsWith(QLatin1Char(']')))
        lower = lower.mid(1, lower.size() - 2);
    // An address is a site of its own: 10.0.1.5 shares nothing with 192.168.1.5.
    if (IpAddress::isLiteral(lower))
        return lower;
    // Dropping empty parts removes a closing dot, so "example.com." and "example.com" are one
    // site.
    const QString name = lower.split(QLatin1Char('.'), Qt::SkipEmptyParts).join(QLatin1Char('.'));
    // The list's library is opened at the first site told apart, not with the app. Without it
    // each host is a site of its own, which only ever asks more.
    static constexpr char so[] = "libpsl.so.5";
    // These statics are set once per process, so a library that could not be opened is not tried
    // again until the next start.
    static const auto registrableDomain = OMBREL_SYSTEM_FUNCTION(so, psl_registrable_domain);
    static const psl_ctx_t *list = [] {
        const auto latestList = OMBREL_SYSTEM_FUNCTION(so, psl_latest);
        const auto builtinList = OMBREL_SYSTEM_FUNCTION(so, psl_builtin);
        const psl_ctx_t *latest = latestList ? latestList(nullptr) : nullptr;
        return latest ? latest : builtinList ? builtinList() : nullptr;
    }();
    if (!list || !registrableDomain || name.isEmpty())
        return name;
    const QByteArray utf8 = name.toUtf8();
    // The returned pointer points into utf8's own bytes, so utf8 has to live until the text is
    // copied out below.
    const char *registrable = registrableDomain(list, utf8.constData());
    // A public suffix itself (github.io, co.uk) or a single label is its own site.
    return registrable ? QString::fromUtf8(registrable) : name;
}

// A web address is local by its host alone, whatever the folder: app.localhost passes,
// localhost.example.com does not. A file is local when it lies inside the folder, and with no
// folder given no file is.
bool TeamBrowserPolicy::isLocal(const QUrl &url, const QString &folder)
{
    if (!url.isLocalFile()) {
        const QString host = url.host().toLower();
        if (host.isEmpty())
            return false;
        return localHosts.contains(host) || host.endsWith(QStringLiteral(".localhost"));
    }
    if (folder.isEmpty())
        return false;
    return insideFolder(url.toLocalFile(), folder);
}

// Judges file addresses alone; other kinds pass here and are the concern of requestAllowed.
bool TeamBrowserPolicy::fileReadAllowed(const QUrl &url, const QString &folder)
{
    if (!url.isLocalFile())
        return true;
    if (folder.isEmpty())
        return false;
    return insideFolder(url.toLocalFile(), folder);
}


bool TeamBrowserPolicy::requestAllowed(const BrowserRequest &request)
{
    // Files are kept to their folder by the file rule; data, blob and about pages go nowhere.
    if (!reachesNetwork(request.url) || isLocal(request.url, QString()))
        return true;
    if (!request.url.host().isEmpty() && approvedSites.contains(site(request.url.host())))
        return true;
    // A page counts as outside when it came over the network from a host that is not this
    // computer. A file page or one on localhost therefore does not.
    const auto outside = [](const QUrl &url) { return reachesNetwork(url) && !url.host().isEmpty() && !isLocal(url, QString()); };
    // A navigation the browser started (an address loaded, back, forward, reload) goes where it
    // was sent; one a page starts goes on only from a page out on the web.
    if (request.mainFrame)
        return request.initiator.isEmpty() || outside(request.initiator);
    // What a page loads is judged by the page it belongs to. A page on localhost:3000 asking for
    // cdn.example.com is refused until example.com is approved; the same request from a page on
    // the web passes.
    return outside(request.firstParty);
}
