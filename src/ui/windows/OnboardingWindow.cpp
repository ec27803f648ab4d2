/*
 * Greets the person in a fixed-size window and starts the app's setup once it has closed. "Get
 * Started" and the title bar's close button take the same path: the first accepted close emits
 * finished(), on which the controller marks onboarding done, lets the window go and schedules
 * beginSetup(). show() clears that mark first, so it stays unset if the app ends before the window
 * is closed.
 */
#include "ui/windows/OnboardingWindow.h"

#include "app/AppModel.h"
#include "command/ExistingUser.h"
#include "look/ContinuousShapes.h"
#include "look/ControlPainting.h"
#include "look/OrbGlyph.h"
#include "look/Theme.h"
#include "platform/Clock.h"
#include "ui/controls/ThemedText.h"
#include "ui/planner/timers/BinaryWave.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QRadialGradient>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr quint32 kWaveSeed = 0x2545F491;
constexpr double kWaveOpacity = 0.16;
constexpr int kIcon = 88;

// The welcome window's capsule button: white with black text when prominent.
class OnboardingButton final : public QAbstractButton
{
public:
    OnboardingButton(const QString &title, bool prominent, QWidget *parent)
        : QAbstractButton(parent)
        , m_prominent(prominent)
    {
        setText(title);
        setCursor(Qt::PointingHandCursor);
        const QFontMetrics m(Theme::font(14, QFont::DemiBold));
        // The title gets 22 on each side, but the button is never narrower than 220: a title 150
        // wide would need 194 and gets 220, one 200 wide gets 244.
        setFixedSize(std::max(220, m.horizontalAdvance(title) + 44), 38);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(rect());
        p.fillPath(capsulePath(r), m_prominent ? QColor(Qt::white) : QColor::fromRgbF(0, 0, 0, 0.6f));
        if (!m_prominent)
            strokeInsideRoundedRect(p, r, r.height() / 2, Theme::brightRim().brush(r), 1);
        p.setFont(Theme::font(14, QFont::DemiBold));
        p.setPen(m_prominent ? QColor(Qt::black) : Theme::text());
        p.drawText(r, Qt::AlignCenter, text());
    }
    // Only the capsule takes clicks; the corners of the rectangle around it do not.
    bool hitButton(const QPoint &pos) const override { return capsulePath(QRectF(rect())).contains(QPointF(pos)); }

private:
    bool m_prominent;
};

// The darkened middle behind the content: black at 90 % from radius 40 out to clear at 300.
QImage radialShade(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    QRadialGradient g(QRectF(image.rect()).center(), 300);
    // Stops are fractions of the radius, so 40 of 300 is about 0.13. The same colour at 0 keeps
    // the middle evenly dark up to there, and the fade begins after it.
    g.setColorAt(40.0 / 300.0, QColor::fromRgbF(0, 0, 0, 0.9f));
    g.setColorAt(0, QColor::fromRgbF(0, 0, 0, 0.9f));
    g.setColorAt(1, Qt::transparent);
    p.fillRect(image.rect(), g);
    return image;
}

// The app's own icon: the orb glyph. Drawn once per icon, size and scale: the wave beneath
// repaints it every frame, and the glyph's strokes cost more than the whole wave.
class AppIcon final : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        const qreal scale = devicePixelRatioF();
        const QIcon icon = QApplication::windowIcon();
        // The image is kept in device pixels: 88 at a scale of 2 makes 176 by 176. A new size,
        // scale or icon key draws it again. A null icon has the key 0, as m_icon has at the start,
        // but the empty image differs in size, so the first paint still draws.
        if (m_image.size() != size() * scale || m_icon != icon.cacheKey()) {
            m_icon = icon.cacheKey();
            m_image = QImage(size() * scale, QImage::Format_ARGB32_Premultiplied);
            // With the ratio set, the painter works in the widget's own units, and rect() covers
            // the whole image at any scale.
            m_image.setDevicePixelRatio(scale);
            m_image.fill(Qt::transparent);
            QPainter p(&m_image);
            p.setRenderHint(QPainter::Antialiasing);
            if (!icon.isNull())
                icon.paint(&p, rect());
            else
                paintOrbGlyph(p, QRectF(rect()), Theme::text());
        }
        QPainter(this).drawImage(0, 0, m_image);
    }

private:
    QImage m_image;
    qint64 m_icon = 0;
};

} // namespace

OnboardingWindow::OnboardingWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("onboardingWindow"));
    setWindowTitle(QStringLiteral("Welcome to Ombrel"));
    setFixedSize(width, height);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    setAutoFillBackground(true);

    // Siblings stack in the order they are made, so the wave comes first and the content lies
    // above it.
    auto *wave = new BinaryWave(kWaveSeed, BinaryWaveStyle::welcome(), this);
    wave->setGeometry(rect());
    wave->setOpacity(kWaveOpacity);
    wave->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The darkened middle sits between the wave and the content, in the wave's own frame (its
    // scale is 1): a layer of its own would blend the whole window again every frame.
    wave->setShade(radialShade(QSize(width, height)));

    auto *content = new QWidget(this);
    // Placed by hand in the middle, with half of the spare width and height on either side. No
    // layout has to follow, as the window cannot be resized.
    content->setGeometry((width - 260) / 2, (height - 284) / 2, 260, 284);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    // This stretch and the one at the end share the spare height, which keeps the column centred.
    column->addStretch(1);
    auto *icon = new AppIcon(content);
    icon->setFixedSize(kIcon, kIcon);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(6);
    texts->addWidget(themedLabel(QStringLiteral("Ombrel"), 34, QFont::Bold, Theme::text(), content), 0, Qt::AlignHCenter);
    texts->addWidget(themedLabel(QStringLiteral("Shaped around the way you work."), 15, QFont::Normal,
                                 Theme::secondaryText(), content),
                     0, Qt::AlignHCenter);
    column->addLayout(texts);
    column->addSpacing(6);
    auto *start = new OnboardingButton(QStringLiteral("Get Started"), true, content);
    start->setObjectName(QStringLiteral("getStarted"));
    connect(start, &QAbstractButton::clicked, this, &QWidget::close);
    column->addWidget(start, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

void OnboardingWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
}

void OnboardingWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // The window outlives its close until the deferred deletion, so m_finished makes sure that
    // another close does not emit finished() again.
    if (event->isAccepted() && !m_finished) {
        m_finished = true;
        Q_EMIT finished();
    }
}

OnboardingWindowController::OnboardingWindowController(AppModel &model, QObject *parent)
    : QObject(parent)
    , m_model(model)
{
}

OnboardingWindowController::~OnboardingWindowController()
{
    // Deleting the window does not go through OnboardingWindow::closeEvent, so finished() is not
    // emitted and the mark stays as show() left it.
    delete m_window.data();
}

void OnboardingWindowController::show()
{
    // While a welcome window exists, a second call changes nothing, neither the window nor the
    // done mark.
    if (m_window)
        return;
    setOnboardingDone(false);
    m_window = new OnboardingWindow;
    connect(m_window, &OnboardingWindow::finished, this, &OnboardingWindowController::finish);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The size is fixed, so the constants give the centre before the window has been shown.
        m_window->move(area.center() - QPoint(OnboardingWindow::width / 2, OnboardingWindow::height / 2));
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void OnboardingWindowController::finish()
{
    setOnboardingDone(true);
    // This runs inside the window's closeEvent through finished(), so the window may only be
    // deleted later. The pointer is cleared at once, which lets show() make a new one straight
    // away.
    if (m_window)
        m_window->deleteLater();
    m_window = nullptr;
    // The model may be gone when the delay ends, so the callback holds a guarded pointer and then
    // does nothing. It does not capture the controller, which may go earlier without stopping the
    // setup.
    QPointer<AppModel> model(&m_model);
    Clock::instance().schedule(setupDelayMs, [model] {
        if (model)
            model->beginSetup();
    });
}
