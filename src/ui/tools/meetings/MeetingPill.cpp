/*
 * Shows the live meeting in a small capsule and keeps it in step with the calendar. Every change
 * signal runs refresh, which rebuilds the text and the Join button from scratch or hides the pill.
 * sizeHint and paintEvent then work from those two, so both must use the same font and offsets.
 */
#include "ui/tools/meetings/MeetingPill.h"

#include "app/AppModel.h"
#include "look/ControlPainting.h"
#include "look/Theme.h"
#include "platform/UrlOpener.h"
#include "tools/meetings/CalendarStore.h"
#include "ui/controls/Retire.h"
#include "ui/controls/SymbolButton.h"
#include "ui/controls/ThemedText.h"
#include "ui/tools/meetings/MeetingRow.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr int kHeight = 22;
constexpr int kLeading = 9;
constexpr int kTrailingWithJoin = 3;
constexpr int kSpacing = 6;
constexpr qreal kTextSize = 11.5;
constexpr qreal kSymbolSize = 11;

QFont countdownFont()
{
    return monospacedDigitsFont(kTextSize, QFont::Medium);
}

} // namespace

MeetingPill::MeetingPill(AppModel &model, QWidget *parent)
    : ShapedButton(Shape::capsule, parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("meetingPill"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractButton::clicked, this, [this] { m_model.selectTab(NotchTab::meetings); });
    connect(&model.calendar(), &CalendarStore::changed, this, &MeetingPill::refresh);
    refresh();
}

void MeetingPill::refresh()
{
    const CalendarStore &calendar = m_model.calendar();
    const std::optional<Meeting> live = calendar.liveMeeting();
    // The button is replaced rather than updated, since its link is fixed at construction. The
    // pointer is cleared at once because sizeHint, resizeEvent and paintEvent use it to choose
    // between Join and the symbol.
    retire(m_join);
    m_join = nullptr;
    if (!live) {
        m_countdown.clear();
        hide();
        return;
    }
    m_countdown = calendar.countdownText(*live);
    setToolTip(live->title);
    if (live->joinURL) {
        // Captures the model and not the pill, so opening a link needs nothing from this widget.
        AppModel *model = &m_model;
        m_join = new JoinButton(*live->joinURL, [model](const QUrl &url) { model->services().urlOpener->open(url); },
                                this);
        m_join->show();
    }
    updateGeometry();
    show();
    // Qt sends a resize event only when the size changes, but a new button needs its place even in
    // a pill of the same width. The null event marks this direct call and skips the base handler.
    resizeEvent(nullptr);
    update();
}

QSize MeetingPill::sizeHint() const
{
    const qreal text = QFontMetricsF(countdownFont()).horizontalAdvance(m_countdown);
    // Without Join, a countdown 30 wide gives 9 + 30 + 6 + (11 + 4 + 9) = 69.
    const qreal trailing = m_join ? m_join->sizeHint().width() + kTrailingWithJoin : kSymbolSize + 4 + kLeading;
    return {static_cast<int>(std::ceil(kLeading + text + kSpacing + trailing)), kHeight};
}

void MeetingPill::resizeEvent(QResizeEvent *event)
{
    if (event)
        ShapedButton::resizeEvent(event);
    if (m_join)
        m_join->placeAtTrailingEdge(kTrailingWithJoin);
}

void MeetingPill::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    strokeInsideRoundedRect(painter, box, box.height() / 2, Theme::edge().brush(box), 0.5);
    const qreal textWidth = QFontMetricsF(countdownFont()).horizontalAdvance(m_countdown);
    painter.setFont(countdownFont());
    painter.setPen(Theme::primary());
    painter.drawText(QRectF(kLeading, 0, textWidth + 1, box.height()), Qt::AlignLeft | Qt::AlignVCenter, m_countdown);
    if (!m_join) {
        const QRectF symbol(kLeading + textWidth + kSpacing, 0, kSymbolSize + 4, box.height());
        drawHomeSymbol(painter, symbol, QStringLiteral("calendar"), kSymbolSize, Theme::secondary());
    }
}
