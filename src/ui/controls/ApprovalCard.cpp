#include "ui/controls/ApprovalCard.h"

#include "agents/MessageText.h"
#include "look/ContinuousShapes.h"
#include "look/ControlPainting.h"
#include "look/Symbols.h"
#include "look/Theme.h"
#include "ui/controls/PillButton.h"
#include "ui/controls/CommandText.h"
#include "ui/controls/ThemedText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kPadding = 10;
constexpr int kSpacing = 6;
constexpr qreal kRadius = 10;
constexpr qreal kAskerSize = 11;
constexpr qreal kTitleSize = 12.5;
constexpr qreal kDetailSize = 11;
// A thin bar in the text's own grey, on no track of its own.
const QString kScrollBarStyle = QStringLiteral(
    "QScrollBar:vertical { width: 6px; background: transparent; margin: 0; }"
    "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 110); border-radius: 3px; min-height: 14px; }"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }");


// The asker line's hand.
class AskerIcon final : public QWidget
{
public:
    explicit AskerIcon(QWidget *parent) : QWidget(parent)
    {
        const int side = int(std::ceil(symbolBoxSize(kAskerSize)));
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        paintSymbol(p, QRectF(rect()), QStringLiteral("hand.raised.fill"), Theme::amber());
    }
};

} // namespace

ApprovalCard::ApprovalCard(const ChatApproval &approval, const QString &who, std::function<void()> allowAll,
                           std::function<void(bool)> answer, QWidget *parent)
    : QWidget(parent)
    , m_approval(approval)
{
    setObjectName(QStringLiteral("approvalCard"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kSpacing);

    auto *asker = new QHBoxLayout;
    asker->setSpacing(4);
    asker->addWidget(new AskerIcon(this));
    auto *askerText = themedLabel(who + QStringLiteral(" asks first"), kAskerSize, QFont::DemiBold, Theme::amber(), this);
    askerText->setObjectName(QStringLiteral("asker"));
    asker->addWidget(askerText, 1);
    column->addLayout(asker);

    // What will run comes first, and the agent's own words for it after: a description must
    // not stand above a command it may not match.
    if (approval.detail && !approval.detail->isEmpty()) {
        m_detail = new CommandText(this);
        m_detail->setObjectName(QStringLiteral("approvalDetail"));
        QFont mono = Theme::font(kDetailSize);
        mono.setFamilies({QStringLiteral("monospace")});
        mono.setStyleHint(QFont::Monospace);
        m_detail->setTextFont(mono);
        m_detail->setTextColor(Theme::secondaryText());
        m_detail->setLayoutDirection(Qt::LeftToRight);
        m_detail->setCommand(*approval.detail);
        // All of it, scrolling inside the card when it is long, with a scroll bar that says so.
        m_detail->setMaximumLines(detailLines);
        m_detail->verticalScrollBar()->setStyleSheet(kScrollBarStyle);
        column->addWidget(m_detail);
        // A thin bar is easy to miss: when it scrolls, the card says how long the command is.
        m_length = themedLabel(commandLengthLine(*approval.detail), kAskerSize, QFont::Medium, Theme::amber(), this);
        m_length->setObjectName(QStringLiteral("approvalLength"));
        m_length->setWordWrap(true);
        m_length->setVisible(false);
        column->addWidget(m_length);
        // Shown by whether the whole detail takes more lines than the card gives it, not by the
        // bar's range: the line itself takes room from the detail, which would keep the bar on.
        QLabel *length = m_length;
        CommandText *detail = m_detail;
        connect(m_detail->verticalScrollBar(), &QScrollBar::rangeChanged, length, [length, detail] {
            length->setVisible(detail->overflows(detail->width(), detail->maximumLines()));
        });
    }

    // The agent writes the title; it wraps in full, with what it hides shown.
    auto *title = themedLabel(markingInvisibles(approval.title), kTitleSize, QFont::Medium, Theme::text(), this);
    title->setObjectName(QStringLiteral("approvalTitle"));
    title->setWordWrap(true);
    column->addWidget(title);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->setContentsMargins(0, 2, 0, 0);
    buttons->addStretch(1);
    auto *deny = new PillButton(QStringLiteral("Deny"), QStringLiteral("xmark"), false, [answer] { answer(false); }, this);
    deny->setObjectName(QStringLiteral("deny"));
    buttons->addWidget(deny);
    if (allowAll) {
        auto *all = new PillButton(QStringLiteral("Allow All"), QStringLiteral("checkmark.circle"), false, allowAll, this);
        all->setObjectName(QStringLiteral("allowAll"));
        all->setToolTip(QStringLiteral("Allow this and everything else asked in this chat until your next message"));
        buttons->addWidget(all);
    }
    auto *allow = new PillButton(QStringLiteral("Allow"), QStringLiteral("checkmark"), true, [answer] { answer(true); }, this);
    allow->setObjectName(QStringLiteral("allow"));
    buttons->addWidget(allow);
    column->addLayout(buttons);
}

void ApprovalCard::setRoom(int room)
{
    if (room == m_room)
        return;
    m_room = room;
    updateGeometry();
}

int ApprovalCard::heightForWidth(int width) const
{
    if (!m_detail)
        return layout()->totalHeightForWidth(width);
    const QMargins margins = layout()->contentsMargins();
    const int inner = width - margins.left() - margins.right();
    // Everything but the detail stays whole; only the detail gives way, a line at a time. The
    // length line counts from the start, as it shows once the detail scrolls; the lines are
    // chosen once per width and room, so measuring again changes nothing.
    int lines = detailLines;
    for (int pass = 0; pass < 2; ++pass) {
        const bool scrolls = m_detail->overflows(inner, lines);
        if (m_length->isHidden() == scrolls) {
            m_length->setVisible(scrolls);
            layout()->invalidate();
        }
        const int rest = layout()->totalHeightForWidth(width) - m_detail->heightForWidth(inner);
        if (m_room > 0 && rest + m_detail->heightForWidth(inner, detailLines) > m_room)
            lines = std::clamp(int((m_room - rest) / m_detail->lineHeight()), fewestDetailLines, detailLines);
        if (m_length->isHidden() != m_detail->overflows(inner, lines))
            break;
    }
    m_detail->setMaximumLines(lines);
    return layout()->totalHeightForWidth(width);
}

void ApprovalCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    QColor fill = Theme::amber();
    fill.setAlphaF(0.07f);
    p.fillPath(continuousRoundedRect(r, kRadius), fill);
    QColor stroke = Theme::amber();
    stroke.setAlphaF(0.45f);
    strokeInsideRoundedRect(p, r, kRadius, QBrush(stroke), 1);
}
