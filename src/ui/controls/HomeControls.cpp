/*
 * Builds and styles the small widgets of the Home cards, taking fonts and most colours from Theme.
 * The label helpers build on one another: themedLabel() sets the font and hands the colour to
 * setLabelColor(), and the card header and the empty-list line are made from it. Widgets are named
 * by the caller, so they can be found by object name later. The returned pointers are for filling
 * in text or adding to a row; ownership lies with the Qt parent.
 */
#include "ui/controls/HomeControls.h"

#include "look/Symbols.h"
#include "look/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kHeaderPadding = 4;
constexpr int kHeaderSpacing = 6;
constexpr int kCopyGap = 4; // the copy button sits 24 pt left of the count's leading edge

} // namespace

void drawHomeSymbol(QPainter &painter, const QRectF &rect, const QString &name, qreal size, const QColor &color)
{
    // The symbol shrinks to fit a small rectangle: with a box size of 16 in a 20 by 14 rectangle,
    // the side is 14 and the box starts 3 from the left.
    const qreal side = std::min({symbolBoxSize(size), rect.width(), rect.height()});
    const QRectF box(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintSymbol(painter, box, name, color);
    painter.restore();
}

SymbolButton::SymbolButton(const QString &symbol, qreal size, const QSize &frame, QWidget *parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_size(size)
    , m_frame(frame)
    , m_color(Theme::secondaryText())
{
    // The fixed size makes the full frame the click area, however small the symbol inside it is.
    setFixedSize(frame);
    setCursor(Qt::PointingHandCursor);
    // A click leaves the keyboard focus where it was, for example in a text field.
    setFocusPolicy(Qt::NoFocus);
}

void SymbolButton::setSymbol(const QString &symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
}

void SymbolButton::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void SymbolButton::setOpacity(qreal opacity)
{
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

void SymbolButton::paintEvent(QPaintEvent *)
{
    // At zero opacity only the drawing is skipped. The button keeps its place in the layout and
    // still takes clicks.
    if (m_opacity <= 0)
        return;
    QPainter painter(this);
    painter.setOpacity(m_opacity);
    drawHomeSymbol(painter, rect(), m_symbol, m_size, m_color);
}

QLabel *themedLabel(const QString &text, qreal size, QFont::Weight weight, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(Theme::font(size, weight));
    // Plain text keeps Qt from reading markup in titles or in text that the user typed.
    label->setTextFormat(Qt::PlainText);
    label->setAttribute(Qt::WA_TranslucentBackground);
    setLabelColor(label, color);
    return label;
}

void setLabelColor(QLabel *label, const QColor &color)
{
    // Starts from the label's present palette, so its other colour roles stay as they are.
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
    // The base is cleared so that what lies behind the field shows through.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Theme::text());
    palette.setColor(QPalette::PlaceholderText, Theme::tertiaryText());
    palette.setColor(QPalette::Highlight, QColor::fromRgbF(1, 1, 1, 0.25));
    palette.setColor(QPalette::HighlightedText, Theme::text());
    edit->setPalette(palette);
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
}

QFont monospacedDigitsFont(qreal size, QFont::Weight weight)
{
    // Qt 6.4 cannot ask for the tabular-figures feature; the system fonts' digits are tabular
    // by default, so the plain font already keeps counts from jiggling.
    return Theme::font(size, weight);
}

HomeCardHeader addHomeCardHeader(QVBoxLayout *card, const QString &title, const QString &subtitleName,
                                 QWidget *parent)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(kHeaderPadding, 0, kHeaderPadding, 0);
    row->setSpacing(kHeaderSpacing);
    // Both texts align on their baselines, since centring sizes 12 and 11 would leave the letters
    // at slightly different heights.
    row->addWidget(themedLabel(title, 12, QFont::DemiBold, Theme::text(), parent), 0, Qt::AlignBaseline);
    // The subtitle starts empty; the caller sets its text through the returned struct.
    QLabel *subtitle = themedLabel(QString(), 11, QFont::Normal, Theme::secondaryText(), parent);
    subtitle->setObjectName(subtitleName);
    row->addWidget(subtitle, 0, Qt::AlignBaseline);
    // The stretch takes up the free width, which is what pushes later additions to the right end.
    row->addStretch(1);
    card->addLayout(row);
    return {row, subtitle};
}

QLabel *addCopyAndCount(QHBoxLayout *row, QWidget *copy, const QString &countName, QWidget *parent)
{
    auto *count = new QLabel(parent);
    count->setObjectName(countName);
    count->setFont(monospacedDigitsFont(11, QFont::Medium));
    setLabelColor(count, Theme::secondaryText());
    // A layout of its own keeps the 4 between button and count apart from the spacing of the outer
    // row.
    auto *counted = new QHBoxLayout;
    counted->setSpacing(kCopyGap);
    counted->addWidget(copy, 0, Qt::AlignVCenter);
    counted->addWidget(count, 0, Qt::AlignVCenter);
    row->addLayout(counted);
    // The label is still empty here; the caller fills in the number.
    return count;
}

QLabel *emptyListLabel(const QString &text, const QString &name, QWidget *parent)
{
    QLabel *label = themedLabel(text, 12, QFont::Normal, Theme::tertiaryText(), parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

void retire(QWidget *widget)
{
    if (!widget)
        return;
    // Hidden at once because deleteLater() waits for the event loop, and until then the old widget
    // would stay visible beside its replacement.
    widget->hide();
    widget->deleteLater();
}
