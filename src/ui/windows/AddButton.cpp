/*
 * Draws and runs a capsule button that switches one feature on or off. It keeps no on state of its
 * own: isOn asks the model each time, and label, colours and tooltip follow from that and the
 * hover flag. A click asks the model for the opposite state, and the button changes its look when
 * featuresChanged comes back through refresh.
 */
#include "ui/windows/AddButton.h"

#include "app/AppModel.h"
#include "look/ContinuousShapes.h"
#include "look/ControlPainting.h"
#include "look/Symbols.h"
#include "look/Theme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr qreal kInset = 14;
constexpr qreal kMinWidth = 66;
constexpr qreal kHeight = 26;
constexpr qreal kSymbol = 9.5;
constexpr qreal kSpacing = 4;

} // namespace

AddButton::AddButton(AppModel &model, Feature feature, QWidget *parent)
    : QAbstractButton(parent)
    , m_model(model)
    , m_feature(feature)
{
    setObjectName(QStringLiteral("addButton-") + feature.rawValue());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The state is read at the moment of the click, so the request is the opposite of what the
    // model holds then.
    connect(this, &QAbstractButton::clicked, this, [this] { m_model.setFeature(m_feature, !isOn()); });
    connect(&model, &AppModel::featuresChanged, this, &AddButton::refresh);
    refresh();
}

bool AddButton::isOn() const
{
    return m_model.features().contains(m_feature);
}

QString AddButton::label() const
{
    if (!isOn())
        return QStringLiteral("Add");
    return m_hovering ? QStringLiteral("Remove") : QStringLiteral("Added");
}

void AddButton::refresh()
{
    setToolTip(isOn() ? QStringLiteral("Remove from Ombrel") : QStringLiteral("Add to Ombrel"));
    updateGeometry();
    update();
}

QSize AddButton::sizeHint() const
{
    const QFontMetricsF metrics(Theme::font(12, QFont::DemiBold));
    qreal width = 0;
    // Wide enough for every label, so the button keeps its width while it changes.
    for (const QString &text : {QStringLiteral("Add"), QStringLiteral("Added"), QStringLiteral("Remove")})
        width = std::max(width, metrics.horizontalAdvance(text) + (text == QLatin1String("Add") ? 0 : symbolBoxSize(kSymbol) + kSpacing));
    // Content of 30 gives 58 with both insets, so the minimum of 66 applies; content of 45 gives
    // 73. Rounding up keeps the text from being cut.
    return {int(std::ceil(std::max(kMinWidth, width + 2 * kInset))), int(kHeight)};
}

void AddButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    const QPainterPath shape = capsulePath(r);
    QColor textColor;
    QString symbol;
    if (!isOn()) {
        p.fillPath(shape, Qt::white);
        textColor = Qt::black;
    } else {
        p.fillPath(shape, Theme::hoverFill());
        strokeInsideRoundedRect(p, r, r.height() / 2, Theme::rim().brush(r), 1);
        textColor = m_hovering ? Theme::red() : Theme::text();
        symbol = m_hovering ? QStringLiteral("minus") : QStringLiteral("checkmark");
    }
    const QFont font = Theme::font(12, QFont::DemiBold);
    const QString text = label();
    const QFontMetricsF metrics(font);
    const qreal box = symbol.isEmpty() ? 0 : symbolBoxSize(kSymbol);
    const qreal content = metrics.horizontalAdvance(text) + (box > 0 ? box + kSpacing : 0);
    // Symbol and text are centred as one group: with a width of 80 and content of 50, drawing
    // starts at 15. x then moves past the symbol, if there is one.
    qreal x = r.center().x() - content / 2;
    if (box > 0) {
        paintSymbol(p, QRectF(x, r.center().y() - box / 2, box, box), symbol, textColor);
        x += box + kSpacing;
    }
    p.setFont(font);
    p.setPen(textColor);
    p.drawText(QRectF(x, r.top(), content, r.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
}

void AddButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    m_hovering = true;
    update();
}

void AddButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_hovering = false;
    update();
}

bool AddButton::hitButton(const QPoint &pos) const
{
    // Clicks in the corners outside the capsule do not count, though hovering covers the whole
    // rectangle. The half pixel tests the pixel's centre instead of its corner.
    return capsulePath(QRectF(rect())).contains(QPointF(pos) + QPointF(0.5, 0.5));
}
