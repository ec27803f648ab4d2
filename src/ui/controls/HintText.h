#pragma once

#include <QLabel>

class QFont;
class QLineEdit;

// A dim one-line placeholder laid behind a text field while the field is empty. It takes no
// clicks or hover, and while not shown it takes no space.
class HintText final : public QLabel
{
    Q_OBJECT

public:
    explicit HintText(QWidget *parent = nullptr);

    void set(bool show, const QString &text, const QFont &font);

    // Lays the hint over `field` (whose own text is drawn in the same place), with the field's
    // alignment, and shows it exactly while the field is empty.
    void attach(QLineEdit *field);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();

    QLineEdit *m_field = nullptr;
};

// A hint with the given text and font, shown or not; the caller owns it through `parent`.
HintText *hintText(bool show, const QString &text, const QFont &font, QWidget *parent = nullptr);
