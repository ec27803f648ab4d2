#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

#include <functional>

// Finds out whether a title shown with a line limit is cut off: it lays the whole text out at
// the title's width, wrapping as often as it needs, and compares that height with the height
// the title is given. The report is written only when it changes, so the owner can act on the
// change to true.
class TruncationProbe final
{
public:
    explicit TruncationProbe(std::function<void(bool)> report) : m_report(std::move(report)) {}

    // Measures again; call when the text, the font or the title's frame changes.
    void measure(const QString &text, const QFont &font, const QSizeF &given);
    bool isTruncated() const { return m_truncated; }

    // The height of the text wrapped at `width` (a long word breaks anywhere).
    static qreal fullHeight(const QString &text, const QFont &font, qreal width);

private:
    std::function<void(bool)> m_report;
    bool m_truncated = false;
};
