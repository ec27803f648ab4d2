#pragma once

#include <QTextBrowser>

struct StyledText;

// Read-only text the person can select and copy, sized to its content at any width. Text is
// set as plain text or as styled runs; it is never read as HTML. Links open only for http,
// https and mailto. With a maximum height, longer text scrolls inside the view.
class SelectableText final : public QTextBrowser
{
    Q_OBJECT

public:
    explicit SelectableText(QWidget *parent = nullptr);

    void setPlain(const QString &text);
    void setStyled(const StyledText &text);
    void setTextColor(const QColor &color);
    void setTextFont(const QFont &font);
    void setMaximumLines(int lines);
    void setLineSpacing(qreal points) { m_lineSpacing = points; }

    static bool opensLink(const QUrl &url);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The widest line at no wrapping, for bubbles that hug short text.
    int idealWidth() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyBlockFormat();

    QColor m_color;
    int m_maxLines = 0;
    qreal m_lineSpacing = 0;
};
