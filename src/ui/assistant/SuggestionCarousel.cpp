/*
 * Lays the suggestion pills out in one row three times over and slides that row left under a
 * fading mask. updateDrift() alone starts the timer, from the show, resize, enter and leave
 * events; each tick passes the time since the last one to advance(), which moves the offset, wraps
 * it by one period and has place() set the row's position. The copies are identical, so the wrap
 * cannot be seen.
 */
#include "ui/assistant/SuggestionCarousel.h"

#include "look/ContinuousShapes.h"
#include "look/Symbols.h"
#include "look/Theme.h"
#include "platform/ReduceMotion.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace {

constexpr int kSpacing = 6;
constexpr int kPillHeight = 24;
constexpr int kPadX = 10;
constexpr qreal kTextSize = 11.5;
constexpr qreal kSymbolSize = 10;
constexpr int kFrameMs = 33;

class SuggestionPill final : public QAbstractButton
{
public:
    SuggestionPill(const OmbrelHelper::Suggestion &suggestion, std::function<void()> action, QWidget *parent)
        : QAbstractButton(parent)
        , m_suggestion(suggestion)
    {
        setObjectName(QStringLiteral("suggestion-") + suggestion.id);
        setText(suggestion.label);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_Hover);
        setToolTip(suggestion.needsFile ? QStringLiteral("Pick the file, then Ombrel starts") : suggestion.prompt);
        connect(this, &QAbstractButton::clicked, this, std::move(action));
        // Comes after setText(), because sizeHint() measures the label's text.
        setFixedSize(sizeHint());
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(Theme::font(kTextSize, QFont::Medium));
        // The left padding, the symbol, a gap of 5, the text and the right padding; paintEvent()
        // lays out with the same numbers, so change both together. Rounded up so that the text is
        // not cut by a fraction.
        return {int(std::ceil(kPadX + symbolBoxSize(kSymbolSize) + 5 + metrics.horizontalAdvance(text()) + kPadX)), kPillHeight};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool hovered = underMouse();
        const QRectF r(rect());
        p.fillPath(capsulePath(r), QColor(255, 255, 255, int((hovered ? 0.12 : 0.06) * 255)));
        p.setPen(QPen(Theme::edge().brush(r), 1));
        // Half a pixel inwards, so that the line of width 1 lies wholly inside the widget.
        p.drawPath(capsulePath(r.adjusted(0.5, 0.5, -0.5, -0.5)));
        const QColor color = hovered ? Theme::text() : Theme::secondaryText();
        const qreal icon = symbolBoxSize(kSymbolSize);
        paintSymbol(p, QRectF(kPadX, (height() - icon) / 2, icon, icon), m_suggestion.symbol, color);
        p.setFont(Theme::font(kTextSize, QFont::Medium));
        p.setPen(color);
        p.drawText(QRectF(kPadX + icon + 5, 0, width() - kPadX - icon - 5, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    OmbrelHelper::Suggestion m_suggestion;
};

} // namespace

SuggestionCarousel::SuggestionCarousel(QList<OmbrelHelper::Suggestion> suggestions,
                                       std::function<void(const OmbrelHelper::Suggestion &)> use, QWidget *parent)
    : QWidget(parent)
    , m_row(new QWidget(this))
{
    setObjectName(QStringLiteral("suggestions"));
    setFixedHeight(30);
    auto *row = new QHBoxLayout(m_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSpacing);
    const qsizetype n = suggestions.size();
    // With no suggestions the loop does not run, so i % n never divides by zero.
    for (qsizetype i = 0; i < 3 * n; ++i) {
        const OmbrelHelper::Suggestion s = suggestions[i % n];
        // The suggestion and the callback are captured by value, as the list and the loop variable
        // are gone when a pill is clicked.
        row->addWidget(new SuggestionPill(s, [use, s] { use(s); }, m_row));
    }
    m_row->adjustSize();
    // The row lacks a gap after its last pill; adding it makes three equal parts. Pills of 80 and
    // 100 give a row of 3 * 180 + 5 * 6 = 570, and (570 + 6) / 3 = 192, which is 180 plus two
    // gaps.
    m_period = n > 0 ? (m_row->sizeHint().width() + kSpacing) / 3.0 : 0;
    m_timer.setInterval(kFrameMs);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        const qint64 now = m_clock.elapsed();
        advance(m_last ? double(now - m_last) / 1000.0 : 0.0);
        m_last = now;
    });
    m_clock.start();
    // The row fades in over the first 5 % of the width and out over the last 7 %.
    auto *fade = new QGraphicsOpacityEffect(this);
    QLinearGradient mask(0, 0, 1, 0);
    mask.setCoordinateMode(QGradient::ObjectBoundingMode);
    mask.setColorAt(0, Qt::transparent);
    mask.setColorAt(0.05, Qt::black);
    mask.setColorAt(0.93, Qt::black);
    mask.setColorAt(1, Qt::transparent);
    fade->setOpacityMask(QBrush(mask));
    setGraphicsEffect(fade);
}

void SuggestionCarousel::advance(double seconds)
{
    if (m_period <= 0)
        return;
    m_offset -= seconds * speed;
    // Keeps the offset above -m_period and at most 0 when drifting: with a period of 192, -192.5
    // becomes -0.5. A loop, since one long step may cover several periods.
    while (m_offset <= -m_period)
        m_offset += m_period;
    place();
}

void SuggestionCarousel::place()
{
    const QSize size = m_row->sizeHint();
    const double fits = width() >= m_period;
    // Only the drawn position is rounded. m_offset keeps its fraction, as one frame moves about
    // 0.6 points and rounding that each time would falsify the speed.
    m_row->setGeometry(int(std::lround(fits ? 0 : m_offset)), int(std::lround((height() - size.height()) / 2.0)),
                       size.width(), size.height());
}

void SuggestionCarousel::updateDrift()
{
    // Every condition is asked afresh, so the callers only report that something changed.
    const bool drift = isVisible() && !m_paused && m_period > 0 && width() < m_period && !reduceMotion();
    if (drift && !m_timer.isActive()) {
        // The clock runs on while the row stands still; zero makes the first tick advance by
        // nothing, so the row resumes where it stopped.
        m_last = 0;
        m_timer.start();
    } else if (!drift) {
        m_timer.stop();
    }
}

void SuggestionCarousel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
    updateDrift();
}

void SuggestionCarousel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateDrift();
}

void SuggestionCarousel::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}

void SuggestionCarousel::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    // Frozen exactly where it is.
    m_paused = true;
    updateDrift();
}

void SuggestionCarousel::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_paused = false;
    updateDrift();
}

void SuggestionCarousel::paintEvent(QPaintEvent *)
{
}
