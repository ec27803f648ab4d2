// The agents' browser on the real web engine, on an X server of the test's own, against a page
// server on 127.0.0.1 that the helper runs: open, look, click, type, scripts, a confirm, a
// prompt, a download into the project with its mark, a new tab and a page's own window.
#include "TestEnvironment.h"
#include "XvfbDisplay.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The helper's lines, by step.
QMap<QString, QString> runBrowser(const QString &display, const QStringList &arguments, const QString &home, QString *errors)
{
    QProcess process;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_DOWNLOAD_DIR"), home + QStringLiteral("/Downloads"));
    // Under the sanitizers: the web engine's own code frees some of its objects through a base
    // of another size, and it and the GL driver it loads keep memory they never free; none of it
    // is ours to report. Memory errors are still caught in this process.
    if (env.contains(QStringLiteral("ASAN_OPTIONS")))
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":new_delete_type_mismatch=0:detect_leaks=0"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(OMBREL_TEST_TOOLS_DIR "/web_browser_child"), arguments);
    if (!process.waitForFinished(90000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    *errors = QString::fromUtf8(process.readAllStandardError()).right(3000);
    QMap<QString, QString> lines;
    for (const QString &line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype colon = line.indexOf(QStringLiteral(": "));
        if (colon > 0)
            lines.insert(line.left(colon), line.mid(colon + 2));
    }
    return lines;
}

void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray pngBytes()
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

TEST(WebBrowserXvfb, MembersDriveRealPages)
{
    XvfbDisplay x;
    ASSERT_TRUE(x.isRunning()) << x.error().toStdString();
    QTemporaryDir home;
    const QString data = home.filePath(QStringLiteral("data"));
    const QString project = home.filePath(QStringLiteral("project"));
    const QString secret = home.filePath(QStringLiteral("secret/outside.png"));
    write(project + QStringLiteral("/site/inside.png"), pngBytes());
    write(secret, pngBytes());
    write(project + QStringLiteral("/site/index.html"),
          "<!doctype html><title>file</title><script>const parts = {};"
          "function done(k, v) { parts[k] = v; if (parts.inside && parts.outside)"
          " document.title = 'inside ' + parts.inside + ' outside ' + parts.outside; }</script>"
          "<img src=\"inside.png\" onload=\"done('inside','loaded')\" onerror=\"done('inside','blocked')\">"
          "<img src=\"file://" + secret.toUtf8() + "\" onload=\"done('outside','loaded')\" onerror=\"done('outside','blocked')\">");
    QString errors;
    const auto lines = runBrowser(x.display(), {QStringLiteral("run"), data, project}, home.path(), &errors);
    ASSERT_TRUE(lines.contains(QStringLiteral("closed"))) << errors.toStdString();

    const QString address = lines.value(QStringLiteral("open")).section(QLatin1Char(' '), 1, 1);
    EXPECT_TRUE(address.startsWith(QStringLiteral("http://127.0.0.1:"))) << lines.value(QStringLiteral("open")).toStdString();
    EXPECT_TRUE(lines.value(QStringLiteral("open")).endsWith(QStringLiteral("\u00b7 \u201cFixture\u201d")));
    EXPECT_EQ(lines.value(QStringLiteral("panel")), QStringLiteral("shown"));
    const QString look = lines.value(QStringLiteral("look"));
    EXPECT_TRUE(look.contains(QStringLiteral("Hello fixture"))) << look.toStdString();
    const QString picture = look.section(QStringLiteral("Screenshot: "), 1).section(QStringLiteral("\\n"), 0, 0);
    EXPECT_FALSE(QImage(picture).isNull()) << look.toStdString();
    EXPECT_EQ(lines.value(QStringLiteral("click")), QStringLiteral("Clicked: Say hi"));
    EXPECT_EQ(lines.value(QStringLiteral("after-click")), QStringLiteral("Hi there"));
    EXPECT_EQ(lines.value(QStringLiteral("type")), QStringLiteral("Typed into query"));
    EXPECT_EQ(lines.value(QStringLiteral("after-type")), QStringLiteral("Sent cats"));
    EXPECT_EQ(lines.value(QStringLiteral("js-list")), QStringLiteral("[2,4]"));
    EXPECT_EQ(lines.value(QStringLiteral("js-statements")), QStringLiteral("21"));
    // The engine's own agent, without the toolkit's word.
    EXPECT_TRUE(lines.value(QStringLiteral("agent")).contains(QStringLiteral("Chrome/")));
    EXPECT_FALSE(lines.value(QStringLiteral("agent")).contains(QStringLiteral("QtWebEngine")));
    // The microphone is denied without a dialog.
    EXPECT_EQ(lines.value(QStringLiteral("microphone-answer")), QStringLiteral("NotAllowedError"));
    EXPECT_EQ(lines.value(QStringLiteral("js-throw")), QStringLiteral("The page said: Error: boom (failed)"));
    EXPECT_EQ(lines.value(QStringLiteral("confirm-note")), QStringLiteral("The page asked: Sure? \u00b7 OK"));
    EXPECT_EQ(lines.value(QStringLiteral("after-confirm")), QStringLiteral("Confirmed"));
    // A prompt is cancelled: the page reads null.
    EXPECT_EQ(lines.value(QStringLiteral("after-prompt")), QStringLiteral("null"));

    const QString saved = project + QStringLiteral("/downloads/report-1.txt");
    EXPECT_TRUE(lines.value(QStringLiteral("download")).startsWith(QStringLiteral("Clicked: Get file \u00b7 download started: report-1.txt")))
        << lines.value(QStringLiteral("download")).toStdString();
    EXPECT_EQ(lines.value(QStringLiteral("downloads")), QStringLiteral("done: ") + saved);
    EXPECT_EQ(lines.value(QStringLiteral("download-file")), QStringLiteral("one,two\\n"));
    EXPECT_EQ(lines.value(QStringLiteral("download-origin")), address + QStringLiteral("file.txt"));
    EXPECT_EQ(lines.value(QStringLiteral("download-referrer")), address);

    EXPECT_EQ(lines.value(QStringLiteral("tabs")),
              QStringLiteral("1. Fixture \u2014 %1\\n2. Other \u2014 %1other (active)").arg(address));
    EXPECT_EQ(lines.value(QStringLiteral("switch")),
              QStringLiteral("1. Fixture \u2014 %1 (active)\\n2. Other \u2014 %1other").arg(address));
    EXPECT_EQ(lines.value(QStringLiteral("popup")), QStringLiteral("/popup Sign in"));
    EXPECT_EQ(lines.value(QStringLiteral("popup-shown")), QStringLiteral("yes"));
    EXPECT_EQ(lines.value(QStringLiteral("popup-closed")), QStringLiteral("yes"));
    EXPECT_EQ(lines.value(QStringLiteral("sign-in")), QStringLiteral("who=me"));
    EXPECT_EQ(lines.value(QStringLiteral("signed-out")), QStringLiteral("|null"));
    EXPECT_EQ(lines.value(QStringLiteral("file-title")), QStringLiteral("inside loaded outside blocked"));
    EXPECT_EQ(lines.value(QStringLiteral("closed")), QStringLiteral("pages gone"));
}

// Whatever a local page's scripts build, nothing of it reaches a site not allowed yet: no
// request gets to the second server and the browser stays on the page it was sent to; once the
// site is allowed, the same kind of request goes through. The window the page opens for the
// refused site never becomes a tab, so the page the browser was sent to stays the shown one.
TEST(WebBrowserXvfb, ALocalPageReachesNoSiteNotAllowedYet)
{
    XvfbDisplay x;
    ASSERT_TRUE(x.isRunning()) << x.error().toStdString();
    QTemporaryDir home;
    QString errors;
    const auto lines = runBrowser(x.display(), {QStringLiteral("guard"), home.filePath(QStringLiteral("data"))}, home.path(), &errors);
    ASSERT_TRUE(lines.contains(QStringLiteral("allowed-requests"))) << errors.toStdString();
    EXPECT_TRUE(lines.value(QStringLiteral("open")).endsWith(QStringLiteral("\u201cSecret\u201d"))) << lines.value(QStringLiteral("open")).toStdString();
    EXPECT_EQ(lines.value(QStringLiteral("other-requests")), QString()) << "the other server heard from the page";
    const QString address = lines.value(QStringLiteral("address"));
    EXPECT_TRUE(address.startsWith(QStringLiteral("http://127.0.0.1:")) && address.endsWith(QStringLiteral("/tricks"))) << address.toStdString();
    EXPECT_EQ(lines.value(QStringLiteral("shown")), address);
    EXPECT_EQ(lines.value(QStringLiteral("tabs")), QStringLiteral("1")) << "the page's window for the other site stays closed";
    EXPECT_EQ(lines.value(QStringLiteral("note")), QStringLiteral("Stopped: 127.0.0.2 isn't allowed yet"));
    EXPECT_EQ(lines.value(QStringLiteral("allowed-requests")), QStringLiteral("GET /allowed"));
}

// A local page asks STUN and TURN servers on a second address from every window it can reach:
// no UDP datagram and no TCP connection arrives there, and the page's own request still loads.
TEST(WebBrowserXvfb, ALocalPageReachesNoOtherSiteThroughWebRtc)
{
    XvfbDisplay x;
    ASSERT_TRUE(x.isRunning()) << x.error().toStdString();
    QTemporaryDir home;
    QString errors;
    const auto lines = runBrowser(x.display(), {QStringLiteral("webrtc"), home.filePath(QStringLiteral("data"))}, home.path(), &errors);
    ASSERT_TRUE(lines.contains(QStringLiteral("own-requests"))) << errors.toStdString();
    EXPECT_TRUE(lines.value(QStringLiteral("open")).endsWith(QStringLiteral("\u201cCalls\u201d"))) << lines.value(QStringLiteral("open")).toStdString();
    EXPECT_EQ(lines.value(QStringLiteral("udp")), QStringLiteral("0")) << "STUN or TURN over UDP reached the other address";
    EXPECT_EQ(lines.value(QStringLiteral("tcp")), QStringLiteral("0")) << "TURN over TCP reached the other address";
    const QString tries = lines.value(QStringLiteral("tries"));
    for (const char *where : {"page", "parsed", "frame", "nested", "markup-set", "written", "window", "markup", "restored"})
        EXPECT_TRUE(tries.contains(QStringLiteral("%1:none").arg(QLatin1String(where)))) << where << ": " << tries.toStdString();
    EXPECT_FALSE(tries.contains(QStringLiteral(":made"))) << tries.toStdString();
    EXPECT_TRUE(tries.contains(QStringLiteral("own:200"))) << tries.toStdString();
    EXPECT_TRUE(lines.value(QStringLiteral("own-requests")).contains(QStringLiteral("GET /other")))
        << lines.value(QStringLiteral("own-requests")).toStdString();
}

// The browser column as the person first opens it, and a page they type the address of: the
// empty state on the dark column, then the page drawn on the screen (OMBREL_BROWSER_SHOTS names
// a folder to keep the two pictures in).
TEST(WebBrowserXvfb, ThePersonsOwnPageDraws)
{
    XvfbDisplay x;
    ASSERT_TRUE(x.isRunning()) << x.error().toStdString();
    QTemporaryDir home;
    const QString folder = qEnvironmentVariable("OMBREL_BROWSER_SHOTS", home.path());
    const QString empty = folder + QStringLiteral("/browser-empty.png");
    const QString shown = folder + QStringLiteral("/browser-person-page.png");
    QString errors;
    const auto lines = runBrowser(x.display(), {QStringLiteral("person"), home.filePath(QStringLiteral("data")), empty, shown}, home.path(), &errors);
    ASSERT_TRUE(lines.contains(QStringLiteral("page-centre"))) << errors.toStdString();
    const auto colour = [](const QString &text) {
        const QStringList parts = text.split(QLatin1Char(','));
        return parts.size() == 3 ? QColor(parts[0].toInt(), parts[1].toInt(), parts[2].toInt()) : QColor();
    };
    EXPECT_EQ(lines.value(QStringLiteral("empty-state")), QStringLiteral("shown"));
    // The column is dark glass: no white box behind the empty state.
    EXPECT_LT(colour(lines.value(QStringLiteral("empty-centre"))).lightness(), 90) << lines.value(QStringLiteral("empty-centre")).toStdString();
    const QImage before(empty);
    ASSERT_FALSE(before.isNull());

    EXPECT_EQ(lines.value(QStringLiteral("title")), QStringLiteral("Colour"));
    EXPECT_TRUE(lines.value(QStringLiteral("requests")).startsWith(QStringLiteral("GET /colour"))) << lines.value(QStringLiteral("requests")).toStdString();
    EXPECT_EQ(lines.value(QStringLiteral("page-empty-state")), QStringLiteral("hidden"));
    // The page's own colour, #e0602a, on the screen where the page is.
    const QColor page = colour(lines.value(QStringLiteral("page-centre")));
    EXPECT_NEAR(page.red(), 0xe0, 6) << lines.value(QStringLiteral("page-centre")).toStdString();
    EXPECT_NEAR(page.green(), 0x60, 6);
    EXPECT_NEAR(page.blue(), 0x2a, 6);
    EXPECT_FALSE(QImage(shown).isNull());
}

// The README's pictures of the panel and its menu, when asked for (OMBREL_BROWSER_SHOTS names
// the folder they go to).
TEST(WebBrowserXvfb, Screenshots)
{
    const QString folder = qEnvironmentVariable("OMBREL_BROWSER_SHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "set OMBREL_BROWSER_SHOTS to a folder to take the pictures";
    XvfbDisplay x;
    ASSERT_TRUE(x.isRunning()) << x.error().toStdString();
    QTemporaryDir home;
    QString errors;
    runBrowser(x.display(),
               {QStringLiteral("shot"), home.filePath(QStringLiteral("data")), folder + QStringLiteral("/browser-panel.png"),
                folder + QStringLiteral("/browser-menu.png")},
               home.path(), &errors);
    EXPECT_FALSE(QImage(folder + QStringLiteral("/browser-panel.png")).isNull()) << errors.toStdString();
    EXPECT_FALSE(QImage(folder + QStringLiteral("/browser-menu.png")).isNull()) << errors.toStdString();
}

} // namespace
