/*
 * Returns ordinary text unchanged and wraps only text resembling markup in escaped,
 * whitespace-preserving HTML.
 */
#include "ui/controls/PlainToolTip.h"

#include <QTextDocument>

QString plainToolTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}
