/*
 * Keeps the currency code as the button's own text, which PillLabel both measures and paints, so
 * the size hint and the drawing agree.
 */
#include "ui/tools/currency/CurrencyPill.h"

#include "tools/currency/CurrencyRates.h"
#include "ui/controls/PillLabel.h"

#include <QPainter>

CurrencyPill::CurrencyPill(QWidget *parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CurrencyPill::setCode(const QString &code)
{
    if (code == text())
        return;
    setText(code);
    setToolTip(CurrencyRates::name(code));
    // Codes can differ in width, so the layout has to ask for the size again.
    updateGeometry();
    update();
}

QSize CurrencyPill::sizeHint() const
{
    return PillLabel::sizeFor(text());
}

void CurrencyPill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PillLabel::paint(painter, QRectF(rect()), text());
}
