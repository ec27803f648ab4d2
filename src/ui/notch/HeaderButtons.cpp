/*
 * Draws the two round buttons and turns their clicks into calls on the model. Neither keeps state
 * of its own: the power button flips the model's askingQuit flag, and the model's change signal
 * brings the repaint that picks the new colour. The settings button calls the model's openWindow
 * hook instead. Both take a fixed 22 by 24 frame and share one painting helper.
 */
#include "ui/notch/HeaderButtons.h"

#include "app/AppModel.h"
#include "look/Symbols.h"
#include "look/Theme.h"

#include <QPainter>

namespace {

constexpr QSize kFrame(22, 24);
constexpr qreal kPowerSymbol = 15;
constexpr qreal kSettingsSymbol = 13;

void paintCentredSymbol(QWidget &widget, const QString &name, qreal size, const QColor &color)
{
    QPainter p(&widget);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = symbolBoxSize(size);
    // Centred in floating point, so an odd remainder is split in half: a box of 15 in a width of
    // 22 starts at 3.5.
    const QRectF box(QRectF(widget.rect()).center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    paintSymbol(p, box, name, color);
}

} // namespace

PowerButton::PowerButton(AppModel &model, QWidget *parent)
    : ShapedButton(ShapedButton::Shape::circle, parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("powerButton"));
    setToolTip(QStringLiteral("Close Ombrel"));
    setAccessibleName(QStringLiteral("Close Ombrel"));
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, [this] { m_model.setAskingQuit(!m_model.askingQuit()); });
    // The flag can change without a click here, so the repaint hangs on the model's signal.
    // qOverload<> picks the update() that takes no arguments.
    connect(&model, &AppModel::askingQuitChanged, this, qOverload<>(&QWidget::update));
}

QColor PowerButton::symbolColor() const
{
    return m_model.askingQuit() ? Theme::text() : Theme::secondaryText();
}

QSize PowerButton::sizeHint() const
{
    return kFrame;
}

void PowerButton::paintEvent(QPaintEvent *)
{
    paintCentredSymbol(*this, QStringLiteral("power.circle.fill"), kPowerSymbol, symbolColor());
}

SettingsButton::SettingsButton(AppModel &model, QWidget *parent)
    : ShapedButton(ShapedButton::Shape::circle, parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("settingsButton"));
    setToolTip(QStringLiteral("Settings"));
    setAccessibleName(QStringLiteral("Settings"));
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Without a window side (the model alone, in a test) the click does nothing.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_model.openWindow)
            m_model.openWindow(WindowPage(WindowPage::settings));
    });
}

QSize SettingsButton::sizeHint() const
{
    return kFrame;
}

void SettingsButton::paintEvent(QPaintEvent *)
{
    paintCentredSymbol(*this, QStringLiteral("gearshape.fill"), kSettingsSymbol, Theme::secondaryText());
}
