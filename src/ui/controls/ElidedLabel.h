#pragma once

#include <QColor>
#include <QFont>
#include <QWidget>

// One line of text cut at the end with an ellipsis when it does not fit; optionally struck
// through. Takes no clicks, so its row handles them.
class ElidedLabel final : public QWidget
{
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    void setColor(const QColor &color);
    void setTextFont(const QFont &font);
    void setStruckThrough(bool on);
    // Never shortened: takes the width of the whole text.
    void setFullWidth(bool on);
    void setAlignment(Qt::Alignment alignment);
    // Where the text is cut: at its end unless set (the middle keeps a file's extension).
    void setElideMode(Qt::TextElideMode mode);
    // Cut at the end after the last whole word that fits, not inside a word.
    void setElidesAtWordEnd(bool on);

    // The text as drawn in the current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QColor m_color;
    bool m_struck = false;
    bool m_fullWidth = false;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
    Qt::TextElideMode m_elide = Qt::ElideRight;
    bool m_wordEnd = false;
};
