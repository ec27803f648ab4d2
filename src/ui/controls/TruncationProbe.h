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

    // A line the title can show never holds more characters than this.
    static constexpr qsizetype maxCharactersPerLine = 500;

    // How much of a text one measurement laid out.
    struct Layout
    {
        qreal height = 0;
        int lines = 0;
        // The characters handed to the layout: never more than the lines that can show need.
        qsizetype length = 0;
        // Laying out stopped before the end of the text.
        bool stopped = false;
    };

    // Measures again; call when the text, the font or the title's frame changes. Only the lines
    // the frame can show and one more are laid out, however long the text.
    void measure(const QString &text, const QFont &font, const QSizeF &given);
    bool isTruncated() const { return m_truncated; }
    const Layout &lastLayout() const { return m_last; }

    // The height of the text wrapped at `width` (a long word breaks anywhere).
    static qreal fullHeight(const QString &text, const QFont &font, qreal width);
    // The same, laid out only until the height passes `stopAbove`: the first lines of the text,
    // never more than maxCharactersPerLine for each line that could fit.
    static Layout layOut(const QString &text, const QFont &font, qreal width, qreal stopAbove);

private:
    std::function<void(bool)> m_report;
    bool m_truncated = false;
    Layout m_last;
};
