#include "platform/UrlOpener.h"

#include "platform/Log.h"
#include "platform/ProgramLaunch.h"

#include <QDesktopServices>

namespace {

// Long enough for an opener to give up; one still running then is the opened program itself.
constexpr int kOpenerWaitMs = 5000;

// What an opener wrote, as one line of the log: its lines, each trimmed, joined, and cut when long.
QString oneLine(const QString &output)
{
    constexpr qsizetype kMost = 400;
    QStringList lines;
    for (const QString &line : output.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines.append(trimmed);
    }
    QString joined = lines.join(QStringLiteral(" · "));
    if (joined.size() > kMost)
        joined = joined.left(kMost - 1) + QChar(0x2026);
    return joined;
}

class SystemUrlOpener final : public UrlOpener
{
public:
    explicit SystemUrlOpener(QString fileOpener)
        : m_fileOpener(std::move(fileOpener))
    {
    }

    bool open(const QUrl &url) override { return QDesktopServices::openUrl(url); }

    void openChecked(const QUrl &url, QObject *receiver, std::function<void(bool)> done) override
    {
        // A local file by its path; a web address as it is written (never read as an option).
        const bool local = url.isLocalFile();
        if (!local && url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")) {
            done(open(url));
            return;
        }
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
                const QString why = !r.started ? QStringLiteral("%1 is not installed").arg(program) : oneLine(r.errorOutput);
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
