#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QLineEdit;
class QWidget;

// Text set up in the theme's fonts and colours, as the cards write it.

// A label in the system font at a size and weight of the design, in one colour.
QLabel *themedLabel(const QString &text, qreal size, QFont::Weight weight, const QColor &color,
                    QWidget *parent = nullptr);
void setLabelColor(QLabel *label, const QColor &color);
// A frameless, transparent line edit in the theme's text colour with a faint placeholder.
void styleLineEdit(QLineEdit *edit, qreal size, const QString &placeholder);
// Monospaced digits in the system font.
QFont monospacedDigitsFont(qreal size, QFont::Weight weight);
// The system's monospaced face at a size of the design, for command lines and ids.
QFont monospacedFont(qreal size);
// The centred, faint line a card shows in place of an empty list.
QLabel *emptyListLabel(const QString &text, const QString &name, QWidget *parent);
