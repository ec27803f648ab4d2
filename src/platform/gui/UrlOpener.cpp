#include "platform/UrlOpener.h"

#include "platform/Log.h"
#include "platform/ProgramLaunch.h"

#include <QDesktopServices>

namespace {

// Long enough for an opener to give up; one still running then is the opened program itself.
constexpr int kOpenerWaitMs = 5000;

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
        if (!url.isLocalFile()) {
            done(open(url));
            return;
        }
        const QString path = url.toLocalFile();
        const QString program = m_fileOpener;
        ProgramLaunch::start(program, {path}, kOpenerWaitMs, receiver, [done, path, program](const LaunchResult &r) {
            const bool opened = r.started && (r.stillRunning || r.status == 0);
            if (!opened) {
                const QString why = !r.started ? QStringLiteral("%1 is not installed").arg(program) : r.errorOutput.trimmed();
                logLine(QStringLiteral("could not open %1: %2").arg(path, why));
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
