#include "platform/UrlOpener.h"

#include "platform/Log.h"
#include "platform/ProgramLaunch.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QStandardPaths>

namespace {

// Long enough for an opener to give up; one still running then is the opened program itself.
constexpr int kOpenerWaitMs = 5000;

// A local file by its path; a web or mail address as it is written (its scheme comes first, so
// it is never read as an option).
bool takesOpener(const QUrl &url)
{
    const QString scheme = url.scheme();
    return url.isLocalFile() || scheme == QLatin1String("https") || scheme == QLatin1String("http")
        || scheme == QLatin1String("mailto");
}

class SystemUrlOpener final : public UrlOpener
{
public:
    explicit SystemUrlOpener(QString fileOpener)
        : m_fileOpener(std::move(fileOpener))
    {
    }

    // Through the opener too, unchecked, so that what it writes is one line of the log, not its
    // lines bare on the app's standard error (QDesktopServices lets them through).
    bool open(const QUrl &url) override
    {
        QObject *app = QCoreApplication::instance();
        if (!takesOpener(url) || !app || QStandardPaths::findExecutable(m_fileOpener).isEmpty())
            return QDesktopServices::openUrl(url);
        openChecked(url, app, [](bool) {});
        return true;
    }

    void openChecked(const QUrl &url, QObject *receiver, std::function<void(bool)> done) override
    {
        if (!takesOpener(url)) {
            done(QDesktopServices::openUrl(url));
            return;
        }
        const bool local = url.isLocalFile();
        const QString target = local ? url.toLocalFile() : url.toString(QUrl::FullyEncoded);
        const QString program = m_fileOpener;
        ProgramLaunch::start(program, {target}, kOpenerWaitMs, receiver, [done, target, program, url, local](const LaunchResult &r) {
            if (!r.started && !local) {
                // No opener program: the desktop's own way, which cannot tell.
                done(QDesktopServices::openUrl(url));
                return;
            }
            const bool opened = r.started && (r.stillRunning || r.status == 0);
            if (!opened) {
                const QString why = !r.started ? QStringLiteral("%1 is not installed").arg(program) : outputAsOneLine(r.errorOutput);
                logLine(QStringLiteral("could not open %1: %2").arg(target, why.isEmpty() ? QStringLiteral("%1 ended with status %2").arg(program).arg(r.status) : why));
            }
            done(opened);
        });
    }

private:
    QString m_fileOpener;
};

} // namespace

std::unique_ptr<UrlOpener> makeSystemUrlOpener()
{
    return makeSystemUrlOpener(QStringLiteral("xdg-open"));
}

std::unique_ptr<UrlOpener> makeSystemUrlOpener(const QString &fileOpener)
{
    return std::make_unique<SystemUrlOpener>(fileOpener);
}
