#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QWidget>

// A preview in at most a few lines: wrapped between words, and inside a run too long for one
// line (a path, a line of code), the last line cut with an ellipsis when more follows. It never
// asks for more width than its row gives it. Takes no clicks, so its row handles them.
class PreviewLines final : public QWidget
{
    Q_OBJECT

public:
    PreviewLines(int maxLines, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    void setTextFont(const QFont &font);
    void setColor(const QColor &color);

    // The lines as drawn at `width`.
    QStringList shownLines(int width) const;
    QStringList shownLines() const { return shownLines(width()); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QFont m_font;
    QColor m_color;
    int m_maxLines;
};
