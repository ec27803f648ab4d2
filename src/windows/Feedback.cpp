/*
 * Turns a message into a mailto link for the desktop's mail app and falls back to the clipboard
 * when that does not work. send composes the body, asks mailUrl for a link and reaches the system
 * only through the callbacks in Services, so a caller can supply its own. systemServices fills
 * them with the desktop's, and statusLine words the outcome.
 */
#include "windows/Feedback.h"

#include "app/Updates.h"
#include "platform/Defaults.h"
#include "platform/ProcessRunner.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QClipboard>
#include <QSysInfo>

namespace Feedback {

namespace {

constexpr double kMailQuerySeconds = 3;

// Everything but unreserved characters escaped, so "&", "=", "+" and "#" stay text.
QString component(const QString &text)
{
    // The encoded bytes are plain ASCII, with other characters as escaped UTF-8, so reading them
    // as Latin-1 loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

QString address()
{
    const auto stored = Defaults::suite().string(addressKey);
    // A stored value of nothing but spaces counts as unset; spaces around a real one are dropped.
    return stored && !stored->trimmed().isEmpty() ? stored->trimmed() : defaultAddress;
}

QString systemLine()
{
    return QStringLiteral("Ombrel ") + appVersion() + QStringLiteral(" \u00B7 Linux ") + QSysInfo::prettyProductName();
}

QString body(const QString &text, const QString &systemLine)
{
    return text + QStringLiteral("\n\n\u2014\n") + systemLine;
}

QString subject(Kind kind)
{
    return kind == Kind::feedback ? QStringLiteral("Ombrel feedback") : QStringLiteral("Ombrel feature idea");
}

std::optional<QUrl> mailUrl(const QString &address, const QString &subject, const QString &body)
{
    const QString trimmed = address.trimmed();
    // Refuses an address without "@", and one holding "?" or "#", the characters that begin a
    // URL's query and fragment.
    if (trimmed.isEmpty() || trimmed.contains(QLatin1Char('?')) || trimmed.contains(QLatin1Char('#'))
        || !trimmed.contains(QLatin1Char('@')))
        return std::nullopt;
    const QString text = QStringLiteral("mailto:") + component(trimmed).replace(QStringLiteral("%40"), QStringLiteral("@"))
                         + QStringLiteral("?subject=") + component(subject) + QStringLiteral("&body=") + component(body);
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

Result send(Kind kind, const QString &text, const Services &services)
{
    const QString message = body(text, systemLine());
    const auto url = mailUrl(address(), subject(kind), message);
    // The order matters: calling an empty std::function throws, so each callback is tested before
    // its call, and open runs only once there is a link and a handler for it. Any false on the way
    // leads to the clipboard.
    if (url && services.hasMailHandler && services.hasMailHandler() && services.open && services.open(*url))
        return Result::opened;
    if (services.copy)
        services.copy(message);
    return Result::copied;
}

bool systemHasMailHandler()
{
    const ProcessResult result =
        ProcessRunner::run(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                                        QStringLiteral("x-scheme-handler/mailto")},
                           kMailQuerySeconds, ProcessOptions{{}, {}, true})
            .result();
    // A yes needs both a zero exit status and some output that is not blank.
    return result.status == 0 && !result.output.trimmed().isEmpty();
}

Services systemServices()
{
    Services services;
    services.hasMailHandler = systemHasMailHandler;
    services.open = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    services.copy = [](const QString &text) {
        if (auto *clipboard = QGuiApplication::clipboard())
            clipboard->setText(text);
    };
    return services;
}

QString statusLine(std::optional<Result> result, const QString &address)
{
    // No result means nothing has been sent yet, so the line tells where the message will go.
    if (!result)
        return QStringLiteral("Goes to the Ombrel team by email.");
    if (*result == Result::opened)
        return QStringLiteral("Ready in your mail app. Press Send there.");
    return QStringLiteral("Copied. Paste it into an email to ") + address + QLatin1Char('.');
}

} // namespace Feedback
