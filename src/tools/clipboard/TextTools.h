#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// Variants of one text (case, tidied, one line, JSON, URL and Base64 codings, a timestamp's
// date) and its counts. Pure functions; nothing touches the clipboard here.
namespace TextTools {

struct Tool
{
    QString title;
    std::function<std::optional<QString>()> make;
};

// The tools whose result exists and differs from the text, in menu order.
QList<Tool> tools(const QString &text);
// "2 words · 11 characters", with " · 3 lines" when there is more than one line.
QString counts(const QString &text);

std::optional<QString> json(const QString &text, bool pretty);
QString tidy(const QString &text);
QString oneLine(const QString &text);
QString titleCase(const QString &text);
std::optional<QString> decodeURL(const QString &text);
QString encodeForURL(const QString &text);
std::optional<QString> decodeBase64(const QString &text);
QString encodeBase64(const QString &text);
// The date of a Unix timestamp of 10 (seconds) or 13 (milliseconds) characters within 2001-2099,
// in the person's locale and time zone.
std::optional<QString> timestampDate(const QString &text);
bool hasControlCharacters(const QString &text);

} // namespace TextTools
