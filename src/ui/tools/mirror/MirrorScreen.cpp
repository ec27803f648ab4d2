/*
 * Shows one camera's state and turns the camera on or off with a click. A click only calls start
 * or stop on the MirrorCamera; its stateChanged signal then leads to refresh, which chooses
 * between a message, a spinner and the live preview. The spinner is painted by MirrorScreen
 * itself, while message and preview are child widgets that let clicks through to it. Hiding the
 * screen stops the camera.
 */
#include "ui/tools/mirror/MirrorScreen.h"

#include "look/ContinuousShapes.h"
#include "look/Symbols.h"
#include "look/Theme.h"
#include "ui/controls/CardBackground.h"
#include "ui/controls/ThemedText.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The newest picture of the shared session, filling the view and cropped to keep its shape.
// It takes no clicks, so they reach the screen around it.
class CameraPreview final : public QWidget
{
public:
    // `radius` rounds the corners and also tells the large screen from the small one when the
    // badge is drawn.
    CameraPreview(qreal radius, QWidget *parent)
        : QWidget(parent)
        , m_radius(radius)
    {
        setObjectName(QStringLiteral("cameraPreview"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The string form is resolved at run time: if frameReady() were renamed this would still
        // compile, but the preview would stop following the camera. update() is a slot of QWidget,
        // so this class needs no Q_OBJECT.
        connect(MirrorCamera::frameSource(), SIGNAL(frameReady()), this, SLOT(update()));
    }

    void setBadge(bool shown)
    {
        if (m_badge == shown)
            return;
        m_badge = shown;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // One image is held for the whole paint, so the size measured and the picture drawn belong
        // to the same frame.
        const QImage frame = MirrorCamera::latestFrame();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setClipPath(continuousRoundedRect(QRectF(rect()), m_radius));
        painter.fillRect(rect(), Qt::black);
        // Before the first frame arrives the preview is a plain black panel, without a badge.
        if (frame.isNull())
            return;
        // Scales until both sides are covered, then centres, so the excess falls outside the view.
        // A 640 by 480 frame in a 300 by 120 view becomes 300 by 225 and starts at y = -52.5,
        // losing 52.5 at the top and at the bottom.
        const QSizeF size = QSizeF(frame.size()).scaled(QSizeF(this->size()), Qt::KeepAspectRatioByExpanding);
        const QRectF target((width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height());
        painter.drawImage(target, frame);
        if (!m_badge)
            return;
        // The screen passes a radius of 18 when large and 14 when small, so a small radius above
        // 14 would bring the large badge with it.
        const bool large = m_radius > 14;
        const qreal side = large ? 28 : 22;
        const qreal padding = large ? 12 : 8;
        const QRectF badge(width() - padding - side, padding, side, side);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 178));
        painter.drawEllipse(badge);
        const qreal glyph = symbolBoxSize(large ? 11 : 9);
        paintSymbol(painter, QRectF(badge.center().x() - glyph / 2, badge.center().y() - glyph / 2, glyph, glyph),
                    QStringLiteral("xmark"), Theme::primary());
    }

private:
    qreal m_radius;
    bool m_badge = false;
};

// A symbol in a fixed box.
class SymbolView final : public QWidget
{
public:
    SymbolView(qreal size, QWidget *parent)
        : QWidget(parent)
        , m_size(size)
    {
        setObjectName(QStringLiteral("mirrorSymbol"));
        const int side = qRound(symbolBoxSize(size));
        setFixedSize(side, side);
    }

    void setSymbol(const QString &name)
    {
        m_name = name;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintSymbol(painter, QRectF(rect()), m_name, Theme::secondary());
    }

private:
    qreal m_size;
    QString m_name;
};

} // namespace

// `camera` is kept by reference and must outlive the screen. Message and preview share one layout
// but are never shown together, and a hidden widget takes no room in it, so the visible one fills
// the screen.
MirrorScreen::MirrorScreen(MirrorCamera &camera, bool large, const QString &offDetail, QWidget *parent)
    : QWidget(parent)
    , m_camera(camera)
    , m_large(large)
    , m_offDetail(offDetail)
{
    setObjectName(QStringLiteral("mirrorScreen"));
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumHeight(large ? 120 : 90);
    if (!large)
        cardBackground(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_message = new QWidget(this);
    m_message->setObjectName(QStringLiteral("mirrorMessage"));
    m_message->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *column = new QVBoxLayout(m_message);
    column->setContentsMargins(12, 0, 12, 0);
    column->setSpacing(large ? 8 : 6);
    column->addStretch(1);
    m_symbolView = new SymbolView(large ? 34 : 22, m_message);
    column->addWidget(m_symbolView, 0, Qt::AlignHCenter);
    m_title = themedLabel(QString(), large ? 15 : 12.5, QFont::DemiBold, Theme::primary(), m_message);
    m_title->setObjectName(QStringLiteral("mirrorTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    column->addWidget(m_title);
    m_detail = themedLabel(QString(), large ? 12.5 : 11, QFont::Normal, Theme::tertiary(), m_message);
    m_detail->setObjectName(QStringLiteral("mirrorDetail"));
    m_detail->setAlignment(Qt::AlignCenter);
    m_detail->setWordWrap(true);
    column->addWidget(m_detail);
    column->addStretch(1);
    layout->addWidget(m_message);
    m_preview = new CameraPreview(large ? 18 : 14, this);
    layout->addWidget(m_preview);
    m_preview->hide();

    // Integer division gives 33 ms, so the 30 steps of a turn take about a second.
    m_spin.setInterval(1000 / 30);
    connect(&m_spin, &QTimer::timeout, this, [this] {
        m_spinStep = (m_spinStep + 1) % 30;
        update();
    });
    connect(&m_camera, &MirrorCamera::stateChanged, this, &MirrorScreen::refresh);
    // The signal reports only later changes, so the state the camera has now is shown by hand.
    refresh();
}

void MirrorScreen::showMessage(const QString &symbol, const QString &title, const QString &detail)
{
    static_cast<SymbolView *>(m_symbolView)->setSymbol(symbol);
    m_title->setText(title);
    m_detail->setText(detail);
    m_message->show();
    m_preview->hide();
}

// The spinner's timer is stopped first and only `starting` runs it again, so no other state leaves
// it ticking.
void MirrorScreen::refresh()
{
    const MirrorCamera::State state = m_camera.state();
    m_spin.stop();
    switch (state) {
    case MirrorCamera::State::off:
        showMessage(QStringLiteral("person.crop.square"), QStringLiteral("Mirror"), m_offDetail);
        break;
    case MirrorCamera::State::starting:
        m_message->hide();
        m_preview->hide();
        // A hidden screen doesn't animate; showEvent starts the timer if the camera is still
        // starting by then.
        if (isVisible())
            m_spin.start();
        break;
    case MirrorCamera::State::on:
        m_message->hide();
        m_preview->show();
        break;
    case MirrorCamera::State::denied:
        // Camera access is the device files' group here; there is no settings page to open.
        showMessage(QStringLiteral("video.slash"), QStringLiteral("Camera is off for Ombrel"),
                    QStringLiteral("Your account may not open the camera. Join the \"video\" group, then log in again"));
        break;
    case MirrorCamera::State::unavailable:
        showMessage(QStringLiteral("video.slash"), QStringLiteral("The camera isn't available"),
                    QStringLiteral("Click to try again"));
        break;
    }
    setToolTip(state == MirrorCamera::State::on ? QStringLiteral("Click to turn the camera off") : QString());
    update();
}

void MirrorScreen::paintEvent(QPaintEvent *)
{
    if (m_camera.state() != MirrorCamera::State::starting)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = m_large ? 20 : 14;
    const QRectF box(width() / 2.0 - side / 2, height() / 2.0 - side / 2, side, side);
    painter.setPen(QPen(Theme::secondary(), m_large ? 2.2 : 1.8, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock, so the
    // negative start turns the arc clockwise. Step 5 starts at -60 degrees, or -960. Thirty steps
    // of 12 degrees make 360, so the wrap to step 0 doesn't show. The arc spans three quarters of
    // the circle.
    painter.drawArc(box, -m_spinStep * 12 * 16, 270 * 16);
}

void MirrorScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_camera.state() == MirrorCamera::State::starting)
        m_spin.start();
}

void MirrorScreen::mouseReleaseEvent(QMouseEvent *event)
{
    // Letting go outside the screen cancels the click.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    const MirrorCamera::State state = m_camera.state();
    // A click while the camera is starting calls it off. From off, denied or unavailable it
    // starts, which is how "Click to try again" works.
    if (state == MirrorCamera::State::starting || state == MirrorCamera::State::on)
        m_camera.stop();
    else
        m_camera.start();
}

void MirrorScreen::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    // The badge is remembered even while the preview is hidden, so it is there at once if the
    // camera comes on under the pointer.
    static_cast<CameraPreview *>(m_preview)->setBadge(true);
}

void MirrorScreen::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    static_cast<CameraPreview *>(m_preview)->setBadge(false);
}

// Keeps the camera from running unseen. Showing the screen again doesn't restart it; that takes a
// click or MirrorPage's showEvent.
void MirrorScreen::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_spin.stop();
    m_camera.stop();
}
