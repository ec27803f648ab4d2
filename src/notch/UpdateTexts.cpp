#include "notch/UpdateTexts.h"

#include <QRegularExpression>

namespace UpdateTexts {

QString pillToolTip(const std::optional<QString> &version)
{
    return QStringLiteral("Install Ombrel ") + version.value_or(QString());
}

QString infoToolTip(const std::optional<QString> &version)
{
    return QStringLiteral("What's new in Ombrel ") + version.value_or(QString());
}

QString title(const std::optional<QString> &version)
{
    return QStringLiteral("Ombrel ") + version.value_or(QString());
}

QStringList noteLines(const QStringList &notes)
{
    if (notes.isEmpty())
        return {QStringLiteral("Fixes and improvements.")};
    return notes;
}

QString abbreviatedDate(const QDate &date, const QLocale &locale)
{
    if (!date.isValid())
        return {};
    // The locale's long form without its weekday, with the month's short name.
    QString format = locale.dateFormat(QLocale::LongFormat);
    static const QRegularExpression weekday(QStringLiteral("d{4}[^dMy']*"));
    static const QRegularExpression trailingWeekday(QStringLiteral("[^dMy']*d{4}"));
    QString without = format;
    without.remove(weekday);
    if (without.contains(QLatin1String("dddd")))
        without.remove(trailingWeekday);
    without.replace(QLatin1String("MMMM"), QLatin1String("MMM"));
    return locale.toString(date, without.trimmed());
}

} // namespace UpdateTexts
