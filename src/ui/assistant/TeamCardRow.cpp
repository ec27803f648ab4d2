/*
 * Builds the row above a team chat: a capsule button with faces and names that toggles the people
 * popover, and the room's status at the right. refresh() redraws everything from the chat's
 * current room, and runs at construction, when the chat reports a change in its team chats or busy
 * rooms, and when the watched room itself changes. It also moves that last connection along when
 * another room becomes current. A separate factory makes the button that opens the team window.
 */
#include "ui/assistant/TeamCardRow.h"

#include "assistant/AgentChat.h"
#include "look/ContinuousShapes.h"
#include "look/Symbols.h"
#include "look/Theme.h"
#include "team/TeamRoom.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/SymbolButton.h"
#include "ui/controls/PopoverGuard.h"
#include "ui/team/TeamAvatarView.h"
#include "ui/team/TeamPeople.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

namespace {

// The faces' height and overlap feed both the positions and the total width in refresh().
constexpr double faceSize = 20;
constexpr double faceOverlap = 5;

// The people button's capsule; its content is laid out on it.
class PeopleCapsule final : public QAbstractButton
{
public:
    using QAbstractButton::QAbstractButton;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(capsulePath(QRectF(rect())), QColor::fromRgbF(1, 1, 1, 0.055f));
    }
    // Clicks in the corners outside the rounded ends do not count as hits.
    bool hitButton(const QPoint &pos) const override { return capsulePath(QRectF(rect())).contains(QPointF(pos)); }
};

class OpenWindowButton final : public QAbstractButton
{
public:
    explicit OpenWindowButton(QWidget *parent) : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("openTeamWindow"));
        setText(QStringLiteral("Open Window"));
        setToolTip(QStringLiteral("Open Team in a full window with chats, files and voice messages"));
        setAccessibleName(QStringLiteral("Open team window"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }

    QSize sizeHint() const override
    {
        const QFontMetricsF metrics(Theme::font(10.5, QFont::DemiBold));
        // Padding of 9 at each end and 4 between symbol and text; paintEvent() repeats these
        // numbers, so the two must change together.
        return {int(std::ceil(9 + symbolBoxSize(10.5) + 4 + metrics.horizontalAdvance(text()) + 9)), 24};
    }
    // Without this a tight layout could squeeze the button below the width of its text.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(capsulePath(QRectF(rect())), Theme::text());
        const qreal icon = symbolBoxSize(10.5);
        paintSymbol(p, QRectF(9, (height() - icon) / 2, icon, icon), QStringLiteral("macwindow"), Qt::black);
        p.setFont(Theme::font(10.5, QFont::DemiBold));
        p.setPen(Qt::black);
        // The rectangle reaches past the right edge, which does no harm to left-aligned text: its
        // place comes from the left side alone.
        p.drawText(QRectF(9 + icon + 4, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
};

} // namespace

QAbstractButton *makeOpenTeamWindowButton(std::function<void()> open, QWidget *parent)
{
    auto *button = new OpenWindowButton(parent);
    // The button is also the connection's context, so the callback goes away with it. An empty
    // callback makes the click do nothing.
    QObject::connect(button, &QAbstractButton::clicked, button, [open = std::move(open)] {
        if (open)
            open();
    });
    return button;
}

TeamCardRow::TeamCardRow(AgentChat &chat, QWidget *parent)
    : QWidget(parent)
    , m_chat(chat)
{
    setObjectName(QStringLiteral("teamRow"));
    setFixedHeight(26);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto *people = new PeopleCapsule(this);
    people->setObjectName(QStringLiteral("teamPeopleButton"));
    people->setCursor(Qt::PointingHandCursor);
    people->setFocusPolicy(Qt::NoFocus);
    people->setToolTip(QStringLiteral("Manage people: add, rename or remove"));
    people->setAccessibleName(QStringLiteral("Manage team members"));
    people->setFixedHeight(26);
    auto *label = new QHBoxLayout(people);
    label->setContentsMargins(6, 0, 6, 0);
    label->setSpacing(5);
    m_faces = new QWidget(people);
    // Lets presses on the faces reach the capsule behind them; the chevron, a button itself, needs
    // the same or it would take the click.
    m_faces->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->addWidget(m_faces);
    m_names = new ElidedLabel(people);
    m_names->setTextFont(Theme::font(11.5, QFont::DemiBold));
    m_names->setColor(Theme::text());
    label->addWidget(m_names, 1);
    auto *chevron = new SymbolButton(QStringLiteral("chevron.down"), 8, QSize(10, 12), people);
    chevron->setColor(Theme::text());
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->addWidget(chevron);
    m_people = people;
    row->addWidget(people, 0);
    // Takes the spare width, which keeps the people button at the left and the status at the
    // right.
    row->addStretch(1);
    m_status = new ElidedLabel(this);
    m_status->setObjectName(QStringLiteral("teamStatus"));
    m_status->setTextFont(Theme::font(10.5));
    m_status->setColor(Theme::textFaint());
    row->addWidget(m_status, 0);

    // The popover's content is built by this function with the popover as parent, and works on the
    // same chat as the row.
    m_popover = new GuardedPopover(people, [this](QWidget *popover) -> QWidget * { return new TeamPeople(m_chat, popover); });
    connect(people, &QAbstractButton::clicked, m_popover, &GuardedPopover::toggle);
    // The notch stays open while the person manages the team.
    connect(m_popover, &GuardedPopover::shownChanged, this, [this](bool shown) {
        // Passes on only a real change, so the chat is not told again what it already holds.
        if (m_chat.isManagingTeam() != shown)
            m_chat.setManagingTeam(shown);
    });
    for (auto signal : {&AgentChat::teamChatsChanged, &AgentChat::roomsBusyChanged})
        connect(&chat, signal, this, &TeamCardRow::refresh);
    // Fills the row for the first time and starts watching the current room.
    refresh();
}

QString TeamCardRow::names() const
{
    QStringList names;
    for (const TeamMember &m : m_chat.currentRoom().state().members())
        names.append(m.name);
    return names.join(QStringLiteral(", "));
}

int TeamCardRow::faceCount() const
{
    // Counts the same direct children that refresh() deletes and makes, so the number is that of
    // the faces shown, at most three, not of the members.
    return int(m_faces->findChildren<TeamAvatarView *>(QString(), Qt::FindDirectChildrenOnly).size());
}

QString TeamCardRow::statusText() const
{
    return m_status->text();
}

void TeamCardRow::refresh()
{
    TeamRoom &room = m_chat.currentRoom();
    if (&room != m_watched) {
        // Drops every connection from the former room to this row; otherwise its changes would go
        // on refreshing a row that shows another room.
        if (m_watched)
            disconnect(m_watched, nullptr, this, nullptr);
        m_watched = &room;
        connect(&room, &TeamRoom::changed, this, &TeamCardRow::refresh);
    }
    // Deleted at once rather than later, so that old faces neither lie under the new ones nor
    // count in faceCount().
    qDeleteAll(m_faces->findChildren<TeamAvatarView *>(QString(), Qt::FindDirectChildrenOnly));
    const QList<TeamMember> members = room.state().members();
    const int shown = std::min<int>(3, int(members.size()));
    TeamAvatarView::Options options;
    options.size = faceSize;
    for (int i = 0; i < shown; ++i) {
        auto *face = new TeamAvatarView(members[i], options, m_faces);
        // Each face starts 15 points after the one before (20 less an overlap of 5), at 0, 15 and
        // 30, and covers its edge. The 3 centres a face of 20 in the height of 26.
        face->move(int(i * (faceSize - faceOverlap)), 3);
        // A child added to a parent that is already visible stays hidden until it is shown.
        face->show();
    }
    // One face needs 20, two 35 and three 50 points; without members the width is 0, as the
    // formula would give 5.
    m_faces->setFixedSize(shown > 0 ? int(faceSize + (shown - 1) * (faceSize - faceOverlap)) : 0, 26);
    m_names->setText(names());
    const std::optional<QString> status = room.statusLine();
    m_status->setText(status.value_or(QString()));
    // Hidden only when the room gives no status at all; the text is emptied too, so statusText()
    // does not return an old one.
    m_status->setVisible(status.has_value());
}
