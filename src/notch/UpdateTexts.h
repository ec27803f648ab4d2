#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

// The texts of a waiting update, as the pill, the info button and the notes view show them.
namespace UpdateTexts {

QString pillToolTip(const std::optional<QString> &version);      // "Install Ombrel 1.3.0"
QString infoToolTip(const std::optional<QString> &version);      // "What's new in Ombrel 1.3.0"
QString title(const std::optional<QString> &version);            // "Ombrel 1.3.0"
// The notes, or the one line "Fixes and improvements." when there are none.
QStringList noteLines(const QStringList &notes);
// A date in the locale's own order with the month abbreviated and no weekday ("Mar 4, 2025",
// "4 Mar 2025", "4. März 2025").
QString abbreviatedDate(const QDate &date, const QLocale &locale = QLocale());

} // namespace UpdateTexts
