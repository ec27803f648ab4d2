/*
 * Paints the black break page and works out its countdown. layOut() places the child widgets and
 * stores the rectangles that paintEvent() draws the texts into, so it has to run again whenever
 * the size changes. A ticker compares the current countdown text with the one last stored and asks
 * for a repaint only when they differ. A click on the button goes to the callback given to the
 * constructor; the page itself does not end the break.
 */
#include "ui/planner/timers/BreakScreen.h"

#include "look/ControlPainting.h"
#include "look/Theme.h"
#include "ui/planner/timers/BreathRing.h"
#include "ui/controls/FrameTicker.h"
#include "ui/planner/timers/RestingOrb.h"
#include "ui/planner/timers/TabularText.h"
#include "platform/Clock.h"
#include "store/TimerStore.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr double kColumnSpacing = 22;
constexpr QSizeF kRingFrame{340, 380};
constexpr double kOrbSide = 230;
constexpr double kOrbLift = 19;
constexpr double kCountdownSize = 52;
constexpr double kCountdownOpacity = 0.92;
constexpr double kPromptSize = 16;
constexpr double kPromptOpacity = 0.5;
constexpr double kBottomSpacing = 10;
constexpr double kBottomInset = 56;
constexpr double kButtonSize = 13.5;
constexpr double kButtonOpacity = 0.92;
constexpr double kButtonPadding = 22;
constexpr double kButtonHeight = 36;
constexpr double kHintSize = 11.5;
constexpr double kHintOpacity = 0.28;
// The countdown changes once a second; four looks a second keep it on the beat.
constexpr double kCountdownChecks = 4;

QColor white(double alpha)
{
    return QColor::fromRgbF(1, 1, 1, float(alpha));
}

QFont countdownFont()
{
    return Theme::font(kCountdownSize, QFont::ExtraLight);
}

// "End Break": the label on the shared glass capsule.
class EndBreakButton final : public QAbstractButton
{
public:
    explicit EndBreakButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(QStringLiteral("End Break"));
        setFont(Theme::font(kButtonSize, QFont::DemiBold));
        setCursor(Qt::PointingHandCursor);
        // A click must not move the keyboard focus onto the button.
        setFocusPolicy(Qt::NoFocus);
        setMouseTracking(true);
        setObjectName(QStringLiteral("endBreak"));
    }

    // The label's width plus the padding on both sides, rounded up so that the text is not cut: a
    // label 62.3 wide needs 62.3 + 44 = 106.3, so the button is 107 by 36.
    QSize sizeHint() const override
    {
        const double label = QFontMetricsF(font()).horizontalAdvance(text());
        return {int(std::ceil(label + 2 * kButtonPadding)), int(kButtonHeight)};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        paintGlassPill(painter, QRectF(rect()), isDown());
        painter.setPen(white(kButtonOpacity));
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

} // namespace

BreakScreen::BreakScreen(const QDateTime &start, const QDateTime &end, const QString &prompt,
                         std::function<void()> finish, QWidget *parent)
    : QWidget(parent)
    , m_start(start)
    , m_end(std::max(start, end))
    , m_prompt(prompt)
    , m_finish(std::move(finish))
    , m_ring(new BreathRing(this))
    , m_orb(new RestingOrb(this))
    , m_endButton(new EndBreakButton(this))
    , m_ticker(new FrameTicker(this, kCountdownChecks, [this] { refreshCountdown(); }))
{
    setObjectName(QStringLiteral("breakScreen"));
    // Qt then skips clearing the background, which works only as long as paintEvent() fills the
    // whole rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    m_ring->setObjectName(QStringLiteral("breathRing"));
    connect(m_endButton, &QAbstractButton::clicked, this, [this] {
        // Calling an empty std::function throws, so without a callback the click does nothing.
        if (m_finish)
            m_finish();
    });
    m_shownCountdown = countdownText();
    layOut();
}

// The time to the end, held between zero and the full length. For a five-minute break, a clock one
// minute before the start gives 360 s, clamped to 300; a clock past the end gives 0. std::clamp
// needs a lower bound no greater than the upper, which the constructor ensures by never letting
// m_end lie before m_start.
QString BreakScreen::countdownText() const
{
    const double total = m_start.msecsTo(m_end) / 1000.0;
    const double left = Clock::instance().now().msecsTo(m_end) / 1000.0;
    return TimerStore::clockText(std::clamp(left, 0.0, total));
}

void BreakScreen::refreshCountdown()
{
    const QString text = countdownText();
    if (text == m_shownCountdown)
        return;
    m_shownCountdown = text;
    // Rounded outwards, so that fractional edges of the rectangle are repainted too.
    update(m_countdownRect.toAlignedRect());
}

void BreakScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

// Centres ring, countdown and prompt as one column, then stacks hint and button upwards from the
// bottom edge. With text heights of 60 and 20 the column is 380 + 22 + 60 + 22 + 20 = 504, so in a
// height of 1080 it starts at 288.
void BreakScreen::layOut()
{
    const double w = width();
    const double h = height();
    const double countdownHeight = QFontMetricsF(countdownFont()).height();
    const double promptHeight = QFontMetricsF(Theme::font(kPromptSize)).height();
    const double column = kRingFrame.height() + kColumnSpacing + countdownHeight + kColumnSpacing + promptHeight;
    const double top = (h - column) / 2;

    const QRectF ring(w / 2 - kRingFrame.width() / 2, top, kRingFrame.width(), kRingFrame.height());
    m_ring->setGeometry(ring.toRect());
    // With the ring's frame starting at 288 its centre is at 478, and the orb's centre goes to
    // 459.
    const QPointF orbCentre(ring.center().x(), ring.center().y() - kOrbLift);
    m_orb->setGeometry(QRectF(orbCentre.x() - kOrbSide / 2, orbCentre.y() - kOrbSide / 2, kOrbSide, kOrbSide).toRect());
    m_countdownRect = QRectF(0, ring.bottom() + kColumnSpacing, w, countdownHeight);
    m_promptRect = QRectF(0, m_countdownRect.bottom() + kColumnSpacing, w, promptHeight);

    const double hintHeight = QFontMetricsF(Theme::font(kHintSize)).height();
    m_hintRect = QRectF(0, h - kBottomInset - hintHeight, w, hintHeight);
    const QSize button = m_endButton->sizeHint();
    m_endButton->setGeometry(QRectF(w / 2 - button.width() / 2.0, m_hintRect.top() - kBottomSpacing - button.height(),
                                    button.width(), button.height())
                                 .toRect());
}

void BreakScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Qt::black);
    painter.setPen(white(kCountdownOpacity));
    drawTabularText(painter, m_countdownRect, Qt::AlignHCenter | Qt::AlignVCenter, m_shownCountdown, countdownFont());
    painter.setPen(white(kPromptOpacity));
    painter.setFont(Theme::font(kPromptSize));
    painter.drawText(m_promptRect, Qt::AlignCenter, m_prompt);
    painter.setPen(white(kHintOpacity));
    painter.setFont(Theme::font(kHintSize));
    painter.drawText(m_hintRect, Qt::AlignCenter, QStringLiteral("Esc ends the break"));
}
