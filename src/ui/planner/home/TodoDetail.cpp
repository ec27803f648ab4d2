/*
 * Shows one to-do as a full page and keeps it in step with the item handed to it. The constructor
 * builds the widgets once; refresh() writes m_item into them, and setItem() swaps the item and
 * refreshes again. A click on the done button changes nothing here: it goes to the store, and the
 * page takes the new state when its owner calls setItem(). Going back is left to the callback
 * given at construction.
 */
#include "ui/planner/home/TodoDetail.h"

#include "look/ContinuousShapes.h"
#include "look/ControlPainting.h"
#include "look/Theme.h"
#include "ui/controls/CopyListButton.h"
#include "ui/controls/SymbolButton.h"
#include "ui/controls/ThemedText.h"
#include "ui/planner/home/TodoCard.h"
#include "planner/home/WeekTexts.h"
#include "store/TodoStore.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTextBlock>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

constexpr int kPadding = 14;
constexpr int kSpacing = 12;
constexpr int kHeaderSpacing = 8;
constexpr QSize kBackFrame(22, 22);
constexpr qreal kBackSize = 11;
constexpr int kDoneHeight = 26;
constexpr int kDonePadding = 10;
constexpr int kDoneSpacing = 6;
constexpr qreal kDoneSymbol = 13;
constexpr qreal kDoneText = 12;
constexpr qreal kTitleSize = 17;
constexpr qreal kExtraLineSpacing = 4;

// The done button: a capsule with the tick and "Done" or "Mark done".
class DoneButton final : public QAbstractButton
{
public:
    explicit DoneButton(QWidget *parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("todoDetailDone"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setFixedHeight(kDoneHeight);
    }

    void setDone(bool done)
    {
        m_done = done;
        // The text must be set before the width is taken, because sizeHint() measures text(). The
        // button so grows or shrinks with its label.
        setText(done ? QStringLiteral("Done") : QStringLiteral("Mark done"));
        setFixedWidth(sizeHint().width());
        update();
    }

    QSize sizeHint() const override
    {
        // The width is 10 left, 13 for the symbol, 6 between, the text, and 10 right: a text of
        // 30.2 gives 69.2, rounded up to 70 so that the last letter keeps its room.
        const qreal textWidth = QFontMetricsF(Theme::font(kDoneText, QFont::DemiBold)).horizontalAdvance(text());
        return {static_cast<int>(std::ceil(kDonePadding * 2 + kDoneSymbol + kDoneSpacing + textWidth)), kDoneHeight};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Half the height as radius, 13 at the fixed height of 26, turns both ends into half
        // circles.
        strokeInsideRoundedRect(painter, rect(), height() / 2.0, Theme::rim().brush(rect()), 0.5);
        const QRectF symbol(kDonePadding, 0, kDoneSymbol, height());
        drawHomeSymbol(painter, symbol, m_done ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                       kDoneSymbol, m_done ? Theme::green() : Theme::secondaryText());
        painter.setFont(Theme::font(kDoneText, QFont::DemiBold));
        painter.setPen(Theme::text());
        // The text starts at 10 + 13 + 6 = 29. The rectangle is as wide as the whole button and so
        // reaches past its right edge, which left alignment makes invisible.
        painter.drawText(QRectF(symbol.right() + kDoneSpacing, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter,
                         text());
    }

private:
    bool m_done = false;
};

} // namespace

// The store is held by reference and has to outlive the page; the item is a copy.
TodoDetail::TodoDetail(const TodoItem &item, TodoStore &todos, std::function<void()> close, QWidget *parent)
    : QWidget(parent)
    , m_item(item)
    , m_todos(todos)
    , m_close(std::move(close))
{
    setObjectName(QStringLiteral("todoDetail"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    layout->setSpacing(kSpacing);

    auto *header = new QHBoxLayout;
    header->setSpacing(kHeaderSpacing);
    auto *back = new SymbolButton(QStringLiteral("chevron.left"), kBackSize, kBackFrame, this);
    back->setObjectName(QStringLiteral("todoBack"));
    back->setToolTip(QStringLiteral("Back to Home"));
    // Calling an empty std::function throws, so a page made without a callback ignores the click.
    connect(back, &QAbstractButton::clicked, this, [this] {
        if (m_close)
            m_close();
    });
    header->addWidget(back);
    header->addWidget(themedLabel(QStringLiteral("This Week"), 13, QFont::DemiBold, Theme::text(), this));
    m_week = themedLabel(QString(), 11.5, QFont::Normal, Theme::tertiaryText(), this);
    m_week->setObjectName(QStringLiteral("todoWeek"));
    header->addWidget(m_week);
    header->addStretch(1);
    // The title is read when the lambda is called, so it belongs to the item last set, not to the
    // one the page was built with.
    header->addWidget(new CopyListButton(QStringLiteral("Copy"), [this] { return m_item.title; }, this));
    auto *done = new DoneButton(this);
    connect(done, &QAbstractButton::clicked, this, [this] { m_todos.toggleDone(m_item.id); });
    m_done = done;
    header->addWidget(done);
    layout->addLayout(header);

    m_text = new QTextBrowser(this);
    m_text->setObjectName(QStringLiteral("todoDetailText"));
    m_text->setFrameShape(QFrame::NoFrame);
    // Hiding the bars does not stop scrolling: a title taller than the page still moves with the
    // wheel.
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The browser and its viewport both stay unfilled so that the card painted in paintEvent()
    // shows through; the transparent Base colour in refresh() serves the same end.
    m_text->setAttribute(Qt::WA_TranslucentBackground);
    m_text->viewport()->setAutoFillBackground(false);
    m_text->document()->setDocumentMargin(0);
    m_text->setFont(Theme::font(kTitleSize, QFont::Medium));
    layout->addWidget(m_text, 1);

    refresh();
}

void TodoDetail::setItem(const TodoItem &item)
{
    // An unchanged item ends here, so the owner can call this after any change of the list without
    // starting a fade or a repaint.
    if (item == m_item)
        return;
    // The done button's label and tint change with a tick.
    if (item.isDone != m_item.isDone)
        homelook::crossFade(m_done, homelook::changeMs);
    // The fade is started above, while the button still shows the old state; only then may the
    // item change.
    m_item = item;
    refresh();
}

void TodoDetail::refresh()
{
    m_week->setText(weekRangeText(m_todos.thisWeek()));
    // m_done is declared as a plain QWidget because DoneButton is known only in this file. The
    // constructor stores nothing else in it, which the cast relies on.
    static_cast<DoneButton *>(m_done)->setDone(m_item.isDone);
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, m_item.isDone ? Theme::secondaryText() : Theme::text());
    palette.setColor(QPalette::Highlight, QColor::fromRgbF(1, 1, 1, 0.25));
    palette.setColor(QPalette::HighlightedText, Theme::text());
    m_text->setPalette(palette);
    // Setting the text again would drop the reader's selection and scroll position, so a tick
    // alone changes just the colours above.
    if (m_text->toPlainText() != m_item.title) {
        m_text->setPlainText(m_item.title);
        // setPlainText() starts the document afresh, so the spacing is merged in after it. It goes
        // over the whole document because a title with line breaks has several blocks.
        QTextBlockFormat spacing;
        spacing.setLineHeight(kExtraLineSpacing, QTextBlockFormat::LineDistanceHeight);
        QTextCursor all(m_text->document());
        all.select(QTextCursor::Document);
        all.mergeBlockFormat(spacing);
    }
    QWidget::update();
}

void TodoDetail::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintCardBackground(painter, rect(), surfaceOf(this));
}
