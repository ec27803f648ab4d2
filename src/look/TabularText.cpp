/*
 * Measures and paints text as two kinds of pieces: runs of other characters at their natural
 * advance, and digits that each take one fixed slot. Measuring and drawing both derive the slot
 * from the font they are given, so a caller has to pass the same font and text to both.
 */
#include "look/TabularText.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace {

// ASCII digits only, the same ten that digitAdvance measures; digits of other scripts are laid out
// as ordinary characters.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

double digitAdvance(const QFontMetricsF &metrics)
{
    double widest = 0;
    for (char c = '0'; c <= '9'; ++c)
        widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(c)));
    return widest;
}

} // namespace

QFont layoutFont(double points, QFont::Weight weight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    const QScreen *screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        ? QGuiApplication::primaryScreen()
        : nullptr;
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    // Undoes Qt's own scaling by dpi / 72: 12 points on a 96 dpi screen become 9 pt, which Qt
    // renders 12 pixels high.
    font.setPointSizeF(points * 72.0 / (dpi > 0 ? dpi : 96.0));
    font.setWeight(weight);
    return font;
}

double tabularTextWidth(const QFont &font, const QString &text)
{
    const QFontMetricsF metrics(font);
    const double digit = digitAdvance(metrics);
    QString rest;
    int digits = 0;
    for (const QChar c : text) {
        if (isDigit(c))
            ++digits;
        else
            rest.append(c);
    }
    return metrics.horizontalAdvance(rest) + digits * digit;
}

void drawTabularText(QPainter &painter, const QPointF &origin, const QFont &font, const QString &text)
{
    const QFontMetricsF metrics(font);
    const double digit = digitAdvance(metrics);
    painter.setFont(font);
    double x = origin.x();
    QString run;
    // Draws the pending run and moves x past it. It has to run before each digit, to keep the
    // order, and once after the loop, or trailing text would be lost.
    const auto flush = [&] {
        if (run.isEmpty())
            return;
        painter.drawText(QPointF(x, origin.y()), run);
        x += metrics.horizontalAdvance(run);
        run.clear();
    };
    for (const QChar c : text) {
        if (!isDigit(c)) {
            run.append(c);
            continue;
        }
        flush();
        // With a slot of 10 and a digit 6 wide, the digit shifts right by 2 while x still advances
        // by 10.
        const double own = metrics.horizontalAdvance(c);
        painter.drawText(QPointF(x + (digit - own) / 2, origin.y()), QString(c));
        x += digit;
    }
    flush();
}
