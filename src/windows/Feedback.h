#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

// A few words to the makers: composed as an e-mail for the person's mail app, or put on the
// clipboard with the version line when no mail app takes it.
namespace Feedback {

enum class Kind { idea, feedback };
enum class Result { opened, copied };

// What sending needs of the system; each defaults to the desktop's own.
struct Services
{
    // Whether a mail app handles mailto links.
    std::function<bool()> hasMailHandler;
    std::function<bool(const QUrl &)> open;
    std::function<void(const QString &)> copy;
};

// The settings-suite key of the address, and its value when unset.
inline const QString addressKey = QStringLiteral("feedbackAddress");
inline const QString defaultAddress = QStringLiteral("ombrel@velmor.com");
QString address();

// "Ombrel <version> · Linux <pretty name>".
QString systemLine();
QString body(const QString &text, const QString &systemLine);
QString subject(Kind kind);
// mailto:<address>?subject=…&body=…, every reserved character escaped, "+" as "%2B"; none when
// the address cannot form one.
std::optional<QUrl> mailUrl(const QString &address, const QString &subject, const QString &body);

// `text` comes trimmed from the caller. Never fails: every failure ends on the clipboard.
Result send(Kind kind, const QString &text, const Services &services);
Services systemServices();

QString statusLine(std::optional<Result> result, const QString &address);

// Whether `xdg-mime query default x-scheme-handler/mailto` names a handler (bounded wait).
bool systemHasMailHandler();

} // namespace Feedback
