#include "ui/controls/HintText.h"

#include "look/Theme.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>

HintText::HintText(QWidget *parent)
    : QLabel(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setWordWrap(false);
    setTextFormat(Qt::PlainText);
    // Placeholders say nothing that the field itself does not.
    setAccessibleName(QString());
    setAccessibleDescription(QString());
    QPalette p = palette();
    p.setColor(QPalette::WindowText, Theme::tertiaryText());
    setPalette(p);
}

void HintText::set(bool show, const QString &text, const QFont &font)
{
    setText(text);
    setFont(font);
    setVisible(show);
}

void HintText::attach(QLineEdit *field)
{
    if (m_field)
        m_field->removeEventFilter(this);
    m_field = field;
    if (!field)
        return;
    setParent(field);
    setFont(field->font());
    setAlignment(field->alignment() | Qt::AlignVCenter);
    field->installEventFilter(this);
    connect(field, &QLineEdit::textChanged, this, &HintText::follow);
    follow();
}

bool HintText::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange))
        follow();
    return QLabel::eventFilter(watched, event);
}

void HintText::paintEvent(QPaintEvent *)
{
    // Drawn here rather than by the style: inside a field that has a style sheet, the style
    // draws a label in the sheet's default text colour, black on the black card.
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    const QRect area = contentsRect();
    p.drawText(area, int(alignment()), fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
}

void HintText::follow()
{
    if (!m_field)
        return;
    setGeometry(m_field->rect());
    setVisible(m_field->text().isEmpty());
}

HintText *hintText(bool show, const QString &text, const QFont &font, QWidget *parent)
{
    auto *hint = new HintText(parent);
    hint->set(show, text, font);
    return hint;
}
