/*
 * Sets fonts and palettes on plain Qt labels and line edits, and hands out the matching fonts.
 * Labels get their colour through setLabelColor(), which can be called again later to recolour
 * them.
 */
#include "ui/controls/ThemedText.h"

#include "look/Theme.h"

#include <QLabel>
#include <QLineEdit>

QLabel *themedLabel(const QString &text, qreal size, QFont::Weight weight, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(Theme::font(size, weight));
    // Without this, QLabel guesses the format, and text that looks like markup would be rendered
    // as such.
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TranslucentBackground);
    setLabelColor(label, color);
    return label;
}

void setLabelColor(QLabel *label, const QColor &color)
{
    // Starting from the label's own palette keeps its other roles unchanged.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    label->setPalette(palette);
}

void styleLineEdit(QLineEdit *edit, qreal size, const QString &placeholder)
{
    edit->setFrame(false);
    edit->setFont(Theme::font(size));
    edit->setPlaceholderText(placeholder);
    edit->setAttribute(Qt::WA_TranslucentBackground);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Theme::text());
    palette.setColor(QPalette::PlaceholderText, Theme::tertiaryText());
    // A quarter-opaque white selection, over which the text keeps its normal colour.
    palette.setColor(QPalette::Highlight, QColor::fromRgbF(1, 1, 1, 0.25));
    palette.setColor(QPalette::HighlightedText, Theme::text());
    edit->setPalette(palette);
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
}

// ShrinkingText both measures and paints with this font, so its fitted widths match what it draws.
QFont monospacedDigitsFont(qreal size, QFont::Weight weight)
{
    // Qt 6.4 cannot ask for the tabular-figures feature; the system fonts' digits are tabular
    // by default, so the plain font already keeps counts from jiggling.
    return Theme::font(size, weight);
}

QFont monospacedFont(qreal size)
{
    QFont font = Theme::font(size);
    font.setFamilies({QStringLiteral("monospace")});
    // The hint steers the fallback if no family matches the name.
    font.setStyleHint(QFont::Monospace);
    return font;
}

QLabel *emptyListLabel(const QString &text, const QString &name, QWidget *parent)
{
    QLabel *label = themedLabel(text, 12, QFont::Normal, Theme::tertiaryText(), parent);
    // The name becomes the object name, by which findChild can look the label up.
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    return label;
}
