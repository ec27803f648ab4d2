/*
 * Checks a text against its length limit and returns a sentence to show when it is too long.
 */
#include "store/TextLimits.h"

std::optional<QString> titleLengthProblem(const QString &title, const char *kind)
{
    // Outer blanks are not counted.
    if (title.trimmed().size() <= maxTitleLength)
        return std::nullopt;
    return QStringLiteral("A %1 can be at most 1,000 characters.").arg(QLatin1String(kind));
}

std::optional<QString> noteInputProblem(const QString &text)
{
    if (text.size() <= maxNoteInputLength)
        return std::nullopt;
    return QStringLiteral("The note can take at most 1,000,000 characters at a time.");
}
