/*
 * Draws the top of a team chat: up to three overlapping faces with a "+n" disc, a title that opens
 * the people popover, and an activity pill. TeamHeader hands the current room to the faces and the
 * pill, so a switch of room goes through rebuild, which replaces these widgets, while a change
 * within the room needs only refresh. Both end in updateMask, which cuts the header down to the
 * parts that take the mouse.
 */
#include "ui/team/TeamHeader.h"

#include "assistant/AgentChat.h"
#include "look/Theme.h"
#include "team/TeamChatList.h"
#include "team/TeamRoom.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/controls/GlassPill.h"
#include "ui/controls/SymbolButton.h"
#include "ui/controls/PopoverGuard.h"
#include "ui/team/TeamActivityPill.h"
#include "ui/team/TeamAvatarView.h"
#include "ui/team/TeamPeople.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QEvent>
#include <QRegion>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr double ringWidth = 2.5;
const QColor ringColor(12, 16, 32);

// A pen is centred on its path, so the circle shrinks by half the pen width, 1.25 a side, to keep
// the stroke inside. On a 58 circle the path is 55.5 across and the stroke's outer edge lands on
// 58.
void paintRing(QPainter &p, const QRectF &circle)
{
    p.setPen(QPen(ringColor, ringWidth));
    p.setBrush(Qt::NoBrush);
    const qreal half = ringWidth / 2;
    p.drawEllipse(circle.adjusted(half, half, -half, -half));
}

// A face with the dark ring inside its circle.
class RingOverlay final : public QWidget
{
public:
    // Copies the face's size once, so the face must already have its final size. As a child it
    // paints above the face and is deleted with it.
    explicit RingOverlay(QWidget *face) : QWidget(face)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(face->rect());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintRing(p, QRectF(rect()));
    }
};

// "+n" on a dark disc with the same ring, after the faces.
class MoreFaces final : public QWidget
{
public:
    MoreFaces(const QString &text, double size, QWidget *parent) : QWidget(parent), m_text(text), m_size(size)
    {
        setObjectName(QStringLiteral("moreFaces"));
        const int d = int(std::ceil(0.7 * size));
        setFixedSize(d, d);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF circle(rect());
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(34, 44, 74));
        p.drawEllipse(circle);
        paintRing(p, circle);
        p.setFont(Theme::font(0.3 * m_size, QFont::DemiBold));
        p.setPen(Theme::text());
        p.drawText(circle, Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
    double m_size;
};

// The header's button: its label is the faces and the title pill.
class PeopleButton final : public QAbstractButton
{
public:
    using QAbstractButton::QAbstractButton;

protected:
    // Paints nothing itself; the child widgets are the whole look, and they let the mouse through
    // so presses land on the button.
    void paintEvent(QPaintEvent *) override {}
};

} // namespace

FaceGroup::FaceGroup(TeamRoom &room, double size, QWidget *parent)
    : QWidget(parent)
    , m_room(room)
    , m_size(size)
{
    setObjectName(QStringLiteral("faceGroup"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&room, &TeamRoom::changed, this, &FaceGroup::refresh);
    refresh();
}

// Three faces are shown, so four members give "+1"; three or fewer give an empty string, which
// refresh takes as no disc.
QString FaceGroup::badgeText() const
{
    return m_count >= 4 ? QStringLiteral("+%1").arg(m_count - 3) : QString();
}

void FaceGroup::refresh()
{
    qDeleteAll(m_faces);
    m_faces.clear();
    delete m_more;
    m_more = nullptr;
    const QList<TeamMember> members = m_room.state().members();
    m_count = int(members.size());
    // Each circle covers 28 percent of the one before. At size 58 the step is 41.76, so faces sit
    // at 0, 42 and 84, and the disc at 125.
    const double step = m_size - 0.28 * m_size;
    TeamAvatarView::Options options;
    options.size = m_size;
    for (int i = 0; i < std::min<int>(3, m_count); ++i) {
        options.working = m_room.state().isWorking(members[i].id);
        auto *face = new TeamAvatarView(members[i], options, this);
        face->move(int(std::round(i * step)), 0);
        new RingOverlay(face);
        // A child made after its parent is visible stays hidden until shown; the ring, made just
        // before, appears with the face.
        face->show();
        m_faces.append(face);
    }
    if (const QString more = badgeText(); !more.isEmpty()) {
        m_more = new MoreFaces(more, m_size, this);
        m_more->move(int(std::round(3 * step)), int(std::round((m_size - 0.7 * m_size) / 2)));
        m_more->show();
    }
    updateGeometry();
    setFixedSize(sizeHint());
    update();
}

// Must use the same step as refresh, or the last circle would be cut off. At size 58 three faces
// need 58 + 2 × 41.76 = 141.52, so 142. A fourth member adds 0.42 × 58 = 24.36, giving 166, just
// where the 41-wide disc at 125 ends.
QSize FaceGroup::sizeHint() const
{
    const int shown = std::min(3, m_count);
    const double step = m_size - 0.28 * m_size;
    double width = shown > 0 ? m_size + (shown - 1) * step : 0;
    if (m_count >= 4)
        width += 0.7 * m_size - 0.28 * m_size;
    return {int(std::ceil(width)), int(std::ceil(m_size))};
}

TeamHeader::TeamHeader(AgentChat &chat, QWidget *parent)
    : QWidget(parent)
    , m_chat(chat)
{
    setObjectName(QStringLiteral("teamHeader"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 10, 0, 16);
    m_column->setSpacing(0);
    connect(&chat, &AgentChat::teamChatsChanged, this, [this] {
        // Compared by address. Another room needs new widgets because FaceGroup keeps a reference,
        // which can't be pointed elsewhere.
        if (&m_chat.currentRoom() != m_room)
            rebuild();
        else
            refresh();
    });
    rebuild();
}

QString TeamHeader::title() const
{
    return teamChatTitle(m_room->state().members());
}

// The popover goes before the button it was built on. m_room must be set before the faces and
// pill, which are given it at construction, and refresh comes last because it uses them all.
void TeamHeader::rebuild()
{
    // The room follows the current team chat.
    delete m_people;
    m_people = nullptr;
    while (QLayoutItem *item = m_column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_room = &m_chat.currentRoom();
    auto *button = new PeopleButton(this);
    button->setObjectName(QStringLiteral("peopleButton"));
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(QStringLiteral("Who's in it: names, faces, add or remove"));
    auto *label = new QVBoxLayout(button);
    label->setContentsMargins(0, 0, 0, 0);
    label->setSpacing(-10);
    m_faces = new FaceGroup(*m_room, 58, button);
    label->addWidget(m_faces, 0, Qt::AlignHCenter);
    m_titlePill = new QWidget(button);
    m_titlePill->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_titlePill->setFixedHeight(26);
    auto *titleLine = new QHBoxLayout(m_titlePill);
    titleLine->setContentsMargins(12, 0, 12, 0);
    titleLine->setSpacing(3);
    m_title = new ElidedLabel(m_titlePill);
    m_title->setTextFont(Theme::font(13, QFont::DemiBold));
    m_title->setColor(Theme::text());
    m_title->setFullWidth(true);
    titleLine->addWidget(m_title);
    auto *chevron = new SymbolButton(QStringLiteral("chevron.right"), 9, QSize(10, 12), m_titlePill);
    chevron->setColor(Theme::tertiaryText());
    titleLine->addWidget(chevron);
    GlassPill::apply(m_titlePill, false);
    label->addWidget(m_titlePill, 0, Qt::AlignHCenter);
    m_button = button;
    m_column->addWidget(button, 0, Qt::AlignHCenter);
    m_people = new GuardedPopover(button, [this](QWidget *popover) -> QWidget * { return new TeamPeople(m_chat, popover); });
    connect(button, &QAbstractButton::clicked, m_people, &GuardedPopover::toggle);
    m_pill = new TeamActivityPill(*m_room, this);
    m_column->addSpacing(6);
    m_column->addWidget(m_pill, 0, Qt::AlignHCenter);
    connect(m_room, &TeamRoom::changed, this, &TeamHeader::refresh);
    refresh();
}

// After these three events the button or pill may sit elsewhere, so the mask is taken again.
bool TeamHeader::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
        updateMask();
    return handled;
}

void TeamHeader::updateMask()
{
    // The header spans the pane's width over the transcript; only its button and pill take the
    // pointer, so clicks and scrolling elsewhere reach the transcript under it.
    if (!m_button || !m_pill)
        return;
    // Runs any pending layout first. A mask clips painting as well as the mouse, so one taken from
    // old positions would hide part of the button or pill.
    if (QLayout *column = layout())
        column->activate();
    setMask(QRegion(m_button->geometry()).united(m_pill->geometry()));
}

void TeamHeader::refresh()
{
    m_title->setText(title());
    m_faces->refresh();
    m_pill->refresh();
    m_button->adjustSize();
    // Fixed only after the title and faces have their new content, since the hint comes from them.
    m_button->setFixedSize(m_button->layout()->sizeHint());
    updateMask();
}
