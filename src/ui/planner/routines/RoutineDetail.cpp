/*
 * Shows one routine on a page of its own and holds no state beyond the last item handed to it. The
 * constructor builds the widgets once, and refresh() then fills them from m_item, so a new value
 * comes in through setItem() and nowhere else. The done button does not change the page itself: it
 * asks the store to toggle the routine, and the new look follows when the changed item is passed
 * back in.
 */
#include "ui/planner/routines/RoutineDetail.h"

#include "look/ControlPainting.h"
#include "look/Theme.h"
#include "ui/controls/SymbolButton.h"
#include "ui/controls/ThemedText.h"
#include "ui/controls/CapsuleButton.h"
#include "ui/controls/RowCard.h"
#include "store/RoutineStore.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>

namespace {

constexpr int kPadding = 14;
constexpr int kSpacing = 12;
constexpr int kHeaderSpacing = 8;
constexpr qreal kBackSize = 11;
constexpr QSize kBackFrame(22, 22);
constexpr qreal kWeekSize = 13;
constexpr qreal kDaysSize = 11.5;
constexpr qreal kDoneSymbolSize = 13;
constexpr qreal kDoneTextSize = 12;
constexpr int kDoneInset = 10;
constexpr int kDoneHeight = 26;
constexpr int kDoneSpacing = 6;
constexpr qreal kNotDueOpacity = 0.4;
constexpr qreal kTextSize = 17;
// Extra space on top of a line's natural height, not a line height in itself.
constexpr qreal kExtraLineSpacing = 4;

} // namespace

RoutineDetail::RoutineDetail(const RoutineItem &item, RoutineStore &routines, std::function<void()> close,
                             QWidget *parent)
    : QWidget(parent)
    , m_item(item)
    , m_routines(routines)
    , m_close(std::move(close))
    , m_back(new SymbolButton(QStringLiteral("chevron.left"), kBackSize, kBackFrame, this))
    , m_week(themedLabel(QString(), kWeekSize, QFont::DemiBold, Theme::text(), this))
    , m_days(themedLabel(QString(), kDaysSize, QFont::Normal, Theme::tertiaryText(), this))
    , m_months(themedLabel(QString(), kDaysSize, QFont::DemiBold, Theme::amber(), this))
    , m_done(new CapsuleButton(this))
    , m_text(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("routineDetail"));
    m_back->setObjectName(QStringLiteral("routineBack"));
    m_back->setColor(Theme::secondaryText());
    m_back->setToolTip(QStringLiteral("Back to the weeks"));
    m_week->setObjectName(QStringLiteral("routineDetailWeek"));
    m_days->setObjectName(QStringLiteral("routineDetailDays"));
    m_months->setObjectName(QStringLiteral("routineDetailMonths"));
    m_done->setObjectName(QStringLiteral("routineDetailDone"));
    m_done->setMetrics(kDoneInset, kDoneHeight, 0, kDoneSpacing);
    m_done->setColors(Theme::text(), Theme::text());
    m_text->setObjectName(QStringLiteral("routineDetailText"));

    // Bold back chevron, 11 pt.
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    stack->setSpacing(kSpacing);
    auto *header = new QHBoxLayout;
    header->setSpacing(kHeaderSpacing);
    header->addWidget(m_back);
    header->addWidget(m_week);
    header->addWidget(m_days);
    header->addWidget(m_months);
    // The stretch takes up the spare width, which keeps the done button at the right edge however
    // long the labels are.
    header->addStretch(1);
    header->addWidget(m_done);
    stack->addLayout(header);

    m_text->setFrameShape(QFrame::NoFrame);
    // Hiding the bars does not stop scrolling: a title taller than the page still moves with the
    // wheel.
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setOpenLinks(false);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The viewport would otherwise fill its own background and cover the card drawn in
    // paintEvent().
    m_text->viewport()->setAutoFillBackground(false);
    m_text->setAttribute(Qt::WA_TranslucentBackground);
    m_text->setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; border: none; }"));
    // A text document has a margin of its own by default, which would set the title in from the
    // left edge of the header.
    m_text->document()->setDocumentMargin(0);
    m_text->setFont(Theme::font(kTextSize, QFont::Medium));
    stack->addWidget(m_text, 1);

    // The callback may schedule this page for deletion, so nothing here runs after it.
    connect(m_back, &QAbstractButton::clicked, this, [this] {
        if (m_close)
            m_close();
    });
    // The id is read at the click, from whichever item is shown by then.
    connect(m_done, &QAbstractButton::clicked, this, [this] { m_routines.toggleDone(m_item.id); });
    refresh();
}

void RoutineDetail::setItem(const RoutineItem &item)
{
    // The fade is started while the widgets still show the old value. An equal item skips it,
    // because the view passes the item again on store changes that concern other routines.
    if (!(item == m_item))
        rowmotion::crossFade(this);
    m_item = item;
    // Needed even for an equal item: whether it is done depends on the month key at the time of
    // the call, not on the item alone.
    refresh();
}

// Done is not a flag. The item lists the keys of the months it was done in, so once monthKey()
// gives a new key the routine counts as undone with nothing to reset.
bool RoutineDetail::isDoneThisMonth() const
{
    return m_item.doneMonths.contains(RoutineStore::monthKey());
}

void RoutineDetail::refresh()
{
    const bool done = isDoneThisMonth();
    const bool due = m_item.isDueThisMonth();
    m_week->setText(QStringLiteral("Week ") + QString::number(m_item.week));
    m_days->setText(RoutineStore::weekDays(m_item.week));
    const auto months = m_item.monthsLabel();
    // Without a months label the widget is hidden and keeps its old text, which is replaced before
    // it shows again.
    m_months->setVisible(months.has_value());
    if (months) {
        m_months->setText(*months);
        setLabelColor(m_months, due ? Theme::amber() : Theme::tertiaryText());
    }

    m_done->setSymbol(done ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"), kDoneSymbolSize);
    m_done->setSymbolColor(done ? Theme::green() : Theme::secondaryText());
    m_done->setLabel(done ? QStringLiteral("Done this month") : QStringLiteral("Mark done"),
                     Theme::font(kDoneTextSize, QFont::DemiBold));
    // Disabling the button as well as fading it keeps a routine that is not due from being toggled
    // here.
    m_done->setEnabled(due);
    m_done->setOpacity(due ? 1.0 : kNotDueOpacity);

    // Setting the text drops the selection and scrolls back to the top, so it is left alone when
    // only the done state has changed.
    if (m_text->toPlainText() != m_item.title)
        m_text->setPlainText(m_item.title);
    QPalette p = m_text->palette();
    p.setColor(QPalette::Text, done ? Theme::secondaryText() : Theme::text());
    p.setColor(QPalette::Base, Qt::transparent);
    m_text->setPalette(p);
    // Four points between lines.
    QTextCursor cursor(m_text->document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setLineHeight(kExtraLineSpacing, QTextBlockFormat::LineDistanceHeight);
    cursor.mergeBlockFormat(format);
}

void RoutineDetail::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintCardBackground(painter, QRectF(rect()), surfaceOf(this));
}
